#include "hosts/web/web_audio.h"

#include <emscripten.h>

#include "engine/director.h"
#include "engine/log.h"

namespace web {
namespace {

// The player's state lives in Module.webAudio. The audio context is made at the
// first touch, click or key (made any earlier, a browser keeps it suspended until
// then anyway, and making one holds the page for a long moment); the sounds are
// decoded without it, by an offline context. A sound asked for before its file is
// decoded or before the context is there waits, and starts once both are: so the
// music the menu starts at once is not lost. Sources are started through one function
// that logs them; a paused source is stopped and remembered by its offset. Everything
// goes out through one limiter.
EM_JS(int, audio_open, (int withAnalyser), {
    const Context = window.AudioContext || window.webkitAudioContext;
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    const game = window.noughts;
    const audio = Module.webAudio = {context: null, buffers: new Map(), music: null, effects: new Map(), nextId: 1, frame: 0,
                                     waiting: new Set(), failed: new Set()};
    game.audioState = () => audio.context ? audio.context.state : (audio.decoder ? "suspended" : "unavailable");
    game.musicPlaying = () => !!(audio.music && audio.music.source);
    if (!Context || !Offline) return 0;
    audio.decoder = new Offline(1, 1, 44100);

    // The mix's limiter, where sounds stack: the platform's compressor at its hardest
    // (a ratio of 20 above -4 dBFS, no knee, its own 6 ms look-ahead), then a gain
    // that takes back the make-up gain it gives the whole mix (the 0.6th power of
    // its curve's gain at full scale), so that a mix under the threshold plays as it is.
    audio.limiter = (context) => {
        const compressor = context.createDynamicsCompressor();
        const threshold = -4, ratio = 20;
        compressor.threshold.value = threshold;
        compressor.knee.value = 0;
        compressor.ratio.value = ratio;
        compressor.attack.value = 0.001;
        compressor.release.value = 0.1;
        const level = context.createGain();
        level.gain.value = Math.pow(10, 0.6 * threshold * (1 - 1 / ratio) / 20);
        compressor.connect(level);
        return {input: compressor, output: level};
    };
    // The worst case of sounds that stack, rendered offline through the limiter, for the
    // page's tests as window.noughts.pause() is: the files started so that their largest
    // samples fall together. The loudest sample of the plain sum and of the limited mix.
    const decoded = (file) => audio.buffers.get(Array.from(audio.buffers.keys()).find((name) => name.endsWith(file)));
    game.soundsDecoded = (files) => files.every((file) => decoded(file));
    game.renderStacked = async (files) => {
        const buffers = files.map(decoded);
        const peakAt = (samples) => samples.reduce((best, value, i) => (value > samples[best] ? i : best), 0);
        const peaks = buffers.map((buffer) => peakAt(buffer.getChannelData(0)));
        const latest = peaks.reduce((most, at) => Math.max(most, at), 0);
        const starts = peaks.map((at) => latest - at);
        const length = buffers.reduce((most, buffer, i) => Math.max(most, starts[i] + buffer.length), 0);
        const sum = new Float32Array(length);
        buffers.forEach((buffer, i) => buffer.getChannelData(0).forEach((value, k) => { sum[starts[i] + k] += value; }));
        const offline = new Offline(1, length, 44100);
        const limiter = audio.limiter(offline);
        limiter.output.connect(offline.destination);
        buffers.forEach((buffer, i) => {
            const source = offline.createBufferSource();
            source.buffer = buffer;
            source.connect(limiter.input);
            source.start(starts[i] / 44100);
        });
        const mixed = (await offline.startRendering()).getChannelData(0);
        const loudest = (samples) => samples.reduce((most, value) => Math.max(most, Math.abs(value)), 0);
        return {sum: loudest(sum), limited: loudest(mixed)};
    };

    const makeContext = () => {
        const context = audio.context = new Context();
        audio.output = context.createGain();
        const limiter = audio.limiter(context);
        audio.output.connect(limiter.input);
        if (withAnalyser) {
            const analyser = context.createAnalyser();
            analyser.fftSize = 2048;
            limiter.output.connect(analyser);
            analyser.connect(context.destination);
            const samples = new Float32Array(analyser.fftSize);
            game.audioRms = () => {
                analyser.getFloatTimeDomainData(samples);
                let sum = 0;
                for (const s of samples) sum += s * s;
                return Math.sqrt(sum / samples.length);
            };
        } else {
            limiter.output.connect(context.destination);
        }
        // WebKit's "interrupted" (a call, another app's sound) ends in "suspended": the
        // context is resumed then, as a foreground step would, unless the page is hidden.
        context.addEventListener("statechange", () => {
            if (context.state === "interrupted") audio.interrupted = true;
            else if (context.state === "running") audio.interrupted = false;
            else if (audio.interrupted && document.visibilityState === "visible") audio.wake();
        });
        audio.startWaiting();
    };
    // A context that is not running is asked to run again (it stays suspended until
    // the page has had a gesture).
    audio.wake = () => {
        const context = audio.context;
        if (context && (context.state === "suspended" || context.state === "interrupted")) context.resume().catch(() => {});
    };
    const gestures = ["mousedown", "touchend", "keydown", "pointerup"];
    const unlock = () => {
        if (audio.context) {
            audio.wake();
            return;
        }
        try {
            makeContext();
        } catch (error) {
            console.log("W/audio: no audio context (" + error.message + "): playing silently");
            for (const type of gestures) window.removeEventListener(type, unlock, true);
        }
    };
    for (const type of gestures) window.addEventListener(type, unlock, true);

    // The nodes a sound goes through to the output: music straight, an effect through
    // its own pan and gain.
    const inputFor = (sound) => {
        const context = audio.context;
        if (sound.kind === "music") return audio.output;
        const volume = context.createGain();
        volume.gain.value = sound.gain;
        volume.connect(audio.output);
        if (sound.pan === 0 || !context.createStereoPanner) return volume;
        const panner = context.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, sound.pan));
        panner.connect(volume);
        return panner;
    };
    // Starts a remembered sound (music or effect) at its offset, or keeps it waiting
    // for its file or for the context.
    audio.start = (sound) => {
        const buffer = audio.buffers.get(sound.file);
        if (!buffer || !audio.context) {
            audio.waiting.add(sound);
            return;
        }
        audio.waiting.delete(sound);
        const context = audio.context;
        sound.input = sound.input || inputFor(sound);
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = sound.loop;
        source.playbackRate.value = sound.rate;
        source.connect(sound.input);
        const offset = sound.loop ? sound.offset % buffer.duration : sound.offset;
        source.start(0, offset);
        sound.source = source;
        sound.startedAt = context.currentTime - offset / sound.rate;
        source.onended = () => { if (sound.source === source) sound.source = null; if (sound.ended) sound.ended(); };
        game.audioLog.push({kind: sound.kind, file: sound.file, time: context.currentTime, frame: sound.frame});
    };
    audio.startWaiting = () => {
        for (const sound of Array.from(audio.waiting)) audio.start(sound);
    };
    // Stops a sound (playing or waiting) and remembers where it was.
    audio.stop = (sound) => {
        if (audio.waiting.delete(sound)) return true;
        if (!sound.source) return false;
        sound.offset = (audio.context.currentTime - sound.startedAt) * sound.rate;
        const source = sound.source;
        sound.source = null;
        source.onended = null;
        source.stop();
        return true;
    };
    // A sound whose file could not be decoded is not played (said once).
    audio.sound = (kind, file, loop, rate, settings) => {
        if (audio.failed.has(file)) return null;
        return Object.assign({kind, file, loop: !!loop, rate, offset: 0, source: null, startedAt: 0, paused: false,
                              frame: audio.frame}, settings);
    };
    return 1;
});

