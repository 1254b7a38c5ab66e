#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The kit's package format and its linked-data format, both our own.
//
// Package, little-endian: "SBKP", u32 version 1, u32 graph count, then per
// graph: name (u32 length, bytes), u32 width and height exponents (the size
// of outputs when the graph has no "$outputsize" input), u32 input count,
// per input {u32 id, u32 type, name, four f32 defaults}, u32 output count,
// per output {u32 id}.
//
// Linked data: "SBKL", u32 graph count with the exponents, the inputs
// {graph, id, type, fixed flag, four i32 constants, four f32 defaults,
// name}, the outputs {graph, id, pixel format, i32 mips, four channel
// entries {source id, channel, level low, level high}, levels flag}.
//
// Readers check every count and length against the bytes left before using
// it and refuse anything else.
namespace kit_package
{
const size_t kMaxNameLength = 1024;
const uint32_t kMaxSizeExponent = 12;

struct Input
{
    uint32_t id = 0;
    uint32_t type = 0;
    std::string name;
    float defaults[4] = {0, 0, 0, 0};
};

struct Graph
{
    std::string name;
    uint32_t widthLog2 = 9;
    uint32_t heightLog2 = 9;
    std::vector<Input> inputs;
    std::vector<uint32_t> outputs;
};

struct Package
{
    std::vector<Graph> graphs;
};

bool ReadPackage(const void* bytes, size_t size, Package& package);
// The writer for tests and seed corpora.
std::vector<uint8_t> WritePackage(const Package& package);

struct LinkedInput
{
    uint32_t graph = 0;
    uint32_t id = 0;
    uint32_t type = 0;
    bool fixed = false;
    int32_t constants[4] = {0, 0, 0, 0};
    float defaults[4] = {0, 0, 0, 0};
    std::string name;
};

struct LinkedChannel
{
    uint32_t sourceId = 0;
    int32_t channel = 0;
    float levelLow = 0;
    float levelHigh = 1;
};

struct LinkedOutput
{
    uint32_t graph = 0;
    uint32_t id = 0;
    uint32_t pixelFormat = 0;
    int32_t mipCount = 1;
    LinkedChannel channels[4];
    bool levelsUsed = false;
};

struct LinkedGraph
{
    uint32_t widthLog2 = 9;
    uint32_t heightLog2 = 9;
};

struct Linked
{
    std::vector<LinkedGraph> graphs;
    std::vector<LinkedInput> inputs;
    std::vector<LinkedOutput> outputs;
};

bool ReadLinked(const void* bytes, size_t size, Linked& linked);
std::vector<uint8_t> WriteLinked(const Linked& linked);
} // namespace kit_package
