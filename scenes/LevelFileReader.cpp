/*
 * Decodes a level file's bytes into a LevelFile and reports whether the whole layout fitted. Read
 * takes bytes it is given or loads them from the path, then calls Parse, which runs one ByteCursor
 * through the fixed head and then the record lists the layout asks for. Errors are not checked at
 * each field: the cursor remembers the first failed read, and the list decoder or the end of
 * DecodeFile turns it into a false result. ActivateFirstObjects is a separate step that a scene
 * calls after a successful read.
 */
#include "scenes/LevelFileReader.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

#include "game/LevelManager.h"
#include "platform/RefusedFiles.h"

namespace {

constexpr size_t kActivatedObjects = 12;

// Reads little-endian fields from a byte range; once a read runs past the end
// every later read fails too.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : bytes(bytes) {}

    bool Failed() const { return failed; }
    size_t Remaining() const { return bytes.size() - pos; }

    // Keeps pos at or below the size, so Remaining cannot wrap, and comparing against Remaining
    // rather than adding to pos cannot overflow. A failed call moves nothing and leaves out as it
    // was.
    bool Take(size_t size, std::span<const uint8_t>& out) {
        if (failed || size > Remaining()) {
            failed = true;
            return false;
        }
        out = bytes.subspan(pos, size);
        pos += size;
        return true;
    }
    void Skip(size_t size) {
        std::span<const uint8_t> ignored;
        Take(size, ignored);
    }
    // A failed read gives 0, which is also a valid stored value; only Failed tells them apart.
    uint8_t U8() {
        std::span<const uint8_t> b;
        return Take(1, b) ? b[0] : 0;
    }
    uint32_t U32() {
        std::span<const uint8_t> b;
        if (!Take(4, b)) return 0;
        // Each byte is widened before its shift, and the result does not depend on the host's byte
        // order: 10 27 00 00 gives 10000.
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    // A fixed-width text: up to its first NUL, or the whole width when it holds none.
    std::string Text(size_t width) {
        std::span<const uint8_t> b;
        if (!Take(width, b)) return {};
        const auto end = std::find(b.begin(), b.end(), uint8_t{0});
        return std::string(b.begin(), end);
    }

private:
    std::span<const uint8_t> bytes;
    size_t pos = 0;
    bool failed = false;
};

// The reads and the skip must add up to LevelObject::kSize, since DecodeList uses that size to
// check the count and to pass over records beyond the cap. The same holds for the hotspot and its
// kSize.
void DecodeObject(ByteCursor& in, LevelObject& o) {
    o.active = in.U8();
    in.Skip(3);
    o.unused = in.I32();
    o.clueTextId = in.I32();
    o.clueSlot = in.I32();
    o.quadId = in.I32();
    o.idName = in.Text(LevelObject::kNameWidth);
    o.displayKey = in.Text(LevelObject::kNameWidth);
    o.x = in.F32();
    o.y = in.F32();
    o.w = in.F32();
    o.h = in.F32();
    o.angle = in.F32();
    o.leftU = in.F32();
    o.topV = in.F32();
    o.rightU = in.F32();
    o.bottomV = in.F32();
}

void DecodeHotspot(ByteCursor& in, Hotspot& s) {
    s.active = in.U8();
    in.Skip(3);
    s.type = in.I32();
    s.subtype = in.I32();
    s.target = in.Text(Hotspot::kNameWidth);
    s.secondName = in.Text(Hotspot::kNameWidth);
    s.thirdName = in.Text(Hotspot::kNameWidth);
    s.soundName = in.Text(Hotspot::kNameWidth);
    s.unused = in.I32();
    s.x = in.F32();
    s.y = in.F32();
    s.w = in.F32();
    s.h = in.F32();
}

void DecodePlacement(ByteCursor& in, ItemPlacement& p) {
    p.itemKey = in.Text(ItemPlacement::kKeyWidth);
    p.x = in.F32();
    p.y = in.F32();
    p.w = in.F32();
    p.h = in.F32();
    // The 16 is the four floats above; the skip moves on to the start of the next placement.
    in.Skip(ItemPlacement::kSize - ItemPlacement::kKeyWidth - 16);
}

// A count followed by its records. A negative count reads none; a count the
// remaining bytes cannot hold fails the file; records past the cap are read
// and dropped.
template <typename Record, typename Decode>
bool DecodeList(ByteCursor& in, std::vector<Record>& out, size_t recordSize, size_t cap, Decode decode) {
    const int32_t count = in.I32();
    if (in.Failed()) return false;
    if (count <= 0) return true;
    const size_t n = static_cast<size_t>(count);
    // Dividing avoids an overflow that count times size could have. With 100 bytes left and
    // 40-byte records two fit, so a count of 3 fails before anything is reserved.
    if (n > in.Remaining() / recordSize) return false;
    out.reserve(std::min(n, cap));
    for (size_t i = 0; i < n; ++i) {
        if (i < cap) {
            decode(in, out.emplace_back());
        } else {
            in.Skip(recordSize);
        }
    }
    return !in.Failed();
}

// The read order is the file format. Without the fourth image the head takes 3600 bytes and the
// object count 4, so the objects start at 3604 (kObjectsOffset); the fourth image adds 256 and
// moves them to 3860.
bool DecodeFile(ByteCursor& in, LevelFileLayout layout, LevelFile& f) {
    f.reserved = in.I32();
    f.kind = in.I32();
    f.rewardItem = in.Text(LevelFile::kNameWidth);
    f.sceneName = in.Text(LevelFile::kNameWidth);
    f.introTextKey = in.Text(LevelFile::kTextKeyWidth);
    f.completionTextKey = in.Text(LevelFile::kTextKeyWidth);
    f.backgroundImage = in.Text(LevelFile::kNameWidth);
    f.objectsImage = in.Text(LevelFile::kNameWidth);
    f.hidingImage = in.Text(LevelFile::kNameWidth);
    if (LevelFile::HasFourthImage(layout)) f.fourthImage = in.Text(LevelFile::kNameWidth);
    f.backAnimationImage = in.Text(LevelFile::kNameWidth);
    f.backAnimationSpeed = in.F32();
    f.backAnimationY = in.I32();
    if (!DecodeList(in, f.objects, LevelObject::kSize, LevelFile::kMaxRecords, DecodeObject)) return false;
    if (layout == LevelFileLayout::Match) {
        return DecodeList(in, f.slots, LevelObject::kSize, LevelFile::kMaxRecords, DecodeObject);
    }
    if (layout == LevelFileLayout::Adventure) {
        f.initialMovie = in.Text(LevelFile::kNameWidth);
        if (!DecodeList(in, f.hotspots, Hotspot::kSize, LevelFile::kMaxRecords, DecodeHotspot)) return false;
        // The adventure scene handles each placement as it reads it and has no cap of its own.
        return DecodeList(in, f.itemPlacements, ItemPlacement::kSize, std::numeric_limits<size_t>::max(),
                          DecodePlacement);
    }
    // Collect and box-and-keys files end with the objects. Bytes left over after the last list are
    // ignored in any layout.
    return !in.Failed();
}

std::span<const uint8_t> AsSpan(const std::vector<uint8_t>& bytes) { return {bytes.data(), bytes.size()}; }

}  // namespace