// Decodes one sound file; whatever waits for it starts once it is decoded.
EM_JS(void, audio_decode, (const char* file, const char* bytes, int length), {
    const audio = Module.webAudio;
    const name = UTF8ToString(file);
    const copy = HEAPU8.slice(bytes, bytes + length).buffer;  // decoding detaches its buffer
    audio.decoder.decodeAudioData(copy, (buffer) => {
        audio.buffers.set(name, buffer);
        audio.startWaiting();
    }, () => {
        console.log("W/audio: cannot decode " + name + ": not played");
        audio.failed.add(name);
        for (const sound of Array.from(audio.waiting)) {
            if (sound.file === name) audio.waiting.delete(sound);
        }
    });
});

// Each request carries the game's virtual time: the frame it was asked in.
EM_JS(void, audio_play_music, (const char* file, int loop, double frame), {
    const audio = Module.webAudio;
    audio.frame = frame;
    if (audio.music) audio.stop(audio.music);
    audio.music = audio.sound("music", UTF8ToString(file), loop, 1, {});
    if (audio.music) audio.start(audio.music);
});

EM_JS(void, audio_pause_music, (), {
    const music = Module.webAudio.music;
    if (music && Module.webAudio.stop(music)) music.paused = true;
});

EM_JS(void, audio_resume_music, (double frame), {
    const music = Module.webAudio.music;
    Module.webAudio.frame = frame;
    if (Module.webAudio.wake) Module.webAudio.wake();
    if (!music || !music.paused) return;
    music.paused = false;
    music.frame = frame;
    Module.webAudio.start(music);
});

