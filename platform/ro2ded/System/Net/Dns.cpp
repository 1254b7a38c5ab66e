/*
 * Turns a host name or literal address into a list of address texts tagged by family. Literals are
 * recognised first and returned unchanged; other names go to the system resolver, whose order is
 * kept.
 */
#include "platform/ro2ded/System/Net/Dns.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace System::Net
{
bool Dns::GetHostAddresses(const std::string& host, std::vector<ResolvedAddress>& addresses, std::string& error)
{
    // Cleared up front, so a failed look-up leaves no stale entries.
    addresses.clear();
    in_addr v4;
    in6_addr v6;
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
    {
        addresses.push_back({AddressFamily::InterNetwork, host});
        return true;
    }
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
    {
        addresses.push_back({AddressFamily::InterNetworkV6, host});
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list each address once per type, giving duplicates.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0)
    {
        error = gai_strerror(rc);
        return false;
    }
    for (addrinfo* a = found; a != nullptr; a = a->ai_next)
    {
        // Sized for the longest IPv6 text, which also covers IPv4.
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ai_family == AF_INET)
        {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof(text));
            addresses.push_back({AddressFamily::InterNetwork, text});
        }
        else if (a->ai_family == AF_INET6)
        {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text, sizeof(text));
            addresses.push_back({AddressFamily::InterNetworkV6, text});
        }
    }
    // The entries hold their own text, so the resolver's list can go.
    freeaddrinfo(found);
    return true;
}
} // namespace System::Net
