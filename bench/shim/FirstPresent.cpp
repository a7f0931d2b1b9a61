// Preloaded into the game by bench_start: the first frame the window shows
// (the hardware device's present or the software device's copy to the
// window) writes the monotonic clock's time to the descriptor that
// MORVALENE_FIRST_PRESENT_FD names, and the process ends there. The game
// itself is not changed; the real calls run first.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Report() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* fd = std::getenv("MORVALENE_FIRST_PRESENT_FD")) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%lld %ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        if (n > 0 && write(std::atoi(fd), line, static_cast<size_t>(n)) < 0) _exit(3);
    }
    _exit(0);
}

template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    static const auto real = Next<void (*)(void*)>("SDL_RenderPresent");
    if (real) real(renderer);
    Report();
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static const auto real = Next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
    if (real) real(window, rects, count);
    Report();
}
