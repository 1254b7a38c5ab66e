#pragma once

#include <cstdint>

// The first byte of a GI files fuzz input names the kind its other bytes
// are read as; the seeds write the same byte in front of each file.
namespace gi_files_fuzz_input
{
enum Kind : uint8_t
{
    kInputWorkspace = 0,
    kVisibility = 1,
    kClusterAlbedo = 2,
    kRadSystemCore = 3,
    kRgbImage = 4,
    kChartImage = 5,
    kRadProbeSetCore = 6,
    kProbeSetPositions = 7,
    kKindCount = 8
};
} // namespace gi_files_fuzz_input
