/*
 * Turns the text of a cinematic script into the path of a background sound and a list of shots.
 * Parse reads the header, then passes a single Reader to ReadShot again and again, so a shot
 * starts where the one before it stopped. Shots gather in a local list and reach the caller only
 * when all that were read are well formed; a bad shot loses the good ones before it, but the sound
 * path stays set.
 */
#include "game/CinematicScript.h"

#include <cctype>

#include "game/CinematicShot.h"

namespace {

struct EffectWord {
    const char* word;
    int effect;
};

const EffectWord kEffectWords[] = {
    {"ZOOM_IN_RIGHT", kZoomInRight}, {"ZOOM_IN_LEFT", kZoomInLeft}, {"ZOOM_OUT_RIGHT", kZoomOutRight},
    {"ZOOM_OUT_LEFT", kZoomOutLeft}, {"DATE", kZoomDate},
};

// Tokens and whole lines over one text, as the stream reads them.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    void SkipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool AtEnd() {
        SkipSpace();
        return pos_ >= text_.size();
    }
    // The next whitespace-separated token; empty at the end.
    std::string Token() {
        SkipSpace();
        const size_t start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // The rest of the line without its line end; a longer line is cut and the
    // rest of it dropped, never read as the next line. False at the end.
    bool Line(std::string& out) {
        if (pos_ >= text_.size()) return false;
        const size_t end = text_.find('\n', pos_);
        const size_t stop = end == std::string::npos ? text_.size() : end;
        out = text_.substr(pos_, std::min(stop - pos_, static_cast<size_t>(CinematicShot::kMaxLineLength)));
        pos_ = end == std::string::npos ? text_.size() : end + 1;
        return true;
    }

private:
    // Held by reference, so the text has to outlive the Reader; Parse keeps both within one call.
    const std::string& text_;
    size_t pos_ = 0;
};

bool ReadShot(Reader& in, CinematicScript::Shot& shot) {
    if (in.Token() != "CINEMATIC_BEGIN" || in.Token() != "ZOOM_EFFECT") return false;
    shot.effect = CinematicScript::EffectFromWord(in.Token());
    if (in.Token() != "BACKGROUND_IMAGE") return false;
    shot.image = in.Token();
    if (shot.image.size() > static_cast<size_t>(CinematicShot::kMaxImagePath)) return false;
    if (in.Token() != "NARRATION_SOUNDS") return false;
    const std::string voices = in.Token();
    // Meeting the keyword here means that the names were left out. They must form one token, so a
    // blank between names breaks the shot.
    if (voices == "NARRATION_BEGIN") return false;
    size_t start = 0;
    // Empty names take no place: for "a,,b" start goes 0, 2, 3, 5, giving a and b, and b belongs
    // to the second line. Names past the tenth are dropped without an error, unlike an eleventh
    // narration line, which fails the shot.
    while (start <= voices.size() && shot.voiceNames.size() < static_cast<size_t>(CinematicScript::kMaxVoices)) {
        const size_t comma = std::min(voices.find(',', start), voices.size());
        if (comma > start) shot.voiceNames.push_back(voices.substr(start, comma - start));
        start = comma + 1;
    }
    if (in.Token() != "NARRATION_BEGIN") return false;
    // Narration resumes at the first character that is not whitespace.
    in.SkipSpace();
    std::string line;
    while (true) {
        if (!in.Line(line)) return false;
        // The end mark must be the whole line; with a blank after it, it would be read as
        // narration.
        if (line == "NARRATION_END") break;
        if (shot.lines.size() >= static_cast<size_t>(CinematicShot::kMaxLines)) return false;
        shot.lines.push_back(line);
    }
    return in.Token() == "CINEMATIC_END";
}

}  // namespace

int CinematicScript::EffectFromWord(const std::string& word) {
    for (const EffectWord& row : kEffectWords) {
        if (word == row.word) return row.effect;
    }
    return kZoomStill;
}

CinematicScript::Result CinematicScript::Parse(const std::string& text, std::string& backgroundSound,
                                               std::vector<Shot>& shots) {
    shots.clear();
    backgroundSound.clear();
    Reader in(text);
    if (in.Token() != "BACKGROUND_SOUND") return Result::BadHeader;
    const std::string sound = in.Token();
    if (sound.empty() || sound == "CINEMATIC_BEGIN") return Result::BadHeader;
    backgroundSound = sound;
    std::vector<Shot> read;
    // After ten shots reading stops, so text beyond them is not checked and cannot turn the result
    // into Malformed.
    while (!in.AtEnd() && read.size() < static_cast<size_t>(kMaxShots)) {
        Shot shot;
        if (!ReadShot(in, shot)) return Result::Malformed;
        read.push_back(std::move(shot));
    }
    shots = std::move(read);
    return Result::Ok;
}
