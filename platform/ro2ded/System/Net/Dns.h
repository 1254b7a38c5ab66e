#pragma once

#include <string>
#include <vector>

namespace System::Net
{
enum class AddressFamily : int
{
    InterNetwork = 2,
    InterNetworkV6 = 23,
};

struct ResolvedAddress
{
    AddressFamily family = AddressFamily::InterNetwork;
    std::string text;
};

// System.Net.Dns: name resolution through the system resolver. A literal
// address resolves to itself without a look-up.
struct Dns
{
    // False with the resolver's message in error when the name is unknown.
    static bool GetHostAddresses(const std::string& host, std::vector<ResolvedAddress>& addresses, std::string& error);
};
} // namespace System::Net
