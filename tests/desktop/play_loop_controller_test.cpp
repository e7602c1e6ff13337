// A game controller in the real play loop (SDL's offscreen video driver, its dummy sound
// driver): one plugged in while the game runs (SDL's virtual controller) is opened, and
// its B button on the main menu is the back key there, which closes the game with its
// counters saved, as the phone closes it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "hosts/desktop/desktop.h"

namespace desktop_test {
namespace {

// Drives the controller from the play loop's presented frames.
class ControllerDriver {
public:
    ~ControllerDriver() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
    void afterPresent() {
        ++frames;
        if (index_ < 0) {
            index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
            joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
            return;
        }
        if (!joystick_) return;
        // Once the play loop has opened it, B goes down and up, a frame each, until the
        // main menu listens and the game ends.
        if (!SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick_))) return;
        opened = true;
        down_ = !down_;
        SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_B, down_ ? 1 : 0);
        if (down_) ++presses;
    }

    bool opened = false;
    int presses = 0, frames = 0;

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    bool down_ = false;
};

TEST(PlayLoopController, BOnTheMainMenuOfAControllerPluggedInClosesTheGameSaved) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The offscreen window never has the keyboard's focus, and SDL keeps a controller's
    // events from a window without it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    std::string store = testing::TempDir() + "play_loop_controller_" + std::to_string(getpid()) + ".txt";
    std::remove(store.c_str());
    ControllerDriver driver;
    desktop::PlayOptions options;
    options.storeFile = store;
    options.frames = 3000;  // a bound on a run gone wrong, far past what the menu needs
    options.afterPresent = [&] { driver.afterPresent(); };
    // Only if the loop rests for good (the test has failed).
    std::atomic<bool> over{false}, watchdogQuit{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 1200 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (over) return;
        watchdogQuit = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    int status = desktop::play(options);
    over = true;
    watchdog.join();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(driver.opened) << "the play loop never opened the controller";
    EXPECT_GE(driver.presses, 1);
    EXPECT_FALSE(watchdogQuit) << "the game did not end on B";
    EXPECT_LT(driver.frames, options.frames) << "the game did not end on B";
    std::ifstream saved(store);
    std::ostringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("ONE_TIME_LOAD_KEY 1"), std::string::npos) << text.str();
    std::remove(store.c_str());
}

}  // namespace
}  // namespace desktop_test