LevelFileStatus LevelFileReader::Read(const std::string& path, LevelFileLayout layout, LevelFile& file) {
    return Read(path, nullptr, layout, file);
}

LevelFileStatus LevelFileReader::Read(const std::string& path, const std::vector<uint8_t>* bytes,
                                      LevelFileLayout layout, LevelFile& file) {
    std::vector<uint8_t> read;
    if (!bytes) {
        if (!LevelManager::ReadLevelFile(path, read)) {
            file = LevelFile{};
            return LevelFileStatus::NotOpened;
        }
        bytes = &read;
    }
    // Only a decoding failure is reported here; a file that could not be opened has already
    // returned above.
    const LevelFileStatus status = Parse(AsSpan(*bytes), layout, file);
    if (status == LevelFileStatus::Truncated) {
        RefusedFiles::Report(path, "ends inside its head or a record, or a count asks for more records than it holds");
    }
    return status;
}

LevelFileStatus LevelFileReader::Parse(std::span<const uint8_t> bytes, LevelFileLayout layout, LevelFile& file) {
    file = LevelFile{};
    ByteCursor in(bytes);
    if (DecodeFile(in, layout, file)) return LevelFileStatus::Ok;
    // Drops the fields decoded before the failure, so a truncated file leaves the same empty
    // LevelFile as one that was not opened.
    file = LevelFile{};
    return LevelFileStatus::Truncated;
}

void LevelFileReader::ActivateFirstObjects(LevelFile& file, LevelFileLayout layout) {
    if (layout == LevelFileLayout::Place) return;
    // The minimum keeps short lists in range: 5 objects activate 5, 40 activate 12, and the rest
    // keep their stored flag. Slots are empty unless the layout was Match.
    for (size_t i = 0; i < std::min(file.objects.size(), kActivatedObjects); ++i) file.objects[i].active = 1;
    for (size_t i = 0; i < std::min(file.slots.size(), kActivatedObjects); ++i) file.slots[i].active = 1;
}
