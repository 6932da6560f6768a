// Our CRN decoder on the known-answer files (tests/testdata/crn): each file
// converted to DDS in memory, and the whole set one after another. The rate
// is megabytes of DXT blocks written per second (the DDS header left out),
// the figure that says how long a game's CRN textures take to unpack.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/crn/CrnToDds.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr size_t kDdsHeaderSize = 128;

const char* const kFiles[] = {"tiny13x7_dxt1", "g100x60_dxt1_mips",      "p128_dxt1", "p128_dxt1_mips",
                              "a64_dxt5_mips", "p128x64_dxt5_q255_mips", "a64_dxt5a", "p128_dxn"};

std::vector<uint8_t> readCrn(const std::string& name) {
    std::ifstream in(buildpaths::testdataDir() + "/crn/crn/" + name + ".crn", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Converts `crn` and answers the block bytes written, 0 when refused.
size_t convertBlocks(const std::vector<uint8_t>& crn) {
    size_t size = 0;
    std::string error;
    uint8_t* dds = crn::convertToDds(crn.data(), crn.size(), &size, &error);
    benchmark::DoNotOptimize(dds);
    crn::releaseDds(dds);
    return dds ? size - kDdsHeaderSize : 0;
}

void runOver(benchmark::State& state, const std::vector<std::vector<uint8_t>>& files) {
    size_t blocks = 0;
    for (const auto& file : files) {
        const size_t written = convertBlocks(file);
        if (!written) {
            state.SkipWithError("a known-answer file is missing or was refused");
            return;
        }
        blocks += written;
    }
    for (auto _ : state) {
        for (const auto& file : files) convertBlocks(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blocks));
}

void BM_CrnToDds(benchmark::State& state, const char* name) {
    runOver(state, {readCrn(name)});
}

void BM_CrnToDdsWholeSet(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : kFiles) files.push_back(readCrn(name));
    runOver(state, files);
}

[[maybe_unused]] const bool registered = [] {
    for (const char* name : kFiles)
        benchmark::RegisterBenchmark((std::string("BM_CrnToDds/") + name).c_str(), BM_CrnToDds, name);
    return true;
}();

}  // namespace

BENCHMARK(BM_CrnToDdsWholeSet);
