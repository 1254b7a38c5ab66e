// Writes the seed corpus of the GI files fuzzer with the test-side GI data
// writer: every kind whole, with its kind byte in front, and a few damaged
// forms the readers must refuse.
//   fuzz_gi_seeds <root>  ->  <root>/gi_files/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/gi/GiFilesFuzzInput.h"
#include "tests/support/GIDataWriter.h"

namespace gi_seeds
{
using namespace gi_files_fuzz_input;
using Bytes = std::vector<uint8_t>;

// Builds each seed in memory, puts one leading byte in front that names its kind, and writes it as
// a binary file. The entry point makes the folders first, then prepares the shared guid and the
// two damaged inputs that need work by hand, and last runs through the writes. The exit status
// tells a missing argument (2) from a failed write (1).
bool Write(const std::string& dir, const std::string& name, Kind kind, const Bytes& bytes)
{
    // The braces make a vector holding one element, the kind, not a vector of that many bytes. An
    // empty payload therefore still gives a one-byte file.
    Bytes typed{uint8_t(kind)};
    typed.insert(typed.end(), bytes.begin(), bytes.end());
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(typed.data()), std::streamsize(typed.size()));
    return bool(out);
}
} // namespace gi_seeds

int main(int argc, char** argv)
{
    using namespace gi_seeds;
    namespace w = gi_data_writer;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/gi_files";
    // mkdir makes a single level, so the root has to come before its subfolder. The results are
    // ignored because an existing folder is fine, and a folder that could not be made shows up
    // when the first file fails to open.
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    const Hash128 guid(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
    const uint8_t texel[4] = {200, 100, 50, 255};
    std::vector<w::Block> negative = w::FillerBlocks(2, 8);
    // Two filler blocks, of which only the second has its length field forced to -8, so a reader
    // gets past a good block before it meets the negative length.
    negative[1].overrideLength = true;
    negative[1].length = -8;
    Bytes truncatedCore = w::RadSystemCore(guid, 8, 8);
    // Drops the last seven bytes of an otherwise whole core, so the data ends early while
    // everything before the cut is unchanged.
    truncatedCore.resize(truncatedCore.size() - 7);
    // The chain stops at the first write that fails, so later seeds are then not written.
    bool ok =
        Write(dir, "input-workspace", kInputWorkspace, w::InputWorkspace(guid)) &&
        Write(dir, "input-workspace-old-version", kInputWorkspace, w::InputWorkspace(guid, 15)) &&
        Write(dir, "visibility", kVisibility, w::Visibility(40)) &&
        Write(dir, "cluster-albedo", kClusterAlbedo, w::ClusterAlbedo(guid)) &&
        Write(dir, "cluster-albedo-negative-block", kClusterAlbedo, w::Tagged(12, w::GuidBytes(guid), negative)) &&
        Write(dir, "system-core", kRadSystemCore, w::RadSystemCore(guid, 8, 8)) &&
        Write(dir, "system-core-truncated", kRadSystemCore, truncatedCore) &&
        Write(dir, "rgb-image", kRgbImage, w::RgbImage(4, 3, texel)) &&
        Write(dir, "chart-image", kChartImage, w::ChartImage(5, 4)) &&
        Write(dir, "chart-image-empty", kChartImage, w::ChartImage(0, 5)) &&
        Write(dir, "probe-set-core", kRadProbeSetCore, w::RadProbeSetCore(guid, 3)) &&
        Write(dir, "probe-set-positions", kProbeSetPositions, w::Positions(3, 3)) &&
        Write(dir, "probe-set-positions-short", kProbeSetPositions, w::Positions(10, 9));
    return ok ? 0 : 1;
}
