#pragma once

#include <cstdint>

// Input layout of the light probes fuzzer: byte 0 picks the reader (bits
// 0-1: plain, byte-swapped, type tree of the class, type tree with
// swapping); the rest is a stored LightProbes asset.
namespace light_probes_fuzz_input
{
enum Reader
{
    kPlain = 0,
    kSwapped = 1,
    kTypeTree = 2,
    kTypeTreeSwapped = 3,
};
} // namespace light_probes_fuzz_input
