#pragma once
// For test binaries that draw for real: starts a virtual X server (Xvfb, Mesa's software GL)
// and opens one GL window for the whole binary. Where Xvfb cannot start, SDL's off-screen
// driver may stand in (it also gives Mesa's GL); tests skip, saying why, when neither works.
//
//   const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new test::XvfbWindow(640, 360));
//   ... if (!test::XvfbWindow::platform) GTEST_SKIP() << test::XvfbWindow::why;
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/render/sdl_platform.h"

extern char** environ;

// Mesa's GL driver and D-Bus (which SDL's video start loads) keep allocations for the life of
// the process, some in a driver module that is unloaded before the leak check could name it, so
// no suppression can match them. Binaries that open a window therefore skip the leak check of
// sanitizer builds; address and undefined-behaviour checks stay on.
extern "C" __attribute__((used, visibility("default"))) inline const char*
__lsan_default_options() {
    return "detect_leaks=0";
}
extern "C" __attribute__((used, visibility("default"))) inline const char*
__asan_default_options() {
    return "detect_leaks=0";
}

namespace sortie::test {

class XvfbWindow : public ::testing::Environment {
public:
    static inline SdlPlatform* platform = nullptr;  // the window; null when none could open
    static inline std::string why = "not started";  // why there is no window

    // Window size in pixels; `offscreenFallback` tries SDL's off-screen driver without Xvfb.
    XvfbWindow(int width, int height, bool offscreenFallback = false)
        : width_(width), height_(height), offscreenFallback_(offscreenFallback) {}

    void SetUp() override {
        if (StartXvfb()) {
            OpenWindow();
            if (!platform) why = "no OpenGL 3.3 window on Xvfb";
        } else if (offscreenFallback_) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            OpenWindow();
            if (!platform) why += "; no off-screen GL either";
        }
    }

    void TearDown() override {
        window_.reset();
        platform = nullptr;
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    bool StartXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              screen.c_str(), "-nolisten",  "tcp",      nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            why = "Xvfb is not installed";
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        close(fds[1]);
        // The server writes its display number once it accepts connections.
        pollfd p{fds[0], POLLIN, 0};
        char buf[16] = {};
        const bool ready = poll(&p, 1, 20000) > 0 && read(fds[0], buf, sizeof buf - 1) > 0;
        close(fds[0]);
        if (!ready) {
            why = "Xvfb did not start";
            return false;
        }
        setenv("DISPLAY", (":" + std::string(buf, strcspn(buf, "\n"))).c_str(), 1);
        return true;
    }

    void OpenWindow() {
        PlatformConfig config;
        config.width = width_;
        config.height = height_;
        config.vsync = false;
        config.resizable = false;
        window_ = SdlPlatform::Create(config);
        platform = window_.get();
    }

    int width_, height_;
    bool offscreenFallback_;
    pid_t pid_ = -1;
    std::unique_ptr<SdlPlatform> window_;
};

}  // namespace sortie::test
