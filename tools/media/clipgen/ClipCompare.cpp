// clipcompare [--min-psnr DB] <reference folder> <folder>
//
// Checks that two working folders hold the same videos: the same .mkv files
// under effects/video, screens and gamefield, each with the same width,
// height, frame count and frame rate, and decoded frames close to each
// other: the PSNR of all the file's decoded picture samples (Y, U and V,
// the mean squared error over every frame) at least DB decibels (40 unless
// told; infinite when the frames are identical). Prints one line a file and
// a summary; exits 1 on any difference, 2 on bad arguments.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Collects the relative names of the videos under both roots, merges them into one sorted set and
// decodes every name found on both sides with a pair of Readers stepped in lockstep. Each pair of
// frames goes through addError, whose sums psnrOf turns into decibels. compare weighs that figure
// against the collected reasons and returns a Verdict, which main tallies into the exit code. A
// Reader has to pass ok() before its other methods are called, because they use the decoder and
// stream without checking them.
const char* const kFolders[] = {"effects/video", "screens", "gamefield"};

// The .mkv files under the video folders of `root`, as paths relative to it.
std::set<std::string> videosIn(const fs::path& root) {
    // Names are kept relative and with forward slashes, so the same video gives the same key under
    // either root and the two sets can be matched by name.
    std::set<std::string> out;
    for (const char* folder : kFolders) {
        std::error_code error;
        const fs::path base = root / folder;
        // A folder that is absent adds no names and is no error here. If only one root has it, its
        // videos show up in main as present on one side.
        if (!fs::is_directory(base, error)) continue;
        for (fs::recursive_directory_iterator it(base, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error) && it->path().extension() == ".mkv")
                out.insert(it->path().lexically_relative(root).generic_string());
    }
    return out;
}

// A video file's first video stream, decoded frame by frame.
class Reader {
public:
    // Each failed step returns early with ok_ still false, and the destructor releases whatever
    // had been allocated by then.
    explicit Reader(const std::string& path) {
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) {
            format_ = nullptr;
            return;
        }
        if (avformat_find_stream_info(format_, nullptr) < 0) return;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream_ < 0) return;
        const AVCodecParameters* par = format_->streams[stream_]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        decoder_ = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!decoder_ || avcodec_parameters_to_context(decoder_, par) < 0) return;
        // Has to be set before avcodec_open2, which sets up the decoder's threading.
        decoder_->thread_count = 1;
        if (avcodec_open2(decoder_, codec, nullptr) < 0) return;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        ok_ = packet_ && frame_;
    }
    // These FFmpeg calls accept null pointers, so a Reader that stopped halfway through its
    // constructor is released the same way as a complete one.
    ~Reader() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&decoder_);
        avformat_close_input(&format_);
    }
    // A copy would hold the same raw pointers and free them a second time.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool ok() const { return ok_; }
    int width() const { return decoder_->width; }
    int height() const { return decoder_->height; }
    AVRational frameRate() const { return av_guess_frame_rate(format_, format_->streams[stream_], nullptr); }

    // The next decoded frame, or null at the end (or on a broken stream:
    // `broken()` tells).
    const AVFrame* next() {
        // Asks the decoder for a frame first and feeds it a packet only when it wants more input,
        // since one packet may yield no frame or several. The returned frame is the Reader's own
        // and is overwritten by the following call.
        for (;;) {
            const int got = avcodec_receive_frame(decoder_, frame_);
            if (got == 0) return frame_;
            if (got == AVERROR_EOF) return nullptr;
            if (got != AVERROR(EAGAIN)) return fail();
            if (draining_) return nullptr;
            const int read = av_read_frame(format_, packet_);
            if (read == AVERROR_EOF) {
                // A null packet puts the decoder into draining, which releases the frames it still
                // holds back for reordering. Without it the last frames would be missing from the
                // count.
                draining_ = true;
                if (avcodec_send_packet(decoder_, nullptr) < 0) return fail();
                continue;
            }
            if (read < 0) return fail();
            const bool mine = packet_->stream_index == stream_;
            const int sent = mine ? avcodec_send_packet(decoder_, packet_) : 0;
            // Packets of other streams are skipped but still have to be released. The send result
            // is kept in a variable so that the release also happens before a failure returns.
            av_packet_unref(packet_);
            if (sent < 0) return fail();
        }
    }
    bool broken() const { return broken_; }

