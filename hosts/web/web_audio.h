// The engine's audio player on Web Audio. The sounds are decoded by the browser in
// the background (decode() for each, after the first frame). Music is one looping
// source; effects are one source each, with pitch (playback rate), pan and gain.
// Pausing stops the sources and remembers where they were; resuming starts them
// again from there.
//
// Browsers let sound out only after the page gets a gesture: the audio context is
// made at the first touch, click or key. A sound asked for before then, or before its
// file is decoded, starts once both are, so nothing the game asked for is lost (the
// music starts then). Without Web Audio the player says so once in the log and stays
// silent.
//
// The page sees: window.noughts.audioLog (every source started: kind, file, the audio
// context's time, and frame: the game's virtual time when it was asked for),
// audioState() ("suspended" until the context is made) and musicPlaying(); with an
// analyser (test builds), audioRms().
#pragma once

#include <string>

#include "engine/audio.h"

namespace web {

class WebAudio final : public engine::AudioPlayer {
public:
    // analyser: route everything through an AnalyserNode the page can measure.
    explicit WebAudio(bool analyser);

    bool available() const { return available_; }
    // Starts decoding a sound file's bytes; what waits for the sound starts once it is decoded.
    void decode(const std::string& file, const std::string& bytes);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

private:
    bool available_ = false;
};

}  // namespace web
