#pragma once

#include <string>

#include "platform/ro2ded/System/IO/Stream.h"

// minizip's file functions over a managed stream, so archives are written to
// and read from memory and files alike. A managed error inside a callback
// cannot cross minizip's C frames: it is kept here and the callback fails.
struct ZipStreamIo
{
    System::IO::Stream* stream = nullptr;
    std::string error;

    explicit ZipStreamIo(System::IO::Stream* stream) : stream(stream) {}
    // Fills minizip's zlib_filefunc64_def (passed as void* to keep
    // minizip's headers out of this one).
    void Describe(void* functions);
};
