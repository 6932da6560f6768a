#pragma once
// Decoding ahead: the PNG pictures of the texture entries the loading queue
// reaches next are decoded on worker threads while the main thread loads the
// entry before them and draws its frame, so that a texture's own step finds
// its texels ready and only makes the texture. One resource is still loaded
// per step; what moves off the main thread is reading and decoding the file.
//
// Workers read the file and decode it, nothing else: they touch no resource,
// no device and no log. A picture they cannot read is taken as failed, and
// the step reads the file itself as it always did (with its error lines).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kiln/src/resource/Image.h"

namespace kiln {

// A PNG picture decoded into 32-bit texels 0xAARRGGBB, rows top-down and
// width * 4 bytes apart, as readPngTexels writes them.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    int format = kImageNone;
    std::vector<uint8_t> texels;

    // Hands the texels to `rowsFor` as readPngTexels would have written them:
    // asks for the rows once, then copies every row in. kStopped when it gave
    // no rows.
    PngTexelRead copyInto(const std::function<TexelRows(int width, int height, int format)>& rowsFor) const;
};

// Reads and decodes the PNG file at `path` (as it is on disk); null when it
// cannot be opened or decoded, or holds a grey picture (which has no texels).
std::shared_ptr<const DecodedPicture> decodePngFile(const std::string& path);

class DecodeAhead {
public:
    // Pictures started and not yet taken at most; a start beyond them drops
    // the oldest (a queue that changed its course may never take it).
    static constexpr size_t kMaxPending = 4;

    // `workers` threads (at least one), started on the first start().
    explicit DecodeAhead(unsigned workers);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // The one the texture entries use: a worker for each core but the main
    // thread's, from one to three.
    static DecodeAhead& shared();

    // Starts decoding the file `path` under the name `key`, unless that key is
    // pending already. False when it did not start.
    bool start(const std::string& key, const std::string& path);
    // The picture started under `key`, waited for, and forgotten; null when
    // none was started or it could not be decoded.
    std::shared_ptr<const DecodedPicture> take(const std::string& key);
    bool pending(const std::string& key) const;
    size_t pendingCount() const;
    // Forgets every picture not taken: those not begun are dropped, running
    // decodes finish unseen.
    void clear();

private:
    using Result = std::shared_ptr<const DecodedPicture>;
    void work();
    // Drops a pending key (the mutex held). A job not begun still runs; its
    // picture goes unseen.
    void forget(const std::string& key);

    const unsigned workerCount_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<Result()>> jobs_;
    std::map<std::string, std::shared_future<Result>> pending_;
    std::deque<std::string> startOrder_;  // the pending keys, oldest first
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace kiln
