#include "platform/ios/SCNetworkReachability.h"

namespace SCNetworkReachability
{
namespace SCNetworkReachabilityDetail
{
uint32_t gFlags = 0x2;
bool gReadable = true;
} // namespace SCNetworkReachabilityDetail

bool GetFlagsForAnyAddress(uint32_t& flags)
{
    flags = SCNetworkReachabilityDetail::gFlags;
    return SCNetworkReachabilityDetail::gReadable;
}

void SetFlags(uint32_t flags, bool readable)
{
    SCNetworkReachabilityDetail::gFlags = flags;
    SCNetworkReachabilityDetail::gReadable = readable;
}
} // namespace SCNetworkReachability
