#pragma once

#include <string>
#include <vector>

// Command line of the headless runner.
struct HeadlessOptions {
    struct Shot {
        int frame = 0;
        std::string file;
    };
    std::string gameDir = ".";
    int frames = 1;
    int frameMs = 16;
    int windowWidth = 1024;
    int windowHeight = 768;
    bool software = false;
    std::string userDir;
    bool keepUserDir = false;  // the temporary folder made without userDir
    std::string inputFile;
    std::vector<Shot> shots;
    std::string soundLog;
    std::string stateFile;
    std::string missingFile;  // --missing: the files and texts the run looked for and lacked
    bool help = false;  // --help: print Usage() and run nothing

    // False with a message in error when the line is not understood.
    static bool Parse(int argc, char** argv, HeadlessOptions& out, std::string& error);
    // Every option and the input-script format, as --help prints them.
    static const char* Usage();
};
