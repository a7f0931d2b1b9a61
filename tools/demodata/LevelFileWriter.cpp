/*
 * Serialises level files into the binary layout and builds sample files to feed it. ByteSink
 * appends primitive values to a byte vector, the Put functions write one record each, and Encode
 * puts header, lists and layout-dependent parts in order. The sequence of calls is the file format
 * itself: no field carries a tag, so moving a line shifts the bytes that follow. The single-record
 * encoders reuse the same Put functions, which keeps both forms identical.
 */
#include "tools/demodata/LevelFileWriter.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Holds a reference only, so the vector must outlive the sink.
class ByteSink {
public:
    explicit ByteSink(std::vector<uint8_t>& out) : out(out) {}

    void U8(uint8_t v) { out.push_back(v); }
    void Zeros(size_t n) { out.insert(out.end(), n, 0); }
    // Lowest byte first on any host: 0x01020304 becomes 04 03 02 01.
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // Writes the bit pattern, not a converted number: 1.0f goes out as 00 00 80 3F.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    // Takes exactly width bytes. "Amulet" in a field of 8 gets two zeros; a text of width bytes or
    // more fills the field and leaves no terminating NUL.
    void Text(const std::string& text, size_t width) {
        const size_t n = std::min(text.size(), width);
        out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
        Zeros(width - n);
    }

private:
    std::vector<uint8_t>& out;
};

void PutObject(ByteSink& s, const LevelObject& o) {
    s.U8(o.active);
    // Pads the one-byte flag to four, so the next field starts on a four-byte boundary of the
    // record.
    s.Zeros(3);
    s.I32(o.unused);
    s.I32(o.clueTextId);
    s.I32(o.clueSlot);
    s.I32(o.quadId);
    s.Text(o.idName, LevelObject::kNameWidth);
    s.Text(o.displayKey, LevelObject::kNameWidth);
    for (float v : {o.x, o.y, o.w, o.h, o.angle, o.leftU, o.topV, o.rightU, o.bottomV}) s.F32(v);
}

void PutHotspot(ByteSink& s, const Hotspot& h) {
    s.U8(h.active);
    s.Zeros(3);
    s.I32(h.type);
    s.I32(h.subtype);
    // Pointers let the loop run over the strings without copying them; their order is the order in
    // the file.
    for (const std::string* t : {&h.target, &h.secondName, &h.thirdName, &h.soundName}) {
        s.Text(*t, Hotspot::kNameWidth);
    }
    s.I32(h.unused);
    for (float v : {h.x, h.y, h.w, h.h}) s.F32(v);
}

void PutPlacement(ByteSink& s, const ItemPlacement& p) {
    s.Text(p.itemKey, ItemPlacement::kKeyWidth);
    for (float v : {p.x, p.y, p.w, p.h}) s.F32(v);
    // Fills the record up to its fixed size; 16 is the four floats above. kSize must be at least
    // kKeyWidth + 16 for the remainder to be valid.
    s.Zeros(ItemPlacement::kSize - ItemPlacement::kKeyWidth - 16);
}

// The count comes first as 32 bits, so an empty list still takes four zero bytes.
template <typename Record, typename Put>
void PutList(ByteSink& s, const std::vector<Record>& records, Put put) {
    s.I32(static_cast<int32_t>(records.size()));
    for (const Record& r : records) put(s, r);
}

// The bare record, without the count that PutList puts in front.
template <typename Record, typename Put>
std::vector<uint8_t> EncodeOne(const Record& record, Put put) {
    std::vector<uint8_t> out;
    ByteSink s(out);
    put(s, record);
    return out;
}

// Values depend on i so that swapped records or fields show up. For i = 5, active is 2, unused 35,
// quadId 1005 and displayKey "key 2", which object 4 shares.
LevelObject SampleObject(int i) {
    LevelObject o;
    o.active = static_cast<uint8_t>(i % 3);
    o.unused = i * 7;
    o.clueTextId = -i;
    o.clueSlot = i + 1;
    o.quadId = 1000 + i;
    o.idName = "object" + std::to_string(i);
    o.displayKey = "key " + std::to_string(i / 2);
    o.x = 10.5f * i;
    o.y = 3.25f + i;
    o.w = 64.0f;
    o.h = 32.0f + i;
    o.angle = -0.3f * i;
    o.leftU = 0.125f;
    o.topV = 0.25f;
    o.rightU = 0.5f;
    o.bottomV = 1.0f;
    return o;
}

