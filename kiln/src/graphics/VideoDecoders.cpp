/*
 * Feeds queued videos to a pool of worker threads and loads finished frames into textures. A
 * video's lock passes from takeNextForDecoding to the worker loop, which runs one decodeStep under
 * it and then unlocks. The queue and the thread list each have their own mutex, so queue calls
 * don't wait for a start or a join. Taking a video removes it from the queue, so it must be
 * enqueued again for each further step.
 */
#include "kiln/src/graphics/VideoDecoders.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/render/DirectX9Texture.h"

namespace kiln {

namespace {

// Kept for the life of the process (never destroyed), so that no exit path
// runs a destructor under a decoder thread; stopVideoDecoders joins them.
struct DecoderState {
    std::mutex queueLock;
    std::vector<WebMVideo*> queue;  // not owned
    std::mutex threadsLock;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
};

DecoderState& state() {
    static DecoderState* const shared = new DecoderState;
    return *shared;
}

// The caller holds queueLock; std::mutex isn't recursive, so this helper must not lock it again.
void removeLocked(WebMVideo* video) {
    std::vector<WebMVideo*>& queue = state().queue;
    queue.erase(std::remove(queue.begin(), queue.end(), video), queue.end());
}

void videoDecoderLoop() {
    while (!state().stopping.load(std::memory_order_relaxed)) {
        WebMVideo* video = takeNextForDecoding();
        if (!video) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        video->decodeStep();
        // Gives back the lock that takeNextForDecoding took with try_lock; otherwise the next draw
        // of this video would block.
        video->videoLock().unlock();
    }
}

}  // namespace

void enqueueForDecoding(WebMVideo* video) {
    std::lock_guard<std::mutex> guard(state().queueLock);
    removeLocked(video);
    state().queue.push_back(video);
}

WebMVideo* takeNextForDecoding() {
    std::lock_guard<std::mutex> guard(state().queueLock);
    if (state().queue.empty()) return nullptr;
    WebMVideo* first = state().queue.front();
    // Waiting here could deadlock: draw holds the video's lock while it asks for the queue lock
    // held here.
    if (!first->videoLock().try_lock()) return nullptr;
    state().queue.erase(state().queue.begin());
    return first;
}

void removeFromDecoding(WebMVideo* video) {
    std::lock_guard<std::mutex> guard(state().queueLock);
    removeLocked(video);
}

void clearDecodingQueue() {
    std::lock_guard<std::mutex> guard(state().queueLock);
    state().queue.clear();
}

size_t decodingQueueSize() {
    std::lock_guard<std::mutex> guard(state().queueLock);
    return state().queue.size();
}

void startVideoDecoders() {
    std::lock_guard<std::mutex> guard(state().threadsLock);
    if (!state().threads.empty()) return;
    state().stopping = false;
    for (int i = 0; i < kVideoDecoderThreads; ++i) state().threads.emplace_back(videoDecoderLoop);
}

void stopVideoDecoders() {
    std::lock_guard<std::mutex> guard(state().threadsLock);
    state().stopping = true;
    // The worker loop doesn't take threadsLock, so joining while holding it can't deadlock.
    for (std::thread& thread : state().threads) thread.join();
    state().threads.clear();
    // Reset only after the joins: a worker that read false again would keep looping and its join
    // would not return.
    state().stopping = false;
    clearDecodingQueue();
}

bool videoDecodersRunning() {
    std::lock_guard<std::mutex> guard(state().threadsLock);
    return !state().threads.empty();
}

bool uploadVideoFrame(Texture*& texture, const std::function<Texture*()>& makeTexture, int width, int height,
                      const unsigned char* colorPixels, const unsigned char* alphaPixels) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!texture) texture = makeTexture();
        if (!texture) return false;
        const bool loaded =
            alphaPixels ? texture->LoadTexture2D(width, height, kRawRgb, colorPixels, kAlphaFromPixels, alphaPixels)
                        : texture->LoadTexture2D(width, height, kRawRgb, colorPixels, 32, nullptr);
        if (loaded) return true;
        // The null makes the second attempt create a new texture, and after that attempt leaves
        // the caller no dangling pointer.
        delete texture;
        texture = nullptr;
    }
    return false;
}

}  // namespace kiln
