/*
 * Runs the real game for benchmarks in a demo folder written once at construction. Start enters
 * that folder and builds the game, Frame steps it, and ToMainMenu followed by StartChapter step it
 * to a playable scene. Their own waits end after 200 frames, 3.4 s on the counter, so a game that
 * gets stuck gives false instead of hanging.
 */
#include "tests/support/BenchGame.h"

#include <cstdio>
#include <cstdlib>

#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "platform/Window.h"
#include "scenes/SceneCreators.h"
#include "tests/support/ChapterSettle.h"
#include "tests/support/DemoChapterStart.h"
#include "tests/support/WorkingFolder.h"
#include "tools/demodata/DemoData.h"
#include "tools/headless/HeadlessClock.h"

BenchGame::BenchGame(const Options& options) : options_(options) {
    // The last argument 0 keeps a value already in the environment, so another driver can be
    // chosen from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    written_ = DemoData::Generate(scratch_ / "game").ok &&
               (!options_.openOnHouse || DemoChapterStart::OpenOnHouse(scratch_ / "game"));
    if (!written_) std::printf("demo folder could not be written\n");
    if (options_.realSleeps) headless_ = std::make_unique<HeadlessClock>();
}

BenchGame::~BenchGame() { Stop(); }

int BenchGame::Main(const Options& options, int (*bench)(BenchGame&)) {
    BenchGame game(options);
    return game.Written() ? bench(game) : 1;
}

bool BenchGame::Start(const std::string& userFolder) {
    if (!written_) return false;
    working_ = std::make_unique<WorkingFolder>(scratch_ / "game", scratch_ / userFolder);
    if (!working_->Entered()) {
        std::printf("the game folder could not be entered\n");
        return false;
    }
    if (!options_.player.empty()) {
        ProfileManager players;
        players.Init();
        if (!players.SelectOrCreate(options_.player)) {
            std::printf("the player could not be made\n");
            return false;
        }
        // The list is saved because this manager ends with the block; the game has to find the
        // player on disk.
        players.SaveList();
    }
    Game::DeleteGame();
    SceneCreators::Install();
    app_ = std::make_unique<Application>();
    if (!app_->CreateGameWindow(1024, 768)) {
        std::printf("the game did not start\n");
        return false;
    }
    Game* game = Game::Instance();
    while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
    // Installed after the logos, which therefore run on the clock that was there before. now_ is
    // not reset, so a second Start goes on from the last tick.
    Clock::SetSource(&GetClock());
    return true;
}

Game* BenchGame::GetGame() const { return app_ ? Game::Instance() : nullptr; }

ClockSource& BenchGame::GetClock() {
    if (headless_) return *headless_;
    return manual_;
}

void BenchGame::Frame() {
    Game* game = Game::Instance();
    if (options_.takeMessages) {
        WindowMessage message;
        game->GetWindow()->PeekMessage(message);
    }
    now_ += 17;
    if (headless_) {
        headless_->Set(now_);
    } else {
        // Advanced by a step rather than set to now_, because sleeps may have moved this counter
        // further; setting it would turn time back.
        manual_.Advance(17);
    }
    game->Frame();
}

bool BenchGame::ToMainMenu() {
    Game* game = GetGame();
    if (!game) return false;
    Game::OnLeftButton(1);
    for (int i = 0; i < 200 && !game->GetMainMenu(); ++i) Frame();
    if (!game->GetMainMenu()) std::printf("the main menu did not open\n");
    return game->GetMainMenu() != nullptr;
}

bool BenchGame::StartChapter() {
    Game* game = GetGame();
    if (!game) return false;
    game->RequestPlay();
    for (int i = 0; i < 200 && (game->GetMainMenu() || game->IsTransitionActive()); ++i) Frame();
    LevelManager* levels = game->GetLevelManager();
    // Settling steps through Frame too, so it runs on the same counter.
    SettleChapter(*levels, [this] { Frame(); });
    if (!levels->GetCurrentLevel()) std::printf("the chapter made no scene\n");
    return levels->GetCurrentLevel() != nullptr;
}

// May be called twice: the second call finds both pointers null and only clears the clock source.
// A Start that failed before app_ was made still has its Game deleted, because working_ is set.
void BenchGame::Stop() {
    Clock::SetSource(nullptr);
    if (app_) Game::Instance()->Shutdown();
    if (app_ || working_) Game::DeleteGame();
    app_.reset();
    working_.reset();
}
