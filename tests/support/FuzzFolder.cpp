#include "tests/support/FuzzFolder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/InventoryItem.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/VideoDecoder.h"
#include "scenes/LevelFileReader.h"
#include "tests/support/AdventureScene.h"
#include "tests/support/BoxesScene.h"
#include "tests/support/CollectScene.h"
#include "tests/support/MatchScene.h"
#include "tests/support/PlaceScene.h"
#include "tests/support/PuzzleScene.h"
#include "tools/demodata/DemoDataPicture.h"
#include "tools/demodata/ImageWriter.h"
#include "tools/demodata/VideoWriter.h"

namespace fs = std::filesystem;

namespace {

// Each target's fixture, as its tests build it, plus the files the target's
// inputs lean on; the folder is shrunk while the fixture lives.
bool MakeMatch(const std::string& dir) {
    MatchScene scene(false);
    for (const char* name : {"Fuzz", "Level02", "Level12"}) {
        LevelFile file;
        file.sceneName = name;
        if (!scene.WriteLevel(file)) return false;
    }
    return scene.Ready() && FuzzFolder::Shrink(scene.Folder().Path(), dir);
}

bool MakeBoxes(const std::string& dir) {
    BoxesScene scene(false);
    // Pictures for the stored names the seeds use.
    for (const char* name : {"Fuzz", "Level01"}) {
        LevelFile file;
        file.sceneName = name;
        if (!scene.WriteLevel(1, file)) return false;
    }
    return scene.Ready() && FuzzFolder::Shrink(scene.Game().Folder().Path(), dir);
}

bool MakeCollect(const std::string& dir) {
    CollectScene scene;
    // The test sheet beside both files, so the seeds' objects can be found.
    scene.WriteScene(CollectScene::SceneFile("TestHOLV1", {}));
    scene.WriteScene(CollectScene::SceneFile("GalleryHOLV1", {}));
    return scene.Ready() && FuzzFolder::Shrink(scene.Folder().Path(), dir);
}

bool MakePuzzles(const std::string& dir) {
    PuzzleScene scene;
    return scene.Ready() && FuzzFolder::Shrink(scene.Folder().Path(), dir);
}

bool MakePlace(const std::string& dir) {
    PlaceScene scene;
    return scene.Ready() && FuzzFolder::Shrink(scene.Folder().Path(), dir);
}

bool MakeAdventure(const std::string& dir) {
    AdventureScene scene;
    if (!scene.AddItem("Scissors") || !scene.AddItem("GoldenRing1", "GoldenRingsGroup")) return false;
    // The items' pictures as the game's are, sheets of the screen's size:
    // the bar probes an item shown in a scene by texel on that scale.
    for (const char* key : {"Scissors", "GoldenRing1"}) {
        const Image sheet = DemoDataPicture(1024, 768, 0xFF30C030u).GetImage();
        if (!ImageWriter::WriteFile(scene.Folder() / (std::string("data/gfx/Inventory/") + key + ".png"),
                                    ImageWriter::EncodePng(sheet))) {
            return false;
        }
    }
    return scene.Ready() && FuzzFolder::Shrink(scene.Folder().Path(), dir);
}

const std::pair<const char*, bool (*)(const std::string&)> kTargets[] = {
    {"match", &MakeMatch},     {"boxandkeys", &MakeBoxes}, {"collect", &MakeCollect},
    {"puzzles", &MakePuzzles}, {"place", &MakePlace},      {"adventure", &MakeAdventure},
};

bool IsPicture(const std::vector<uint8_t>& bytes) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    static const uint8_t kJpeg[] = {0xFF, 0xD8};
    return (bytes.size() >= 4 && std::equal(kPng, kPng + 4, bytes.begin())) ||
           (bytes.size() >= 2 && std::equal(kJpeg, kJpeg + 2, bytes.begin()));
}

// The picture at most kMaxSide texels a side, each texel the nearest one of
// the original.
Image Shrunk(const Image& image) {
    const int side = std::max(image.width, image.height);
    const int step = (side + FuzzFolder::kMaxSide - 1) / FuzzFolder::kMaxSide;
    Image out;
    out.width = (image.width + step - 1) / step;
    out.height = (image.height + step - 1) / step;
    out.texels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.texels[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] =
                image.texels[static_cast<size_t>(y * step) * static_cast<size_t>(image.width) +
                             static_cast<size_t>(x * step)];
        }
    }
    return out;
}