Hotspot SampleHotspot(int i) {
    Hotspot h;
    h.active = 1;
    // Cycles through types 1 to 4.
    h.type = 1 + i % 4;
    h.subtype = i;
    h.target = "02_Street";
    h.secondName = "Key" + std::to_string(i);
    h.thirdName = "03_Hall";
    h.soundName = "door";
    h.unused = -9;
    h.x = 1.0f + i;
    h.y = 2.0f;
    h.w = 300.5f;
    h.h = 40.0f;
    return h;
}

ItemPlacement SamplePlacement(int i) {
    ItemPlacement p;
    p.itemKey = "Lantern" + std::to_string(i);
    p.x = 100.0f + i;
    p.y = 200.0f;
    p.w = 50.0f;
    p.h = 60.5f;
    return p;
}

}  // namespace

std::vector<uint8_t> LevelFileWriter::Encode(const LevelFile& f, LevelFileLayout layout) {
    std::vector<uint8_t> out;
    ByteSink s(out);
    s.I32(f.reserved);
    s.I32(f.kind);
    s.Text(f.rewardItem, LevelFile::kNameWidth);
    s.Text(f.sceneName, LevelFile::kNameWidth);
    s.Text(f.introTextKey, LevelFile::kTextKeyWidth);
    s.Text(f.completionTextKey, LevelFile::kTextKeyWidth);
    s.Text(f.backgroundImage, LevelFile::kNameWidth);
    s.Text(f.objectsImage, LevelFile::kNameWidth);
    s.Text(f.hidingImage, LevelFile::kNameWidth);
    // Layouts without a fourth image leave no gap: the back animation's name follows the hiding
    // image directly.
    if (LevelFile::HasFourthImage(layout)) s.Text(f.fourthImage, LevelFile::kNameWidth);
    s.Text(f.backAnimationImage, LevelFile::kNameWidth);
    s.F32(f.backAnimationSpeed);
    s.I32(f.backAnimationY);
    PutList(s, f.objects, PutObject);
    // Slots use the same record form as objects.
    if (layout == LevelFileLayout::Match) PutList(s, f.slots, PutObject);
    if (layout == LevelFileLayout::Adventure) {
        s.Text(f.initialMovie, LevelFile::kNameWidth);
        PutList(s, f.hotspots, PutHotspot);
        PutList(s, f.itemPlacements, PutPlacement);
    }
    return out;
}

std::vector<uint8_t> LevelFileWriter::EncodeObject(const LevelObject& object) { return EncodeOne(object, PutObject); }
std::vector<uint8_t> LevelFileWriter::EncodeHotspot(const Hotspot& hotspot) { return EncodeOne(hotspot, PutHotspot); }
std::vector<uint8_t> LevelFileWriter::EncodePlacement(const ItemPlacement& placement) {
    return EncodeOne(placement, PutPlacement);
}

bool LevelFileWriter::Write(const std::string& path, const LevelFile& file, LevelFileLayout layout) {
    const std::vector<uint8_t> bytes = Encode(file, layout);
    // The error code is not examined: if the folder is missing, opening the file fails and the
    // result is false.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers them as
    // well as the flush.
    return static_cast<bool>(out.flush());
}

LevelFile LevelFileWriter::Sample(LevelFileLayout layout, int objects, int slots, int hotspots, int placements) {
    LevelFile f;
    f.reserved = 42;
    f.kind = layout == LevelFileLayout::BoxAndKeys ? 0 : static_cast<int32_t>(layout);
    f.rewardItem = "Amulet";
    f.sceneName = "01_HouseV1";
    // A thousand characters exercise the text field: Text cuts them if the field is narrower and
    // pads them if it is wider.
    f.introTextKey = std::string(1000, 'i');
    f.completionTextKey = "Well done";
    f.backgroundImage = "bg.jpg";
    f.objectsImage = "objects.png";
    f.hidingImage = "hide.png";
    if (LevelFile::HasFourthImage(layout)) f.fourthImage = "fourth.png";
    f.backAnimationImage = "back.png";
    f.backAnimationSpeed = -1.5f;
    f.backAnimationY = 300;
    for (int i = 0; i < objects; ++i) f.objects.push_back(SampleObject(i));
    if (layout == LevelFileLayout::Match) {
        // Starting at 100 keeps slots apart from objects as long as there are at most 100 objects;
        // the first is "object100".
        for (int i = 0; i < slots; ++i) f.slots.push_back(SampleObject(100 + i));
    }
    if (layout == LevelFileLayout::Adventure) {
        f.initialMovie = "intro.avi";
        for (int i = 0; i < hotspots; ++i) f.hotspots.push_back(SampleHotspot(i));
        for (int i = 0; i < placements; ++i) f.itemPlacements.push_back(SamplePlacement(i));
    }
    return f;
}