private:
    // Returns null so that next() can pass it straight on; the flag is what tells a failure from a
    // normal end.
    const AVFrame* fail() {
        broken_ = true;
        return nullptr;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    bool ok_ = false, draining_ = false, broken_ = false;
};

// The squared error and sample count of two frames' planes; false when
// their formats or sizes differ.
bool addError(const AVFrame* a, const AVFrame* b, double& squared, double& samples) {
    // Checked for every pair, because the loops below index both frames with the sizes of the
    // first.
    if (a->format != b->format || a->width != b->width || a->height != b->height) return false;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a->format));
    if (!desc || (desc->flags & AV_PIX_FMT_FLAG_PLANAR) == 0 || desc->comp[0].depth != 8) return false;
    for (int plane = 0; plane < desc->nb_components; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        // Rounds up, so an odd width keeps its last chroma column: width 5 with a shift of 1 gives
        // 3 samples, not 2.
        const int w = chroma ? AV_CEIL_RSHIFT(a->width, desc->log2_chroma_w) : a->width;
        const int h = chroma ? AV_CEIL_RSHIFT(a->height, desc->log2_chroma_h) : a->height;
        for (int y = 0; y < h; ++y) {
            // Rows are stepped by linesize, which can be larger than the visible width because of
            // padding.
            const uint8_t* pa = a->data[plane] + static_cast<ptrdiff_t>(y) * a->linesize[plane];
            const uint8_t* pb = b->data[plane] + static_cast<ptrdiff_t>(y) * b->linesize[plane];
            for (int x = 0; x < w; ++x) {
                const double d = static_cast<double>(pa[x]) - pb[x];
                squared += d * d;
            }
        }
        // Planes count by their number of samples: a 4x4 frame in 4:2:0 adds 16 + 4 + 4 = 24, so
        // luma makes up two thirds of the result.
        samples += static_cast<double>(w) * h;
    }
    return true;
}

// If every sample is off by 2, the mean squared error is 4 and the result 10 * log10(65025 / 4),
// about 42.1 dB; off by 3 gives about 38.6. Zero error returns infinity before the division, also
// when there are no samples at all.
double psnrOf(double squared, double samples) {
    if (squared <= 0) return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 * samples / squared);
}

std::string rateText(AVRational r) {
    return r.den == 1 ? std::to_string(r.num) : std::to_string(r.num) + "/" + std::to_string(r.den);
}

// kClose means the samples differ but the PSNR reaches the minimum; any collected reason makes it
// kDifferent.
enum class Verdict { kSame, kClose, kDifferent };

