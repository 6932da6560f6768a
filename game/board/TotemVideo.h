#pragma once
// The videos of a called totem: four clips played one at a time (the
// appearance, a gesture, the waiting loop and the firing). A clip is either
// a real video (colour and alpha streams decoded by the engine's decoder
// threads) or, for headless runs, a stand-in of fixed frame rate and length
// that advances by its clock alone. Which one the totem manager gets is a
// process-wide choice: the game keeps the real videos; tests and the board
// simulator switch to the fixed clips.
//
// A clip that is missing or cannot be opened counts as ended (it will never
// give another frame), so a sequence never waits on it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/render/Matrix4.h"

class CTotemClip {
public:
    virtual ~CTotemClip() = default;
    // Restarts at frame 0 (reopening the streams of a real video).
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // The play clock advances by dt; the frame follows it.
    virtual void Advance(float dt) = 0;
    virtual int32_t Frame() = 0;
    // Not looping and at its end (a missing clip always is).
    virtual bool HasEnded() = 0;
    // The end mark: a marked clip counts as ended until it is played again.
    virtual void SetEndMark(bool ended) = 0;
    // Queues the current picture, tinted, with the world matrix.
    virtual void Draw(const kiln::Matrix4& world, uint32_t colour) = 0;

    bool loops = false;
};

// Makes the clip of the colour and alpha stream names.
using TotemClipFactory = std::unique_ptr<CTotemClip> (*)(const std::string& colour, const std::string& alpha,
                                                         bool loops);
// The real videos (the default).
std::unique_ptr<CTotemClip> makeVideoTotemClip(const std::string& colour, const std::string& alpha, bool loops);
void setTotemClipFactory(TotemClipFactory factory);
TotemClipFactory totemClipFactory();
// Headless runs: every clip lasts `seconds` at `framesPerSecond`.
void useFixedTotemClips(float framesPerSecond, float seconds);
void useVideoTotemClips();

class CTotemClipSequence {
public:
    CTotemClipSequence() = default;
    ~CTotemClipSequence();
    CTotemClipSequence(const CTotemClipSequence&) = delete;
    CTotemClipSequence& operator=(const CTotemClipSequence&) = delete;

    // Stops the current clip when playing; with clips: index 0, playing.
    void Start();
    // Plays the clip at the index from its first frame.
    void PlayAt(int32_t index);
    // The current clip advances by dt; a clip that does not loop and has
    // ended hands over to the next one; after the last, the sequence loops
    // or stops.
    void Update(float dt);
    void Stop();
    CTotemClip* Clip(int32_t index) const;
    CTotemClip* CurrentClip() const { return Clip(current); }

    std::vector<std::unique_ptr<CTotemClip>> clips;
    bool loop = false;
    int32_t current = 0;
    bool playing = false;
};
