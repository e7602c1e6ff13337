// The engine's audio player on Web Audio. Every sound is decoded up front (decode()
// for each, before the first scene). Music is one looping source; effects are one
// source each, with pitch (playback rate), pan and gain. Pausing stops the sources
// and remembers where they were; resuming starts them again from there.
//
// Browsers keep an audio context suspended until the page gets a gesture: the first
// touch, click or key resumes it, and sources started before then begin at that
// moment, so nothing the game asked for is lost (the music starts then).
// Without Web Audio the player says so once in the log and stays silent.
//
// The page sees: window.noughts.audioLog (every source started: kind, file, the audio
// context's time, and frame: the game's virtual time when it was asked for),
// audioState() and musicPlaying(); with an analyser (test builds), audioRms().
#pragma once

#include <string>

#include "engine/audio.h"

namespace web {

class WebAudio final : public engine::AudioPlayer {
public:
    // analyser: route everything through an AnalyserNode the page can measure.
    explicit WebAudio(bool analyser);

    bool available() const { return available_; }
    // Starts decoding a sound file's bytes; the page waits for all of them before the game starts.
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
