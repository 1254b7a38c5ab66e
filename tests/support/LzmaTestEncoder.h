#pragma once

// LZMA blocks for tests, made by the system's raw LZMA1 encoder and stored
// the archive way: the 5 property bytes, then the raw stream with no length
// field (with or without an end mark). Users link liblzma (core does).
#include <lzma.h>

#include <cstdint>
#include <vector>

namespace testsupport
{
inline std::vector<uint8_t> LzmaEncode(const uint8_t* data, size_t size, bool endMark, uint32_t dictSize = 1 << 16,
                                       uint32_t preset = 6)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, preset);
    options.dict_size = dictSize;
    options.ext_flags = endMark ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    std::vector<uint8_t> out(5);
    lzma_filter propsFilter = {LZMA_FILTER_LZMA1, &options};
    if (lzma_properties_encode(&propsFilter, out.data()) != LZMA_OK)
        return {};
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&s, filters) != LZMA_OK)
        return {};
    out.resize(5 + size + size / 2 + 1024);
    s.next_in = data;
    s.avail_in = size;
    s.next_out = out.data() + 5;
    s.avail_out = out.size() - 5;
    const lzma_ret ret = lzma_code(&s, LZMA_FINISH);
    out.resize(5 + s.total_out);
    lzma_end(&s);
    return ret == LZMA_STREAM_END ? out : std::vector<uint8_t>();
}

inline std::vector<uint8_t> LzmaEncode(const std::vector<uint8_t>& data, bool endMark, uint32_t dictSize = 1 << 16)
{
    return LzmaEncode(data.data(), data.size(), endMark, dictSize);
}
} // namespace testsupport
