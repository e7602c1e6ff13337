// The real play loop (SDL's offscreen video driver, drawn with GLES2 from Mesa, and its
// dummy sound driver) on a level 1 board, with every request that reaches the sound
// device counted where the device is asked (Mix_PlayChannel, wrapped here): the CPU
// opens and the board rests; the player's touch, handled at the virtual time of the
// CPU's frame, is heard on its own; the CPU's answer, which asks for its click five
// times in one frame, is heard once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <vector>

#include "board/Play_Scene.h"
#include "engine/director.h"
#include "engine/random.h"
#include "hosts/desktop/desktop.h"

namespace {

struct DeviceRequest {
    Mix_Chunk* chunk;
    double virtualTime;
};
std::vector<DeviceRequest> deviceRequests;

}  // namespace

// Every effect the desktop host plays goes through here on its way to SDL_mixer.
extern "C" int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    using Play = int (*)(int, Mix_Chunk*, int);
    static const auto real = reinterpret_cast<Play>(dlsym(RTLD_NEXT, "Mix_PlayChannel"));
    deviceRequests.push_back({chunk, engine::Director::instance().time()});
    return real(channel, chunk, loops);
}

namespace desktop_test {
namespace {

const engine::Vec2 kCell1{184, 312};  // design units
constexpr double kCpuDelay = 0.5;       // the CPU answers this long after a move
constexpr double kTimerMargin = 1e-6;   // a timer runs in the frame that reaches its time within this

// A touch of a design point, as the window's finger events (in shares of the window).
void pushTap(engine::Vec2 design) {
    const engine::GLView& view = *engine::Director::instance().getOpenGLView();
    engine::Vec2 at = view.designToView(design);
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = 1;
        event.tfinger.x = at.x / view.frameSize().width;
        event.tfinger.y = at.y / view.frameSize().height;
        SDL_PushEvent(&event);
    }
}

void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Drives the board from the play loop's presented frames, by virtual time and by
// what the device has been asked, never by real time.
class BoardDriver {
public:
    void afterPresent() {
        auto& director = engine::Director::instance();
        if (step_ == Step::Start) {
            // The board's mark style, the CPU's opening on cell 5; after cell 1, the
            // CPU's answer draws 5, 5, 5 and 1 (taken) before 9.
            engine::setRandomSource([this]() -> std::uint32_t {
                if (draws_.empty()) return 0;
                std::uint32_t value = draws_.front();
                draws_.pop_front();
                return value;
            });
            firstOnBoard_ = deviceRequests.size();
            director.replaceScene(Play_Scene::createScene(), 0);
            step_ = Step::CpuOpens;
        } else if (step_ == Step::CpuOpens && onBoard() == 1) {
            cpuOpening_ = deviceRequests.back();
            touchTime_ = director.time();
            pushTap(kCell1);
            step_ = Step::PlayerTouched;
        } else if (step_ == Step::PlayerTouched && director.time() >= touchTime_ + kCpuDelay - kTimerMargin) {
            drawsLeft_ = draws_.size();
            pushQuit();
            step_ = Step::Done;
        }
    }

    size_t onBoard() const { return deviceRequests.size() - firstOnBoard_; }
    const DeviceRequest& onBoard(size_t i) const { return deviceRequests[firstOnBoard_ + i]; }

    enum class Step { Start, CpuOpens, PlayerTouched, Done } step_ = Step::Start;
    std::deque<std::uint32_t> draws_{0, 4, 4, 4, 4, 0, 8};
    size_t firstOnBoard_ = 0, drawsLeft_ = 0;
    DeviceRequest cpuOpening_{};
    double touchTime_ = 0;
};

TEST(PlayLoopSound, ATouchAfterTheCpusMarkIsHeardAndStackedClicksPlayOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string store = testing::TempDir() + "play_loop_sound_" + std::to_string(getpid()) + ".txt";
    BoardDriver driver;
    desktop::PlayOptions options;
    options.storeFile = store;
    options.frames = 3000;  // a bound on a run gone wrong, far past what the board needs
    options.afterPresent = [&] { driver.afterPresent(); };
    // Only if the loop rests for good before the board is through (the test has failed).
    std::atomic<bool> over{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 1200 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!over) pushQuit();
    });
    int status = desktop::play(options);
    over = true;
    watchdog.join();
    std::remove(store.c_str());

    EXPECT_EQ(status, 0);
    ASSERT_EQ(driver.step_, BoardDriver::Step::Done) << "the board never got through its moves";
    EXPECT_EQ(driver.drawsLeft_, 0u) << "the CPU's answer did not draw five times";
    // The CPU's opening, the player's mark, the CPU's answer: one click each.
    ASSERT_EQ(driver.onBoard(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(driver.onBoard(i).chunk, driver.cpuOpening_.chunk) << i;
    // The touch was handled before another frame ran, at the virtual time of the last one
    // (the CPU's, unless the loop ran frames in a batch), as a touch during a rest is.
    EXPECT_EQ(driver.onBoard(1).virtualTime, driver.touchTime_);
    EXPECT_GE(driver.onBoard(2).virtualTime, driver.touchTime_ + kCpuDelay - kTimerMargin);
}

}  // namespace
}  // namespace desktop_test
