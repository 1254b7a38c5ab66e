#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"

namespace System
{
struct String;
}

// The web text requester's post of a byte body whose reply text comes back
// through the callback (speech recognition of voice messages). The
// requester is not in the program yet, so callers post through this table;
// without an entry the post is logged as an error and no text ever comes.
// Tests install one that records and answers.
struct WebTextRequesterSeam
{
    void (*PostBody)(int64_t value, System::ArrayOf<uint8_t>* body, int32_t length,
                     System::Action<System::String*>* onText) = nullptr;

    static WebTextRequesterSeam& Current()
    {
        static WebTextRequesterSeam seam;
        return seam;
    }

    // Posts through the current entry, or logs the post as an error.
    static void Post(int64_t value, System::ArrayOf<uint8_t>* body, int32_t length,
                     System::Action<System::String*>* onText);
};
