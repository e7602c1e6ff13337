// The headless host: runs the game on a virtual clock with no window and no sound
// device, and records everything the game asks of the platform as trace lines
// "T KIND ..." (T: virtual seconds, three decimals; with exactNumbers every float in
// hexadecimal floating notation, so traces compare bit for bit across processors).
//
//   headless::HeadlessHost host({.screen = {1080, 1920}});
//   host.queueRandom({3, 7});
//   host.start();                    // start entry and start step at time 0
//   host.advance(1.0);               // sixty frames of the 1/60 s interval
//   host.tapDesign({384, 512});      // a tap on the board's middle cell
//   host.advance(0.5);
//   EXPECT_TRUE(host.traced("effect Click_3.mp3"));
//
// Trace kinds: log P TAG MESSAGE; music play FILE loop|once; music pause; music resume;
// effect FILE; effects pause; effects resume; scene NAME; scene NAME fade S;
// set KEY VALUE; flush; jni CLASS METHOD SIGNATURE found|missing; quit (the game asks
// to leave; the replay goes on); and after dump():
// sprite FILE X Y SX SY ROTATION OPACITY; label "TEXT" X Y; particles FILE X Y;
// after dumpStore(): stored KEY VALUE.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/event.h"
#include "engine/geometry.h"
#include "engine/log.h"

namespace headless {

struct Options {
    engine::Size screen{768, 1024};  // device pixels
    std::string storeFile;           // empty: the store lives in memory only
    std::string resourceRoot;        // empty: the root the program already set
    // Where audio requests go after they are traced (a real device, say); may be null.
    std::shared_ptr<engine::AudioPlayer> audioOut;
    // Called after every frame (a window host draws here); may be empty.
    std::function<void()> afterFrame;
    // Called for every trace line as it is made; may be empty.
    std::function<void(const std::string&)> onTrace;
    // Called for every log entry besides its trace line (to show warnings, say); may be empty.
    std::function<void(engine::LogPriority, std::string_view tag, std::string_view message)> onLog;
    // Whether trace() keeps every line (a long replay that only prints them keeps none).
    bool keepTrace = true;
    // Every float in the trace (times, positions, scales, rotations, fades, and the
    // numbers in the game's log lines) in hexadecimal floating notation, exactly.
    bool exactNumbers = false;
};

class HeadlessHost {
public:
    explicit HeadlessHost(Options options = {});
    ~HeadlessHost();  // ends the scenes and restores the engine's defaults
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Runs the start entry and the application's start step at virtual time 0.
    bool start();

    // Advances virtual time by whole frames of the director's frame interval (none run
    // while in the background).
    void advance(double seconds);
    void frame();

    // Input in view pixels (origin top left); a tap begins and ends in one frame.
    void tap(engine::Vec2 view);
    void down(engine::Vec2 view);
    void move(engine::Vec2 view);
    void up(engine::Vec2 view);
    // A tap at a design point (origin bottom left).
    void tapDesign(engine::Vec2 design);
    engine::Vec2 designToView(engine::Vec2 design) const;
    void key(engine::KeyCode code);  // pressed and released

    void background();
    void foreground();
    bool inBackground() const { return lifecycle_.inBackground(); }

    // Raw values for the game's random draws; when empty a fixed-seed generator answers.
    void queueRandom(std::initializer_list<std::uint32_t> values);
    void queueRandom(const std::vector<std::uint32_t>& values);

    // Appends the running scene's visible nodes and the store's contents to the trace.
    void dump();
    void dumpStore();

    double time() const;
    const std::vector<std::string>& trace() const { return trace_; }
    void clearTrace() { trace_.clear(); }
    // Trace lines with the time stripped, e.g. "effect Click_3.mp3".
    std::vector<std::string> events() const;
    // Whether some event line equals the text, or starts with it when prefix is true.
    bool traced(std::string_view event, bool prefix = false) const;
    size_t countTraced(std::string_view event, bool prefix = false) const;

    // Writes a trace line at the current virtual time.
    void record(const std::string& event);
    // A number for the trace: with the given decimals, or exactly (exactNumbers).
    std::string number(double value, int decimals) const;

private:
    Options options_;
    std::vector<std::string> trace_;
    std::deque<std::uint32_t> randomQueue_;
    std::mt19937 fallbackRandom_{12345u};  // answers when the queue is empty: every run is the same
    double virtualTime_ = 0;
    engine::AppLifecycle lifecycle_;
    int nextTouchId_ = 1;
};

}  // namespace headless
