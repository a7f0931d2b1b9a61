/*
 * Game paths are turned into host paths, content is encoded where its format needs it, and the
 * outcome goes to Record, which lists the file whether or not the write succeeded. Callers can
 * therefore check Ok() once after the last write. String-bank texts go another way: AddString and
 * AddKeys collect pairs in memory, in order of arrival, and write no file themselves.
 */
#include "tools/demodata/DemoDataWriter.h"

#include <algorithm>

#include "platform/FileSystem.h"
#include "tools/demodata/ImageWriter.h"

// Trailing slashes go because HostPath adds its own: "out//" becomes "out", while a lone "/" is
// kept.
DemoDataWriter::DemoDataWriter(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string DemoDataWriter::HostPath(const std::string& gamePath) const {
    std::string relative = gamePath;
    // Slashes are turned before the prefix test so that ".\" is caught too: under the root "out",
    // ".\data\a.txt" becomes "out/data/a.txt".
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (relative.rfind("./", 0) == 0) relative.erase(0, 2);
    return root_ + "/" + relative;
}

void DemoDataWriter::Record(const std::string& path, Kind kind, bool written) {
    files_.push_back({path, kind});
    if (!written && error_.empty()) error_ = "cannot write " + HostPath(path);
}

void DemoDataWriter::Png(const std::string& path, const DemoDataPicture& picture) {
    const std::vector<uint8_t> bytes = ImageWriter::EncodePng(picture.GetImage());
    // An encoder result without bytes counts as a failed write, and the && then skips WriteFile.
    Record(path, Kind::Png, !bytes.empty() && ImageWriter::WriteFile(HostPath(path), bytes));
}

void DemoDataWriter::Jpeg(const std::string& path, const DemoDataPicture& picture) {
    const std::vector<uint8_t> bytes = ImageWriter::EncodeJpeg(picture.GetImage());
    Record(path, Kind::Jpeg, !bytes.empty() && ImageWriter::WriteFile(HostPath(path), bytes));
}

void DemoDataWriter::Ogg(const std::string& path, const SoundWriter::Pcm& pcm) {
    const std::vector<uint8_t> bytes = SoundWriter::EncodeOgg(pcm, 0.1f);
    Record(path, Kind::Ogg, !bytes.empty() && SoundWriter::WriteFile(HostPath(path), bytes));
}

void DemoDataWriter::Wave(const std::string& path, const SoundWriter::Pcm& pcm) {
    const std::vector<uint8_t> bytes = SoundWriter::EncodeWave(pcm);
    Record(path, Kind::Wave, !bytes.empty() && SoundWriter::WriteFile(HostPath(path), bytes));
}

void DemoDataWriter::Avi(const std::string& path, const VideoWriter::Options& options,
                         const VideoWriter::DrawArgb& draw) {
    // HostPath puts a slash after the root, so the search for the last one below cannot come up
    // empty.
    const std::string host = HostPath(path);
    // The muxer opens the file itself: make its folder first, and write into
    // the folder as it is spelt on disk (the data names "06_Townsquare" and
    // "06_TownSquare" alike).
    const bool written = FileSystem::CreateDirectories(host.substr(0, host.rfind('/'))) &&
                         VideoWriter::WriteAvi(FileSystem::Resolve(host), options, draw);
    Record(path, Kind::Avi, written);
}

void DemoDataWriter::Text(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // Empty content is not refused here or in Binary, unlike in the encoded formats, where no
    // bytes means that encoding failed.
    Record(path, Kind::Text,
           ImageWriter::WriteFile(HostPath(path), std::vector<uint8_t>(text.begin(), text.end())));
}

void DemoDataWriter::Binary(const std::string& path, const std::vector<uint8_t>& bytes) {
    Record(path, Kind::Binary, ImageWriter::WriteFile(HostPath(path), bytes));
}

void DemoDataWriter::AddString(const std::string& key, const std::string& value) {
    // A scene without an intro names the empty key; the bank maps it to nothing.
    if (key.empty()) return;
    // Since the first value stays, a key that needs a text of its own must reach AddString before
    // AddKeys names it; otherwise it is shown as its key.
    for (const auto& pair : strings_) {
        if (pair.first == key) return;
    }
    strings_.emplace_back(key, value);
}

void DemoDataWriter::AddKeys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) AddString(key, ShownText(key));
}

std::string DemoDataWriter::ShownText(const std::string& key) {
    // The keys are the game's English texts: the bank shows them as written.
    return key;
}
