// Runs a fuzz target without libFuzzer: every file named, and every file in
// every folder named (recursively, in name order), is handed to
// LLVMFuzzerTestOneInput once. The normal and the sanitizer builds replay the
// stored corpora this way; a fault ends the program as it would the fuzzer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

bool readFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The files to replay, or false when a name given is neither file nor folder.
bool collectInputs(int argc, char** argv, std::vector<fs::path>& inputs) {
    for (int i = 1; i < argc; ++i) {
        const fs::path root(argv[i]);
        std::error_code error;
        if (fs::is_regular_file(root, error)) {
            inputs.push_back(root);
            continue;
        }
        if (!fs::is_directory(root, error)) {
            std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
            return false;
        }
        std::vector<fs::path> found;
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error)) found.push_back(it->path());
        if (error) {
            std::fprintf(stderr, "replay: cannot list %s: %s\n", argv[i], error.message().c_str());
            return false;
        }
        std::sort(found.begin(), found.end());
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The target's set-up may take the standard output away: the list of
    // inputs is gathered and the names echoed on the error stream.
    std::vector<fs::path> inputs;
    if (!collectInputs(argc, argv, inputs)) return 2;
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: nothing to replay (usage: %s <file or folder>...)\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<uint8_t> bytes;
    for (const fs::path& input : inputs) {
        if (!readFile(input, bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", input.c_str());
            return 2;
        }
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", input.c_str(), bytes.size());
        // An exact-size copy, so that a read past the input is caught.
        std::vector<uint8_t> exact(bytes);
        LLVMFuzzerTestOneInput(exact.data(), exact.size());
    }
    std::fprintf(stderr, "replay: %zu inputs, no fault\n", inputs.size());
    return 0;
}
