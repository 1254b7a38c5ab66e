#pragma once

#include <cstdint>
#include <string>

namespace net
{
// An IPv4 address in host order with its port; all ones and port 0 is the
// unassigned value.
struct SystemAddress
{
    uint32_t ip = 0xFFFFFFFFu;
    uint16_t port = 0;

    static SystemAddress Loopback(uint16_t port) { return SystemAddress{0x7F000001u, port}; }
    bool IsUnassigned() const { return ip == 0xFFFFFFFFu && port == 0; }
    bool operator==(const SystemAddress& o) const { return ip == o.ip && port == o.port; }
    bool operator!=(const SystemAddress& o) const { return !(*this == o); }
    // "a.b.c.d:port" (or "a.b.c.d" without the port).
    std::string ToString(bool withPort = true) const;
    // Dotted IPv4 text or "localhost"; false leaves the address as it was.
    bool SetFromText(const char* text);
};

struct PeerGuid
{
    uint64_t g = 0;
    bool operator==(const PeerGuid& o) const { return g == o.g; }
};
} // namespace net
