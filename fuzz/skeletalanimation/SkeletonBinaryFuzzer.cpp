// Reads arbitrary bytes as the binary form of a skeleton file. Counts are
// bounded by the bytes left and indices by their lists, so damaged input ends
// in a managed exception, never in a huge allocation or a stray index.
#include "fuzz/skeletalanimation/FuzzSkeletalSetup.h"
#include "plugins/SkeletalAnimation/SkeletonBinaryReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_skeletal_setup::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    System::ArrayOf<uint8_t>* bytes = fuzz_managed_runtime::InputBytes(data, size);
    if (bytes == nullptr)
        return 0;
    try
    {
        auto* reader = ro2ded::New<SkeletalAnimation::SkeletonBinaryReader>(fuzz_skeletal_setup::Loader());
        reader->ReadSkeletonData(ro2ded::New<System::IO::MemoryStream>(bytes, false));
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    try
    {
        SkeletalAnimation::SkeletonBinaryReader::ReadVersionText(ro2ded::New<System::IO::MemoryStream>(bytes, false));
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
