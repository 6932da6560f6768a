#pragma once
// The decoder queue and the six decoder threads shared by every video.
//
// Every draw of a video files it at the end of the queue (once). Each thread
// looks only at the first queued video: when that video's lock can be taken
// without waiting, the video leaves the queue and gets one decode step;
// otherwise (or with the queue empty) the thread sleeps 1 ms.
//
// Lock order: a video's lock, then the queue lock. The threads hold the
// queue lock only while they try a video's lock, so the orders never meet.

#include <cstddef>
#include <functional>

namespace kiln {

class Texture;
class WebMVideo;

constexpr int kVideoDecoderThreads = 6;

// Starts the six threads (once; later calls do nothing until a stop).
void startVideoDecoders();
// Stops the threads and joins them (shutdown; before static destructors).
// Safe without a start. The queue is emptied.
void stopVideoDecoders();
bool videoDecodersRunning();

// Puts the video at the end of the queue (any earlier entry of it is removed).
void enqueueForDecoding(WebMVideo* video);
// The first queued video with its lock held, taken off the queue; null when
// the queue is empty or that video's lock is busy.
WebMVideo* takeNextForDecoding();
void removeFromDecoding(WebMVideo* video);
// Empties the queue: the screens that asked for the queued frames are gone.
void clearDecodingQueue();
size_t decodingQueueSize();

// Loads the converted frame into `texture` (made with `makeTexture` when
// null). A failed load is tried once more on a new texture; when that fails
// too the texture is deleted (null) and false answered.
bool uploadVideoFrame(Texture*& texture, const std::function<Texture*()>& makeTexture, int width, int height,
                      const unsigned char* colorPixels, const unsigned char* alphaPixels);

}  // namespace kiln
