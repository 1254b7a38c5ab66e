#pragma once

#include <zlib.h>

#include <string>

// Bodies in the content codings HTTP servers send ("gzip", "deflate": the
// zlib format), made with zlib for the loopback server to send as they are.
namespace http_content_coding
{
// 'piece' repeated 'times' times, coded; a long body is coded without ever
// being held whole.
inline std::string Encode(const std::string& piece, bool gzip, size_t times = 1)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, gzip ? MAX_WBITS + 16 : MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    char buffer[1 << 16];
    for (size_t i = 0; i < times; ++i)
    {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = static_cast<uInt>(piece.size());
        const int flush = i + 1 == times ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof(buffer);
            deflate(&z, flush);
            out.append(buffer, sizeof(buffer) - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in != 0);
    }
    deflateEnd(&z);
    return out;
}
} // namespace http_content_coding