// A picture's file name as the texel-tested lists compare it: after the last
// slash of either kind, in lower case.
std::string FileName(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// The pictures the scenes probe by texel on their sheet's own scale (800 x
// 600, 1024 x 768): the objects picture of every level file and the picture
// of every item file below from.
std::set<std::string> TexelTested(const std::string& from) {
    std::set<std::string> names;
    std::error_code error;
    fs::recursive_directory_iterator it(from, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const std::string path = it->path().string();
        const std::string extension = FileName(it->path().extension().string());
        if (extension == ".lvl") {
            std::vector<uint8_t> bytes;
            LevelFile file;
            const int32_t kind = LevelManager::ReadLevelFile(path, bytes) ? LevelManager::HeaderKind(bytes) : 0;
            if (kind >= 1 && kind <= 5 &&
                LevelFileReader::Read(path, &bytes, static_cast<LevelFileLayout>(kind), file) == LevelFileStatus::Ok &&
                !file.objectsImage.empty()) {
                names.insert(FileName(file.objectsImage));
            }
        } else if (extension == ".ivn") {
            std::ifstream in(path, std::ios::binary);
            std::array<std::string, InventoryItem::kTokens> tokens;
            int count = 0;
            if (InventoryItem::ReadTokens(in, tokens, count) && count >= 3) names.insert(FileName(tokens[2]));
        }
    }
    return names;
}

// The picture at its own size, cheap to decode: a palette of its colours, or
// when it has more than a palette holds, each texel grey by its alpha (only
// the alpha is probed).
std::vector<uint8_t> CheapSheet(Image image) {
    std::unordered_set<uint32_t> colours;
    for (uint32_t texel : image.texels) {
        if (colours.insert(texel).second && colours.size() > 256) break;
    }
    if (colours.size() > 256) {
        for (uint32_t& texel : image.texels) texel = (texel >> 24) * 0x01010101u;
    }
    ImageWriter::PngOptions options;
    options.kind = ImageWriter::PngKind::Palette8;
    return ImageWriter::EncodePng(image, options);
}

class PlainSink : public VideoSink {
public:
    void OnFrame(uint32_t*, int, int) override {}
};

bool IsAvi(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
           std::equal(bytes.begin() + 8, bytes.begin() + 12, "AVI ");
}

// The video played through by its own times, then written again as small
// as the codec allows with the same frames at the same rate, each frame cut
// down like a picture. False (the file is copied as it is) when it does not
// play.
bool ShrinkVideo(const std::string& from, const std::string& to) {
    VideoDecoder decoder;
    PlainSink sink;
    if (!decoder.Open(from) || !decoder.Run(&sink, false)) return false;
    const int width = decoder.GetWidth(), height = decoder.GetHeight();
    std::vector<Image> frames;
    std::vector<uint32_t> texels;
    int64_t endMs = 0;
    for (int64_t ms = 0; ms < 600000; ++ms) {
        const VideoDecoder::Presented shown = decoder.Present(ms, texels);
        if (shown.frame && texels.size() == static_cast<size_t>(width) * static_cast<size_t>(height)) {
            Image frame;
            frame.width = width;
            frame.height = height;
            frame.texels = texels;
            frames.push_back(Shrunk(frame));
        }
        if (shown.ended) {
            endMs = ms;
            break;
        }
    }
    decoder.Stop();
    if (frames.empty() || endMs <= 0) return false;
    VideoWriter::Options options;
    options.width = 16;
    options.height = 16;
    options.frames = static_cast<int>(frames.size());
    options.fps = std::max(1, static_cast<int>((frames.size() * 1000 + static_cast<size_t>(endMs) / 2) /
                                               static_cast<size_t>(endMs)));
    return VideoWriter::WriteAvi(to, options, [&frames](int index, Image& picture) {
        const Image& frame = frames[static_cast<size_t>(index)];
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                picture.texels[static_cast<size_t>(y * picture.width + x)] =
                    frame.texels[static_cast<size_t>(y * frame.height / picture.height * frame.width +
                                                     x * frame.width / picture.width)];
            }
        }
    });
}

}  // namespace

bool FuzzFolder::Make(const std::string& name, const std::string& folder) {
    std::error_code error;
    // The fixtures work inside their own folders.
    const std::string dir = fs::absolute(folder, error).string();
    fs::remove_all(dir, error);
    for (const auto& [target, make] : kTargets) {
        if (name != target) continue;
        if (!make(dir)) return false;
        // The game makes no player without a template: a fixture without
        // one plays from a template of the defaults.
        const std::string blank = dir + "/data/Blank.upf";
        const std::string defaults = Profile("Blank").Format();
        if (!FileSystem::Exists(blank) &&
            !ImageWriter::WriteFile(blank, std::vector<uint8_t>(defaults.begin(), defaults.end()))) {
            return false;
        }
        return ImageWriter::WriteFile(dir + "/" + kReadyFile, {});
    }
    return false;
}

std::string FuzzFolder::Find(const std::string& name, const std::string& dir) {
    if (FileSystem::Exists(dir + "/" + kReadyFile)) return dir;
    return Make(name, dir) ? dir : std::string();
}

bool FuzzFolder::Shrink(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::create_directories(to, error);
    if (error) return false;
    const std::set<std::string> sheets = TexelTested(from);
    fs::recursive_directory_iterator it(from, error), end;
    for (; !error && it != end; it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(from);
        if (it.depth() == 0 && relative == "user") {
            it.disable_recursion_pending();
            continue;
        }
        const fs::path target = fs::path(to) / relative;
        if (it->is_directory()) {
            fs::create_directories(target, error);
            continue;
        }
        if (!it->is_regular_file()) continue;
        std::vector<uint8_t> bytes;
        if (!FileSystem::ReadBinary(it->path().string(), bytes)) return false;
        if (IsAvi(bytes) && ShrinkVideo(it->path().string(), target.string())) continue;
        Image image;
        if (IsPicture(bytes) && ImageDecoder::Decode(bytes.data(), bytes.size(), image) && image.width > 0 &&
            image.height > 0) {
            bytes = sheets.count(FileName(relative.string())) != 0 ? CheapSheet(std::move(image))
                                                                   : ImageWriter::EncodePng(Shrunk(image));
        }
        if (!ImageWriter::WriteFile(target.string(), bytes)) return false;
    }
    return !error;
}
