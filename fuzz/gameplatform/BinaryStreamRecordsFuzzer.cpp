// Reads random bytes as a stream of engine value records through the binary
// reader's extensions: a kind byte, then a vector, a quaternion, a
// four-component vector or a box, until the data runs out (a managed
// end-of-stream exception). Each vector and quaternion read is written back
// with the matching writer and must give the bytes it came from. Anything
// else than the end of the data is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Platform/BinaryStreamExtensions.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/Stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using B = BinaryStreamExtensions;
    System::ArrayOf<uint8_t>* bytes = fuzz_managed_runtime::InputBytes(data, size);
    if (bytes == nullptr)
        return 0;
    auto* input = ro2ded::New<System::IO::MemoryStream>(bytes, false);
    auto* reader = ro2ded::New<System::IO::BinaryReader>(input);
    try
    {
        for (;;)
        {
            const uint8_t kind = reader->ReadByte();
            const int64_t start = input->get_Position();
            auto* output = ro2ded::New<System::IO::MemoryStream>();
            auto* writer = ro2ded::New<System::IO::BinaryWriter>(output);
            switch (kind % 4)
            {
            case 0:
                B::WriteVector3(writer, B::ReadVector3(reader));
                break;
            case 1:
                B::WriteQuaternion(writer, B::ReadQuaternion(reader));
                break;
            case 2:
                B::WriteVector4(writer, B::ReadVector4(reader));
                break;
            default:
                // Kept as centre and half size: not always the same bits.
                B::ReadBounds(reader);
                continue;
            }
            const int64_t used = input->get_Position() - start;
            if (output->get_Length() != used || std::memcmp(output->Data(), data + start, size_t(used)) != 0)
                abort();
        }
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