EM_JS(int, audio_play_effect, (const char* file, int loop, float pitch, float pan, float gain, double frame), {
    const audio = Module.webAudio;
    audio.frame = frame;
    const effect = audio.sound("effect", UTF8ToString(file), loop, pitch > 0 ? pitch : 1, {pan, gain});
    if (!effect) return 0;
    const id = audio.nextId++;
    effect.ended = () => audio.effects.delete(id);
    audio.effects.set(id, effect);
    audio.start(effect);
    return id;
});

EM_JS(void, audio_pause_effects, (), {
    const audio = Module.webAudio;
    for (const effect of audio.effects.values()) {
        if (audio.stop(effect)) effect.paused = true;
    }
});

EM_JS(void, audio_resume_effects, (double frame), {
    const audio = Module.webAudio;
    audio.frame = frame;
    if (audio.wake) audio.wake();
    for (const id of Array.from(audio.effects.keys())) {  // (the minifier cannot take destructuring here)
        const effect = audio.effects.get(id);
        if (!effect.paused) continue;
        effect.paused = false;
        const buffer = audio.buffers.get(effect.file);
        effect.frame = frame;
        if (effect.loop || !buffer || effect.offset < buffer.duration) audio.start(effect);
        else audio.effects.delete(id);
    }
});

double frameTime() { return engine::Director::instance().time(); }

}  // namespace

WebAudio::WebAudio(bool analyser) : available_(audio_open(analyser ? 1 : 0) != 0) {
    if (!available_) engine::logPrint(engine::LogPriority::Warn, "audio", "no Web Audio in this browser: playing silently");
}

void WebAudio::decode(const std::string& file, const std::string& bytes) {
    if (available_) audio_decode(file.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void WebAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (available_) audio_play_music(file.c_str(), loop ? 1 : 0, frameTime());
}

void WebAudio::pauseBackgroundMusic() {
    if (available_) audio_pause_music();
}

void WebAudio::resumeBackgroundMusic() {
    if (available_) audio_resume_music(frameTime());
}

unsigned WebAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!available_) return 0;
    return static_cast<unsigned>(audio_play_effect(file.c_str(), loop ? 1 : 0, pitch, pan, gain, frameTime()));
}

void WebAudio::pauseAllEffects() {
    if (available_) audio_pause_effects();
}

void WebAudio::resumeAllEffects() {
    if (available_) audio_resume_effects(frameTime());
}

}  // namespace web
