/*
 * Walks the system's interface list and turns each link-layer entry into one text, skipping
 * entries of other address families.
 */
#include "platform/ios/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <sys/socket.h>

namespace ios
{
std::vector<std::string> InterfaceHardwareAddresses()
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    static const char kHex[] = "0123456789ABCDEF";
    for (ifaddrs* it = list; it != nullptr; it = it->ifa_next)
    {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        std::string text;
        bool allZero = true;
        // A length beyond the address array counts as 0, so the loop never reads past it.
        const int length = link->sll_halen <= sizeof(link->sll_addr) ? link->sll_halen : 0;
        for (int n = 0; n < length; ++n)
        {
            text += kHex[link->sll_addr[n] >> 4];
            text += kHex[link->sll_addr[n] & 0xF];
            allZero = allZero && link->sll_addr[n] == 0;
        }
        // allZero is still true at length 0, so that case gives an empty text too; the entry is
        // added anyway and keeps its place in the order.
        addresses.push_back(allZero ? std::string() : text);
    }
    freeifaddrs(list);
    return addresses;
}
} // namespace ios
