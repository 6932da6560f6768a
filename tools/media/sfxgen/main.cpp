// Writes the interface sounds into the working folder given as the argument:
// store/sfx/button.wav, store/sfx/achievement_unlock.wav and
// store/music/main_menu.ogg, the round's sounds under store/sfx, the
// round music under store/music and the films' soundtracks.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/media/sfxgen/AudioEncode.h"
#include "tools/media/sfxgen/FilmMusic.h"
#include "tools/media/sfxgen/GameSounds.h"
#include "tools/media/sfxgen/RoundMusic.h"
#include "tools/media/sfxgen/Synth.h"

// Stops at the first sound that fails, leaving the files already written in place. Returns 2 for a
// wrong argument count, 1 for a failed encode or write and 0 when everything is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen <working folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code error;
    // The overload taking an error code reports failure without throwing, and a folder that
    // already exists is no error, so the tool can run again over the same folder.
    std::filesystem::create_directories(root / "store/sfx", error);
    std::filesystem::create_directories(root / "store/music", error);
    std::filesystem::create_directories(root / "screens/move", error);

    // Synthesis and encoding must share this rate; a mismatch would shift the pitch and length of
    // every sound.
    constexpr int kRate = 44100;
    const std::string button = (root / "store/sfx/button.wav").string();
    if (!sfx::writeBytes(button, sfx::encodeWav16(sfx::toPcm16(sfx::makeButtonClick(kRate)), 1, kRate))) {
        std::fprintf(stderr, "sfxgen: can't write %s\n", button.c_str());
        return 1;
    }

    const std::string chime = (root / "store/sfx/achievement_unlock.wav").string();
    if (!sfx::writeBytes(chime, sfx::encodeWav16(sfx::toPcm16(sfx::makeUnlockChime(kRate)), 1, kRate))) {
        std::fprintf(stderr, "sfxgen: can't write %s\n", chime.c_str());
        return 1;
    }

    for (const sfx::GameSound& sound : sfx::makeGameSounds(kRate)) {
        // The sound's path has to be relative: joining an absolute one would discard the root.
        const std::string path = (root / sound.file).string();
        if (!sfx::writeBytes(path, sfx::encodeWav16(sfx::toPcm16(sound.samples), 1, kRate))) {
            std::fprintf(stderr, "sfxgen: can't write %s\n", path.c_str());
            return 1;
        }
    }

    std::vector<uint8_t> ogg;
    const std::string music = (root / "store/music/main_menu.ogg").string();
    // The short circuit skips the write when encoding fails, so one message covers both cases. The
    // channel count of 2 matches makeMenuMusic's interleaved stereo.
    if (!sfx::encodeOgg(sfx::makeMenuMusic(kRate), 2, kRate, 0.5f, ogg) || !sfx::writeBytes(music, ogg)) {
        std::fprintf(stderr, "sfxgen: can't write %s\n", music.c_str());
        return 1;
    }
    // All the round tracks are rendered before the first is encoded, and they stay in memory until
    // the loop ends.
    for (const sfx::RoundTrack& track : sfx::makeRoundMusic(kRate)) {
        const std::string path = (root / track.file).string();
        if (!sfx::encodeOgg(track.samples, 2, kRate, 0.4f, ogg) || !sfx::writeBytes(path, ogg)) {
            std::fprintf(stderr, "sfxgen: can't write %s\n", path.c_str());
            return 1;
        }
    }
    for (const sfx::FilmTrack& track : sfx::makeFilmMusic(kRate)) {
        const std::string path = (root / track.file).string();
        if (!sfx::encodeOgg(track.samples, 2, kRate, 0.4f, ogg) || !sfx::writeBytes(path, ogg)) {
            std::fprintf(stderr, "sfxgen: can't write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
