// Feeds random bytes to the harbour's link as the game server's data
// messages, one per line: tide lines ("tide <frame> <level>") and the
// schedule's end ("schedule end <count>"), each followed by a frame of the
// link, which applies what is due. What the link keeps is dropped after
// each input, as when its object goes. A line that is not understood is
// logged and dropped; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Core/ByteArrayHolder.h"
#include "game/Harbour/HarbourLink.h"
#include "platform/ro2ded/Objects.h"

struct HarbourLinkFuzzFeed
{
    static void Line(HarbourLink* link, const uint8_t* data, size_t size)
    {
        link->OnData(ro2ded::New<ByteArrayHolder>(fuzz_managed_runtime::InputBytes(data, size)));
        link->Update();
    }
};

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    auto* link = ro2ded::New<HarbourLink>();
    size_t at = 0;
    while (at <= size)
    {
        const void* newline = at < size ? std::memchr(data + at, '\n', size - at) : nullptr;
        const size_t end = newline != nullptr ? size_t(static_cast<const uint8_t*>(newline) - data) : size;
        HarbourLinkFuzzFeed::Line(link, data + at, end - at);
        at = end + 1;
    }
    link->OnDestroy();
    return 0;
}
