#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/demodata/DemoDataPicture.h"
#include "tools/demodata/SoundWriter.h"
#include "tools/demodata/VideoWriter.h"

// Writes the files of the demo folder and keeps a list of them. Paths are
// given as the game writes them ("./data/...", ".\data\..."), relative to the
// folder's root. A failed write is remembered (the first message is kept) and
// writing goes on, so one bad file does not hide the others.
class DemoDataWriter {
public:
    enum class Kind { Png, Jpeg, Ogg, Wave, Avi, Text, Binary };
    struct File {
        std::string path;  // as the game names it
        Kind kind;
    };

    explicit DemoDataWriter(std::string root);

    const std::string& Root() const { return root_; }
    // The file's place on disk: root + the game path with "./" dropped and
    // backslashes turned into slashes.
    std::string HostPath(const std::string& gamePath) const;

    void Png(const std::string& path, const DemoDataPicture& picture);
    void Jpeg(const std::string& path, const DemoDataPicture& picture);
    void Ogg(const std::string& path, const SoundWriter::Pcm& pcm);
    void Wave(const std::string& path, const SoundWriter::Pcm& pcm);
    void Avi(const std::string& path, const VideoWriter::Options& options, const VideoWriter::DrawArgb& draw);
    // One line per element, each ended by CR LF as the game's own data files
    // are (the game reads them in text mode).
    void Text(const std::string& path, const std::vector<std::string>& lines);
    // Bytes as given (level files), parent folders made first.
    void Binary(const std::string& path, const std::vector<uint8_t>& bytes);

    // String-bank texts: sections name the keys their screens look up; the
    // bank is written from them at the end. A key is kept once, first wins;
    // the empty key is not kept.
    void AddString(const std::string& key, const std::string& value);
    void AddKeys(const std::vector<std::string>& keys);
    // The demo bank's value for a key named with AddKeys: the text a player
    // reads, the key as written.
    static std::string ShownText(const std::string& key);
    const std::vector<std::pair<std::string, std::string>>& Strings() const { return strings_; }

    const std::vector<File>& Files() const { return files_; }
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    void Record(const std::string& path, Kind kind, bool written);

    std::string root_;
    std::vector<File> files_;
    std::vector<std::pair<std::string, std::string>> strings_;
    std::string error_;
};
