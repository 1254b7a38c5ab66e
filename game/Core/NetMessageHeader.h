#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

// The 16-byte header in front of every game-server message, kept in memory
// as six integers; the message and id bytes are narrowed when written.
struct NetMessageHeader : System::Object
{
    int32_t length = 0;
    int32_t route1 = 0;
    int32_t route2 = 0;
    int32_t messageId = 0;
    int32_t flags1 = 0;
    int32_t flags2 = 0;

    static constexpr int32_t kSize = 16;

    static int32_t GetSize() { return kSize; }
    // Bit 0 of the second flag byte; a null header raises NullReferenceException.
    static bool HasFlag(NetMessageHeader* header);
    // The data flag of a received data message (bit 0 of flags2).
    bool HasDataFlag() const { return (flags2 & 1) != 0; }

    static void DefineClass(ro2ded::ClassBuilder<NetMessageHeader>& c);
};
