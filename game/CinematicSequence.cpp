/*
 * Loads a script with its sounds, then plays it as a chain of timed shots and lines. Update runs
 * UpdateImage first, for the zoom, the image's fade and the shot clock, then UpdateNarration, for
 * the line clock, the voice and the text. NextLine moves through the lines and calls NextShot
 * after the last one; the shot clock is a second way to reach NextShot. Running out of shots, SKIP
 * and the key '1' just set finished_, which the owner reads through IsFinished. The two halves
 * share textAlpha_: the last line's fade-out also fades the image.
 */
#include "game/CinematicSequence.h"

#include <algorithm>

#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/Truncation.h"
#include "game/CinematicPlayer.h"
#include "game/CinematicScript.h"
#include "game/Game.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "platform/FileSystem.h"
#include "platform/RefusedFiles.h"

namespace {

constexpr int kButtonY = 480;
constexpr int kButtonW = 158;
constexpr int kButtonH = 45;
constexpr int kNextX = 470;
constexpr int kSkipX = 630;

constexpr float kImageFadeMs = 4000.0f;
constexpr float kTextFadeMs = 1500.0f;
constexpr float kFirstLineWaitMs = 500.0f;
// A line holds until 88500 ms and fades over the 1500 ms left to 90000. When its voice ends
// sooner, UpdateNarration moves the line clock forward to this point.
constexpr float kLineHoldMs = 88500.0f;
constexpr float kLineEndMs = 90000.0f;
constexpr float kSilentLineMs = 10000.0f;
constexpr float kDateLineMs = 5000.0f;
constexpr float kZoomInLimitMs = 20000.0f;

const CinematicShot kNoShot{};

// dt counts units of 16.6 ms, as Game::Frame computes it, so a dt of 1 gives 16 whole
// milliseconds.
float WholeMs(float dt) { return static_cast<float>(Truncation::TowardZero(dt * 16.6f)); }

}  // namespace

// The managers are borrowed. Game destroys its cinematic player before them, and the sequence's
// destructor relies on that to remove its layers and sounds.
CinematicSequence::Context CinematicSequence::Context::FromGame() {
    Game* game = Game::Instance();
    return {game->GetLayerManager(), game->GetSoundManager(), game->GetKeyboard()};
}

CinematicSequence::CinematicSequence(const char* script) : CinematicSequence(script, Context::FromGame()) {}