// Compares one file of both folders, printing its line.
Verdict compare(const std::string& name, const fs::path& refRoot, const fs::path& newRoot, double minPsnr) {
    Reader ref((refRoot / name).string()), now((newRoot / name).string());
    if (!ref.ok() || !now.ok()) {
        std::printf("DIFF  %s: can't decode the %s file\n", name.c_str(), ref.ok() ? "new" : "reference");
        return Verdict::kDifferent;
    }
    std::string why;
    if (ref.width() != now.width() || ref.height() != now.height())
        why += " size " + std::to_string(ref.width()) + "x" + std::to_string(ref.height()) + " -> " +
               std::to_string(now.width()) + "x" + std::to_string(now.height()) + ";";
    // Compares the values of the fractions, so 50/2 equals 25/1.
    if (av_cmp_q(ref.frameRate(), now.frameRate()) != 0)
        why += " frame rate " + rateText(ref.frameRate()) + " -> " + rateText(now.frameRate()) + ";";
    int refFrames = 0, newFrames = 0;
    double squared = 0, samples = 0, worst = std::numeric_limits<double>::infinity();
    // After a size or rate mismatch the frames are still decoded, but only to count them.
    bool comparable = why.empty();
    for (;;) {
        const AVFrame* a = ref.next();
        const AVFrame* b = now.next();
        refFrames += a != nullptr;
        newFrames += b != nullptr;
        // The frame just fetched is already counted. With 5 frames against 3, the fourth round
        // brings refFrames to 4 and the loop below adds the fifth.
        if (!a || !b) {
            // Count what is left of the longer one.
            while (a && ref.next()) ++refFrames;
            while (b && now.next()) ++newFrames;
            break;
        }
        if (!comparable) continue;
        double frameSquared = 0, frameSamples = 0;
        if (!addError(a, b, frameSquared, frameSamples)) {
            why += " picture format differs;";
            comparable = false;
            continue;
        }
        // Errors are pooled over the file rather than averaging decibels, so one bad frame can be
        // diluted; worst shows it in the printed line but does not affect the verdict.
        squared += frameSquared, samples += frameSamples;
        worst = std::min(worst, psnrOf(frameSquared, frameSamples));
    }
    // A broken stream ends with null just like a finished one, so two files breaking at the same
    // frame would otherwise have matching counts.
    if (ref.broken() || now.broken())
        why += std::string(" broken stream in the ") + (ref.broken() ? "reference" : "new") + " file;";
    if (refFrames != newFrames)
        why += " frames " + std::to_string(refFrames) + " -> " + std::to_string(newFrames) + ";";
    // Needed because zero samples give an infinite PSNR, which would count as kSame.
    if (refFrames == 0) why += " no frames;";
    const double psnr = psnrOf(squared, samples);
    char line[160];
    if (comparable)
        std::snprintf(line, sizeof line, "%dx%d %d frames %s fps, PSNR %.2f dB (worst frame %.2f)", now.width(),
                      now.height(), newFrames, rateText(now.frameRate()).c_str(), psnr, worst);
    else
        std::snprintf(line, sizeof line, "%dx%d %d frames %s fps, frames not compared", now.width(), now.height(),
                      newFrames, rateText(now.frameRate()).c_str());
    if (comparable && psnr < minPsnr) {
        char below[64];
        std::snprintf(below, sizeof below, " PSNR below %.1f dB;", minPsnr);
        why += below;
    }
    const Verdict verdict = !why.empty() ? Verdict::kDifferent : std::isinf(psnr) ? Verdict::kSame : Verdict::kClose;
    const char* tag = verdict == Verdict::kSame ? "same " : verdict == Verdict::kClose ? "close" : "DIFF ";
    std::printf("%s %s: %s%s%s\n", tag, name.c_str(), line, why.empty() ? "" : " --", why.c_str());
    return verdict;
}

}  // namespace

int main(int argc, char** argv) {
    double minPsnr = 40;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--min-psnr" && i + 1 < argc) {
            char* end = nullptr;
            minPsnr = std::strtod(argv[++i], &end);
            // The first test catches text without a number, the second trailing characters as in
            // "40dB".
            if (end == argv[i] || *end != '\0') {
                std::fprintf(stderr, "clipcompare: --min-psnr takes a number of decibels\n");
                return 2;
            }
        } else {
            folders.push_back(arg);
        }
    }
    if (folders.size() != 2) {
        std::fprintf(stderr, "usage: clipcompare [--min-psnr DB] <reference folder> <folder>\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const fs::path refRoot = folders[0], newRoot = folders[1];
    const std::set<std::string> refFiles = videosIn(refRoot), newFiles = videosIn(newRoot);
    std::set<std::string> all = refFiles;
    all.insert(newFiles.begin(), newFiles.end());
    int same = 0, close = 0, different = 0;
    for (const std::string& name : all) {
        if (!refFiles.count(name) || !newFiles.count(name)) {
            std::printf("DIFF  %s: only in the %s folder\n", name.c_str(), refFiles.count(name) ? "reference" : "new");
            ++different;
            continue;
        }
        switch (compare(name, refRoot, newRoot, minPsnr)) {
            case Verdict::kSame:
                ++same;
                break;
            case Verdict::kClose:
                ++close;
                break;
            case Verdict::kDifferent:
                ++different;
                break;
        }
    }
    std::printf(
        "clipcompare: %zu files (%zu reference, %zu new): %d identical frames, %d within %.1f dB, %d different\n",
        all.size(), refFiles.size(), newFiles.size(), same, close, minPsnr, different);
    // Close files count as success. Finding no videos in either folder is a failure, so a mistyped
    // pair of paths does not pass.
    return different == 0 && !all.empty() ? 0 : 1;
}
