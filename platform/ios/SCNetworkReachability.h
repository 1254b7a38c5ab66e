#pragma once

#include <cstdint>

// The reachability flags of the IPv4 any-address: bit 0x2 reachable, 0x4
// connection required, 0x40000 cellular link. The host answers "reachable
// over the local network" unless a test sets other flags or makes them
// unreadable.
namespace SCNetworkReachability
{
// False when the flags can't be read.
bool GetFlagsForAnyAddress(uint32_t& flags);
void SetFlags(uint32_t flags, bool readable = true);
} // namespace SCNetworkReachability
