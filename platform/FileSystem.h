#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a reader takes a file for, and the most bytes such a file can hold.
struct FileKind {
    const char* name;  // with its article, as stderr says it: "an item file"
    size_t maxBytes;
};

// Files as the game expects them on its original platform: backslashes are
// separators, names ignore case, folder listings come in case-insensitive
// order, and text files read in text mode ("\r\n" -> "\n"). Relative paths
// are relative to the working directory (the game folder).
class FileSystem {
public:
    // Backslashes become slashes; then, when the path does not exist exactly,
    // each component is matched without regard to case. Returns the path as it
    // exists on disk, or the slash-converted path when nothing matches.
    static std::string Resolve(const std::string& path);

    static bool Exists(const std::string& path);
    // Anything stands at the path, also a link that leads nowhere.
    static bool HasEntry(const std::string& path);
    static bool IsDirectory(const std::string& path);

    // A regular file: not a folder, a FIFO (whose open would wait for a
    // writer) or a device.
    static bool IsRegularFile(const std::string& path);

    // Whole file, bytes as stored. False when it cannot be opened or read;
    // only a regular file is opened, never waiting (see RegularFile).
    static bool ReadBinary(const std::string& path, std::vector<uint8_t>& out);
    // At most the first limit bytes, as ReadBinary reads them.
    static bool ReadPrefix(const std::string& path, size_t limit, std::vector<uint8_t>& out);
    // Whole file in text mode: every "\r\n" becomes "\n". Bytes are kept as
    // they are (no encoding conversion).
    static bool ReadText(const std::string& path, std::string& out);
    // The same for a data file of a kind: one larger than the kind can be is
    // refused by its size before any of it is read, and named on stderr
    // (RefusedFiles); one that grows past the bound meanwhile is read no
    // further than a byte beyond it, and refused too.
    static bool ReadBinary(const std::string& path, const FileKind& kind, std::vector<uint8_t>& out);
    static bool ReadText(const std::string& path, const FileKind& kind, std::string& out);

    // Names (not paths) of the entries of a folder, files only or all,
    // sorted by case-insensitive comparison of the names.
    static std::vector<std::string> ListFolder(const std::string& folder, bool filesOnly);

    static bool CreateDirectories(const std::string& path);
    // A file can be made in the folder: one is made under a fresh name and
    // removed again.
    static bool CanWriteIn(const std::string& folder);
    static bool Remove(const std::string& path);

    // Writes data to tempPath, checks every write, flushes and fsyncs it, then
    // renames it over finalPath. The old file is never removed first: on any
    // failure it is left byte-identical, the temporary file is removed, the
    // result is false and why (when given) says what failed. The temporary
    // file is always a new one: whatever stands at its name is removed first
    // (a link itself, never what it names), except a folder, which refuses
    // the save and stays.
    static bool ReplaceFile(const std::string& finalPath, const std::string& tempPath, const std::string& data,
                            std::string* why = nullptr);
    // As ReplaceFile, but only where finalPath names nothing yet: an entry
    // there (also one made meanwhile) is never replaced, and the result is
    // false.
    static bool WriteNewFile(const std::string& finalPath, const std::string& tempPath, const std::string& data,
                             std::string* why = nullptr);
    // Renames path to "<stem><n><ending>" with the lowest n from 1 up that
    // names nothing, never replacing an entry. The new path, or empty when
    // it could not be moved.
    static std::string MoveAside(const std::string& path, const std::string& stem, const std::string& ending);
    // The time the entry was last written, in nanoseconds since the epoch.
    static bool ModifiedTime(const std::string& path, int64_t& nanoseconds);

    // A name or relative path from a data file or a profile that is to become
    // part of a path: refused when empty, absolute, or when any component is
    // "..".
    static bool IsSafeRelativeName(const std::string& name);

    // The order folder listings come in: names compared with ASCII letters
    // upper-cased (as NTFS orders its index), ties broken by the raw bytes.
    static bool NameLess(const std::string& a, const std::string& b);

    // Test seam for ReplaceFile: the nth write (counting from 1, over all later
    // calls) fails as on a full disk; 0 turns it off. maxChunk > 0 hands at most
    // that many bytes to one write, so that short writes are exercised.
    static void SetWriteFaultForTest(int failAtWrite, size_t maxChunk = 0);
    // Test seam for the no-replace renames (WriteNewFile, MoveAside): on
    // takes the hard-link way of a file system without RENAME_NOREPLACE, and
    // a nonzero unlinkError fails its removal of the old name with that
    // errno value.
    static void SetLinkFallbackForTest(bool on, int unlinkError = 0);

    // Told the path as asked for whenever a read, Exists or IsRegularFile
    // finds nothing there (not: a folder where a file was wanted), so a tool
    // can list what a game folder lacks. It is called from the picture
    // decoders' threads too, one call at a time; once this returns, the
    // observer it replaced is no longer running. Empty turns it off.
    static void SetMissingObserver(std::function<void(const std::string& path)> observer);
};
