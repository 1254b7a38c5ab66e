#include "game/Core/ZlibCodec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace ZlibCodec
{
namespace
{
// Deflates all of data with the initialised stream, then ends it. The
// stream's bound plus slack holds the whole result, so one call finishes.
std::vector<uint8_t> DeflateWhole(z_stream& z, const uint8_t* data, size_t size, size_t slack)
{
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(size)) + slack);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}
} // namespace

std::vector<uint8_t> Compress(const uint8_t* data, size_t size, int level)
{
    z_stream z{};
    deflateInit(&z, level);
    return DeflateWhole(z, data, size, 0);
}

std::vector<uint8_t> CompressRaw(const uint8_t* data, size_t size, int level)
{
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    return DeflateWhole(z, data, size, 16);
}

bool Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& output, std::string& error)
{
    return Decompress(data, size, output, error, SIZE_MAX);
}

namespace
{
template <typename Bytes>
bool Inflate(const uint8_t* data, size_t size, Bytes& output, std::string& error, size_t limit)
{
    output.clear();
    if (size > UINT_MAX)
    {
        error = "compressed data too large";
        return false;
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
    {
        error = "zlib initialisation failed";
        return false;
    }
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    // A guess that grows by doubling; capped so that a large input does not
    // reserve memory its output may never need.
    // One byte past the limit is room enough to see that it was passed.
    const size_t capacity = limit == SIZE_MAX ? SIZE_MAX : limit + 1;
    output.resize(std::min(std::clamp<size_t>(size * 4, 4096, size_t(64) << 20), capacity));
    size_t produced = 0;
    int rc = Z_OK;
    for (;;)
    {
        if (produced > limit)
        {
            error = "inflated data larger than " + std::to_string(limit) + " bytes";
            rc = Z_BUF_ERROR;
            break;
        }
        if (produced == output.size())
            output.resize(std::min(output.size() * 2, capacity));
        size_t room = std::min<size_t>(output.size() - produced, UINT_MAX);
        z.next_out = output.data() + produced;
        z.avail_out = static_cast<uInt>(room);
        rc = inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
        if (rc == Z_STREAM_END)
            break;
        // Out of input with no progress: the data ended before the stream
        // did, so waiting for more would spin.
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
        {
            error = "compressed data ends before its stream does";
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR)
        {
            error = z.msg != nullptr ? z.msg : "damaged compressed data";
            break;
        }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)
        {
            error = "compressed data ends before its stream does";
            rc = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&z);
    if (rc == Z_STREAM_END && produced > limit)
        error = "inflated data larger than " + std::to_string(limit) + " bytes";
    if (rc != Z_STREAM_END || produced > limit)
    {
        // A failure hands out nothing: past what the inflate wrote, a
        // buffer of InflatedBytes holds bytes never set.
        output.clear();
        return false;
    }
    output.resize(produced);
    return true;
}
} // namespace

bool Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& output, std::string& error, size_t limit)
{
    return Inflate(data, size, output, error, limit);
}

bool Decompress(const uint8_t* data, size_t size, InflatedBytes& output, std::string& error, size_t limit)
{
    return Inflate(data, size, output, error, limit);
}
} // namespace ZlibCodec