CinematicSequence::CinematicSequence(const char* script, const Context& context) : context_(context) {
    LoadScript(script);
    canvas_ = std::make_unique<UICanvas>(context_.layers);
    canvas_->Init(kGroup, "LevelCollectCanvas", UICanvas::kLevelSheet, UICanvas::kFontImage, 2000,
                  UICanvas::kFontImageSize, UICanvas::kFontImageSize);
    AddButtons();
    if (LayerManager* layers = context_.layers) {
        layers->RemoveLayer(kGroup, kBarsLayer);
        if (layers->AddImageLayer(kGroup, kBarsLayer, kBarsImage) == 0) {
            layers->SetLayerDepth(kGroup, kBarsLayer, 2);
            Layer* bars = layers->FindLayer(kGroup, kBarsLayer);
            barsQuad_ = bars->AddQuad(0.0f, 0.0f, 1024.0f, 768.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
            bars->SetQuadAlpha(barsQuad_, 0.0f);
            hasBarsQuad_ = true;
        }
    }
}

CinematicSequence::~CinematicSequence() {
    if (canvas_) {
        canvas_->Release();
        canvas_.reset();
    }
    RemoveLayer(kImageLayer);
    RemoveLayer(kBarsLayer);
    if (SoundManager* sounds = context_.sounds) {
        sounds->Remove(backgroundSound_);
        for (const CinematicShot& shot : shots_) {
            for (int voice : shot.voices) {
                if (voice != 0) sounds->Remove(voice);
            }
        }
    }
}

bool CinematicSequence::LoadScript(const char* script) {
    std::string text;
    if (!script || !FileSystem::IsSafeRelativeName(script) ||
        !FileSystem::ReadText(script, FileKind{"a cinematic script", CinematicScript::kMaxFileBytes}, text)) {
        return false;
    }
    std::string background;
    std::vector<CinematicScript::Shot> read;
    const CinematicScript::Result result = CinematicScript::Parse(text, background, read);
    if (result == CinematicScript::Result::BadHeader) {
        RefusedFiles::Report(script, "does not begin with BACKGROUND_SOUND and a sound");
        return false;
    }
    // A malformed script still gets its background sound loaded below, but shotCount_ stays 0, so
    // Update returns -1 and the sound is not started.
    if (result == CinematicScript::Result::Malformed) {
        RefusedFiles::Report(script, "a shot not of the form CINEMATIC_BEGIN ... CINEMATIC_END, or over ten "
                                     "narration lines; no shot is shown");
    }
    SoundManager* sounds = context_.sounds;
    // Paths from the script that leave the game folder load nothing.
    auto load = [sounds](const std::string& path, int channel) {
        return sounds && FileSystem::IsSafeRelativeName(path) ? sounds->Load(path.c_str(), channel) : 0;
    };
    backgroundSound_ = load(background, 1);
    if (result != CinematicScript::Result::Ok) return false;
    // The fixed arrays are indexed without a check: the parser lets through at most ten shots, ten
    // names and ten lines, so its limits and the array sizes have to change together.
    for (size_t i = 0; i < read.size(); ++i) {
        CinematicShot& shot = shots_[i];
        shot.effect = read[i].effect;
        shot.image = read[i].image;
        for (size_t v = 0; v < read[i].voiceNames.size(); ++v) {
            const std::string& name = read[i].voiceNames[v];
            // The bare name must pass by itself before the folder is put in front; load then tests
            // the joined path too. Either refusal leaves 0, the id for a line without a voice.
            shot.voices[v] = FileSystem::IsSafeRelativeName(name) ? load(kVoiceFolder + name, 4) : 0;
        }
        shot.lineCount = static_cast<int>(read[i].lines.size());
        std::copy(read[i].lines.begin(), read[i].lines.end(), shot.lines.begin());
    }
    shotCount_ = static_cast<int>(read.size());
    return true;
}

// Outside the shots this gives the empty kNoShot with a line count of 0, so callers get a valid
// reference in either case.
const CinematicShot& CinematicSequence::Current() const {
    return ShotIsCurrent() ? shots_[static_cast<size_t>(currentShot_)] : kNoShot;
}

bool CinematicSequence::LineIsCurrent() const {
    return ShotIsCurrent() && currentLine_ >= 0 && currentLine_ < Current().lineCount;
}

void CinematicSequence::AddButtons() {
    nextButton_ = canvas_->AddButton(kNextX, kButtonY, kButtonW, kButtonH, "NEXT", "MEDIUM",
                                     &CinematicSequence::OnNext, 0);
    skipButton_ = canvas_->AddButton(kSkipX, kButtonY, kButtonW, kButtonH, "SKIP", "MEDIUM",
                                     &CinematicSequence::OnSkip, 0);
}

void CinematicSequence::RemoveLayer(const char* name) {
    if (context_.layers) context_.layers->RemoveLayer(kGroup, name);
}

void CinematicSequence::SetBarsAlpha(float alpha) {
    Layer* bars = context_.layers ? context_.layers->FindLayer(kGroup, kBarsLayer) : nullptr;
    if (bars && hasBarsQuad_) bars->SetQuadAlpha(barsQuad_, alpha);
}

int CinematicSequence::Update(float dt) {
    canvas_->Update(dt);
    if (shotCount_ != 0 && UpdateImage(dt) != -1) {
        UpdateNarration(dt);
        return 1;
    }
    return -1;
}

int CinematicSequence::UpdateImage(float dt) {
    // The first update, not the constructor, starts the background sound and the first shot.
    if (currentShot_ == -1) {
        if (context_.sounds) context_.sounds->PlayLooping(backgroundSound_);
        NextShot();
    }
    // Past the last shot nothing moves; the flow fades out and stops us.
    if (!ShotIsCurrent()) return -1;
    shotElapsed_ += WholeMs(dt);
    // The fade-in is linear: 1000 ms of 4000 give 0.25. During the last line's fade-out the image
    // follows textAlpha_ as the previous update left it, since narration runs after this.
    imageAlpha_ = std::clamp(lastLineFading_ ? textAlpha_ : shotElapsed_ / kImageFadeMs, 0.0f, 1.0f);

    if (context_.layers && context_.layers->IsHardware() && effect_ >= kZoomInRight && effect_ <= kZoomOutLeft) {
        // For a dt of 1, a is 0.2 and b is 0.075. A zoom-out starts 320 too far out at one side
        // and 120 at top and bottom, so they all come to rest after 1600 such steps, about 26.6
        // seconds.
        const float a = 0.8f * dt * 0.25f;
        const float b = 0.6f * dt * 0.125f;
        switch (effect_) {
        case kZoomInRight:
            // The limits further down do not stop a zoom-in, so the clock ends it at 20 seconds.
            // The right side stays at 800 while the left one moves out.
            if (shotElapsed_ < kZoomInLimitMs) {
                imageLeft_ -= a;
                imageTop_ -= b;
                imageBottom_ += b;
            }
            break;
        case kZoomInLeft:
            if (shotElapsed_ < kZoomInLimitMs) {
                imageTop_ -= b;
                imageRight_ += a;
                imageBottom_ += b;
            }
            break;
        case kZoomOutRight:
            imageTop_ += b;
            imageRight_ -= a;
            imageBottom_ -= b;
            break;
        default:
            imageLeft_ += a;
            imageTop_ += b;
            imageBottom_ -= b;
            break;
        }
        imageLeft_ = std::min(imageLeft_, 0.0f);
        imageTop_ = std::min(imageTop_, 0.0f);
        imageRight_ = std::max(imageRight_, 800.0f);
        imageBottom_ = std::max(imageBottom_, 600.0f);
    }

    // A shot whose image did not load plays on over black.
    if (Layer* image = context_.layers ? context_.layers->FindLayer(kGroup, kImageLayer) : nullptr) {
        image->SetQuad(imageQuad_, imageLeft_, imageTop_, imageRight_, imageBottom_, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
        image->SetQuadAlpha(imageQuad_, imageAlpha_);
    }
    if (shotElapsed_ >= shotDuration_) NextShot();
    return 1;
}

void CinematicSequence::NextShot() {
    RemoveLayer(kImageLayer);
    ++currentShot_;
    if (currentShot_ >= shotCount_) {
        finished_ = true;
        return;
    }
    const CinematicShot& shot = Current();
    shotElapsed_ = 0.0f;
    lineElapsed_ = 0.0f;
    imageAlpha_ = 0.0f;
    imageQuad_ = 0;
    currentLine_ = -1;
    lastLineFading_ = false;
    voicePaused_ = false;
    effect_ = shot.effect;

    // At rest the image covers 800 x 600, not the whole screen.
    imageLeft_ = 0.0f;
    imageTop_ = 0.0f;
    imageRight_ = 800.0f;
    imageBottom_ = 600.0f;
    if (context_.layers && context_.layers->IsHardware()) {
        if (effect_ == kZoomOutLeft) {
            imageLeft_ = -320.0f;
            imageTop_ = -120.0f;
            imageBottom_ = 720.0f;
        } else if (effect_ == kZoomOutRight) {
            imageTop_ = -120.0f;
            imageRight_ = 1120.0f;
            imageBottom_ = 720.0f;
        }
    }

    // A press on NEXT or SKIP still shining acts all the same; SKIP, handed
    // on last, wins over NEXT.
    for (int id : {nextButton_, skipButton_}) {
        if (auto* button = dynamic_cast<UIButton*>(canvas_->Find(id))) button->FinishPress();
    }
    // Clear takes the buttons along, so both ids return to 0, which is what NextLine tests before
    // it adds new ones.
    canvas_->Clear();
    nextButton_ = skipButton_ = 0;
    // Three lines give 3 x 90000 + 500 = 270500 ms. A date card gets 7000: the 500 ms wait, 5000
    // ms for its line and the 1500 ms fade.
    shotDuration_ = (effect_ == kZoomDate ? 6500.0f : static_cast<float>(shot.lineCount) * kLineEndMs) + 500.0f;
    lineWait_ = 0.0f;
    LoadShotImage();
    SetBarsAlpha(0.0f);
}

void CinematicSequence::LoadShotImage() {
    LayerManager* layers = context_.layers;
    const std::string& image = Current().image;
    if (!layers || !FileSystem::IsSafeRelativeName(image)) return;
    if (layers->AddImageLayer(kGroup, kImageLayer, image) != 0) return;
    layers->SetLayerDepth(kGroup, kImageLayer, 1);
    Layer* layer = layers->FindLayer(kGroup, kImageLayer);
    // This size lasts only until UpdateImage writes the shot's rectangle; alpha 0 hides the quad
    // until then.
    imageQuad_ = layer->AddQuad(0.0f, 0.0f, 1024.0f, 768.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    layer->SetQuadAlpha(imageQuad_, 0.0f);
}

int CinematicSequence::UpdateNarration(float dt) {
    const float ms = dt * 16.6f;
    const bool dateCard = effect_ == kZoomDate;
    if (currentLine_ == -1) {
        if (lineWait_ > kFirstLineWaitMs) {
            NextLine();
            lineWait_ = 0.0f;
            SetBarsAlpha(dateCard ? 0.0f : 1.0f);
        }
        if (currentLine_ == -1) {
            lineWait_ += WholeMs(dt);
            return 1;
        }
    }

    lineElapsed_ += ms;
    textAlpha_ = lineElapsed_ / kTextFadeMs;

    // UpdateImage may have ended the last shot in this same update. Current is then kNoShot, and
    // LineIsCurrent keeps the voice lookup below from using an old index.
    const CinematicShot& shot = Current();
    if (!voiceEnded_ && LineIsCurrent()) {
        SoundManager* sounds = context_.sounds;
        const int voice = shot.voices[static_cast<size_t>(currentLine_)];
        // A date card is timed at 5 seconds, and a line at 10 when there is no working sound. With
        // sound the voice decides; a line that has none gets no early end and stays until 88500
        // ms, unless NEXT moves on.
        bool ended = false;
        if (dateCard) {
            ended = lineElapsed_ > kDateLineMs;
        } else if (!sounds || !sounds->IsReady()) {
            ended = lineElapsed_ > kSilentLineMs;
        } else if (voice != 0) {
            ended = !sounds->IsPlaying(voice);
        }
        if (ended) {
            voiceEnded_ = true;
            // One more than the hold, so the strict test below is met in this same update and the
            // fade-out starts at once. voiceEnded_ keeps later updates from setting the clock
            // back.
            lineElapsed_ = kLineHoldMs + 1.0f;
        }
    }

    if (lineElapsed_ > kLineHoldMs) {
        // Runs the fade from full to none: 88500 gives 60 - 59 = 1, 89250 gives 0.5 and 90000
        // gives 0.
        textAlpha_ = 60.0f - lineElapsed_ / kTextFadeMs;
        if (currentLine_ == shot.lineCount - 1 || dateCard) lastLineFading_ = true;
    }
    textAlpha_ = std::clamp(textAlpha_, 0.0f, 1.0f);
    // A date card's text and bars keep the alpha 0 they got when the line began; its line serves
    // as a timer.
    if (!dateCard) {
        canvas_->SetTextAlpha(textId_, textAlpha_);
        SetBarsAlpha(textAlpha_);
    }
    if (lineElapsed_ > kLineEndMs) NextLine();
    return 1;
}

void CinematicSequence::NextLine() {
    // NEXT does nothing while no shot is current.
    if (!ShotIsCurrent()) return;
    if (textId_ > 0) canvas_->Remove(textId_);
    // The voice has to stop before the index moves on, while the old line is still the current
    // one. At -1 there is no line and nothing to stop.
    if (LineIsCurrent() && context_.sounds) {
        context_.sounds->Stop(Current().voices[static_cast<size_t>(currentLine_)]);
    }
    ++currentLine_;
    lineElapsed_ = 0.0f;
    textAlpha_ = 0.0f;
    lineWait_ = 0.0f;
    textId_ = 0;
    voiceEnded_ = false;
    voicePaused_ = false;
    const CinematicShot& shot = Current();
    if (currentLine_ >= shot.lineCount) {
        NextShot();
        return;
    }
    textId_ = canvas_->AddText(50, 528, 675, 80, shot.lines[static_cast<size_t>(currentLine_)]);
    canvas_->SetTextAlpha(textId_, 0.0f);
    // Every line offers the way on and out, the bars picture or not, however
    // the line started; a date card shows none.
    if (effect_ != kZoomDate && nextButton_ == 0 && skipButton_ == 0) AddButtons();
    SetBarsAlpha(0.0f);
    if (context_.sounds) context_.sounds->Play(shot.voices[static_cast<size_t>(currentLine_)]);
}

void CinematicSequence::OnKey(int scanCode, int down) {
    const char character = context_.keyboard ? context_.keyboard->GetKeyCharacter(static_cast<unsigned>(scanCode))
                                             : '\0';
    if (character == '1' && down == 1) finished_ = true;
    canvas_->OnKey(scanCode, down);
}

void CinematicSequence::OnLeftButton(Mouse* mouse, int pressed) {
    if (mouse) canvas_->OnLeftButton(*mouse, pressed);
}

void CinematicSequence::OnMouseMove(Mouse* mouse, int dx, int dy) {
    if (mouse) canvas_->OnMouseMove(*mouse, dx, dy);
}

void CinematicSequence::OnNext() {
    CinematicPlayer* player = Game::Instance()->GetCinematicPlayer();
    CinematicSequence* sequence = player ? player->GetSequence() : nullptr;
    if (sequence && sequence->ShotIsCurrent()) sequence->NextLine();
}

void CinematicSequence::OnSkip() {
    CinematicPlayer* player = Game::Instance()->GetCinematicPlayer();
    // Only the flag is set. Destroying the sequence here would take the canvas away while its
    // button is still handling the press.
    if (CinematicSequence* sequence = player ? player->GetSequence() : nullptr) sequence->finished_ = true;
}

void CinematicSequence::PauseVoice() {
    if (!LineIsCurrent() || !context_.sounds) return;
    const int voice = Current().voices[static_cast<size_t>(currentLine_)];
    // A voice already at its end sets no flag, so ResumeVoice does not play it a second time.
    if (!context_.sounds->IsPlaying(voice)) return;
    context_.sounds->Stop(voice);
    voicePaused_ = true;
}

void CinematicSequence::ResumeVoice() {
    if (!voicePaused_ || !LineIsCurrent() || !context_.sounds) return;
    voicePaused_ = false;
    context_.sounds->Play(Current().voices[static_cast<size_t>(currentLine_)]);
}
