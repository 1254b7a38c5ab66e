// Drives a byte buffer over random bytes with reads chosen by the input
// itself. A refusal is a managed exception; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzConsole.h"
#include "game/Core/ByteBuffer.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    // Must run before any input, since each one creates managed objects.
    ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no plan byte, and the upper limit keeps the length well inside int32_t
    // for the array below.
    if (size == 0 || size > (1u << 20))
        return 0;
    // The first byte picks the reads; the rest is the buffer.
    const uint8_t plan = data[0];
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size - 1));
    if (size > 1)
        memcpy(bytes->Data(), data + 1, size - 1);
    auto* buffer = ro2ded::New<ByteBuffer>(bytes);
    // A read that throws need not consume anything, so the step limit is what guarantees an end.
    for (int step = 0; step < 64 && buffer->get_Remaining() > 0; ++step)
    {
        try
        {
            // Each step moves on to the next kind of read and wraps after nine: a plan of 7 gives
            // cases 7, default, 0, 1 and so on. The sum is an int, so plan 255 does not overflow.
            switch ((plan + step) % 9)
            {
            case 0:
                buffer->ReadString();
                break;
            case 1:
                buffer->ReadInt32();
                break;
            case 2:
                buffer->ReadUInt16();
                break;
            case 3:
                buffer->ReadDouble();
                break;
            case 4:
                buffer->ReadUtf8(buffer->ReadByte());
                break;
            case 5:
            {
                auto* into = System::ArrayOf<uint8_t>::New(8);
                // The middle argument runs from 0 to 9 and the array holds 8 bytes: up to 4 it
                // fits together with the 4, from 5 on it reaches past the end.
                buffer->ReadBytes(into, buffer->ReadByte() % 10, 4);
                break;
            }
            case 6:
                buffer->ReadBool();
                break;
            case 7:
                buffer->ReadFloat();
                break;
            default:
                // Decompress is tried only as the very first step, on an untouched buffer, which
                // takes a plan such as 8 or 17 (remainder 8).
                if (step == 0)
                    buffer->Decompress();
                else
                    buffer->ReadInt16();
                break;
            }
        }
        catch (const ro2ded::ManagedException&)
        {
        }
    }
    return 0;
}
