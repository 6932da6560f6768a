/*
 * Worker threads take jobs from a queue, each reading one PNG file into memory and decoding it to
 * texels, and hand the result back through a shared future. start() files that future in pending_
 * under its key and queues the job; take() removes the entry and waits on the future. One mutex
 * guards the queue, the pending map and its order, and is released before a picture is decoded or
 * waited for.
 */
#include "kiln/src/resource/DecodeAhead.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kiln {

PngTexelRead DecodedPicture::copyInto(const std::function<TexelRows(int, int, int)>& rowsFor) const {
    const TexelRows rows = rowsFor(width, height, format);
    if (!rows.top) return PngTexelRead::kStopped;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Rows go one at a time because the target's pitch may differ from width * 4: with width 3 and
    // pitch 16, row 2 moves 12 bytes from offset 24 to offset 32.
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.top + static_cast<size_t>(y) * rows.pitch, texels.data() + static_cast<size_t>(y) * rowBytes,
                    rowBytes);
    return PngTexelRead::kDone;
}

std::shared_ptr<const DecodedPicture> decodePngFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return nullptr;
    ImageInput input(bytes.data(), bytes.size());
    auto picture = std::make_shared<DecodedPicture>();
    const PngTexelRead read = readPngTexelsQuietly(input, [&picture](int w, int h, int format) -> TexelRows {
        // No rows makes the read stop, so a grey picture ends as null below.
        if (format != kImageRgb && format != kImageRgba) return {};
        picture->width = w;
        picture->height = h;
        picture->format = format;
        picture->texels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        return {picture->texels.data(), static_cast<size_t>(w) * 4};
    });
    if (read != PngTexelRead::kDone) return nullptr;
    return picture;
}

DecodeAhead::DecodeAhead(unsigned workers) : workerCount_(std::max(1u, workers)) {}

DecodeAhead::~DecodeAhead() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
        jobs_.clear();
        pending_.clear();
    }
    wake_.notify_all();
    // A decode under way runs to its end before its worker sees stopping_ and can be joined.
    for (std::thread& worker : workers_) worker.join();
}

DecodeAhead& DecodeAhead::shared() {
    // An unknown core count is reported as 0 and gives 2 - 1 = 1 worker; 8 cores give 4 - 1 = 3.
    static DecodeAhead instance(std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1);
    return instance;
}

bool DecodeAhead::start(const std::string& key, const std::string& path) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (stopping_ || pending_.count(key)) return false;
        while (pending_.size() >= kMaxPending) {
            // A copy, because forget() erases the very string in startOrder_ that a reference
            // would name.
            const std::string oldest = startOrder_.front();
            forget(oldest);
        }
        std::packaged_task<Result()> job([path] { return decodePngFile(path); });
        // The future has to be taken before the job is moved into the queue.
        pending_.emplace(key, job.get_future().share());
        startOrder_.push_back(key);
        jobs_.push_back(std::move(job));
        while (workers_.size() < workerCount_) workers_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
    return true;
}

std::shared_ptr<const DecodedPicture> DecodeAhead::take(const std::string& key) {
    std::shared_future<Result> result;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        const auto found = pending_.find(key);
        if (found == pending_.end()) return nullptr;
        result = std::move(found->second);
        forget(key);
    }
    return result.get();
}

bool DecodeAhead::pending(const std::string& key) const {
    std::lock_guard<std::mutex> hold(mutex_);
    return pending_.count(key) != 0;
}

size_t DecodeAhead::pendingCount() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return pending_.size();
}

void DecodeAhead::clear() {
    std::lock_guard<std::mutex> hold(mutex_);
    jobs_.clear();
    pending_.clear();
    startOrder_.clear();
}

void DecodeAhead::forget(const std::string& key) {
    pending_.erase(key);
    // The key must be pending: pending_ and startOrder_ hold the same keys, so the search finds
    // it.
    startOrder_.erase(std::find(startOrder_.begin(), startOrder_.end(), key));
}

void DecodeAhead::work() {
    for (;;) {
        std::packaged_task<Result()> job;
        {
            std::unique_lock<std::mutex> hold(mutex_);
            wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace kiln
