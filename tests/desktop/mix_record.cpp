// Records the worst case of sounds that stack from the desktop's real mixer:
//   mix_record RESOURCES OUT.raw
// starts the music, a mark's click and the round end's fanfare and shimmer at once on
// SDL's disk audio driver, and ends once every effect has played. OUT.raw holds the
// mix as the sound device gets it: 32-bit float stereo frames at 44.1 kHz.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "engine/resources.h"
#include "hosts/desktop/mixer_audio.h"
#include "hosts/posix/asset_folder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mix_record RESOURCES OUT.raw\n");
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", argv[2], 1);
    engine::setAssetReader(posix::openAssetFolder(argv[1]));
    engine::setLogSink([](engine::LogPriority, std::string_view tag, std::string_view message) {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(), static_cast<int>(message.size()),
                     message.data());
    });
    int status = 1;
    {
        desktop::MixerAudio audio;
        const char* effects[] = {"Click_3.mp3", "Dress_Sound.mp3", "magic_effect.mp3"};
        bool loaded = audio.hasDevice();
        for (const char* effect : effects) loaded = loaded && audio.chunk(effect);
        if (loaded) {
            audio.playBackgroundMusic("BG.mp3", true);
            for (const char* effect : effects) audio.playEffect(effect, false, 1, 0, 1);
            while (Mix_Playing(-1) > 0) SDL_Delay(10);  // the disk driver writes in real time
            status = 0;
        }
    }
    engine::setAssetReader(nullptr);
    return status;
}
