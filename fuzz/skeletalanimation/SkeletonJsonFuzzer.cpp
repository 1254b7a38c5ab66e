// Reads arbitrary text as the JSON form of a skeleton file: the small JSON
// reader, then every setup section and clip. Damaged text ends in a managed
// exception.
#include "fuzz/skeletalanimation/FuzzSkeletalSetup.h"
#include "plugins/SkeletalAnimation/SkeletonJsonReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_skeletal_setup::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    System::String* text = System::String::New(reinterpret_cast<const char*>(data), size);
    // The plain tree first: it never raises except for a bad \u digit.
    try
    {
        SkeletalAnimation::SkeletonJson::Parse(text);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    try
    {
        auto* reader = ro2ded::New<SkeletalAnimation::SkeletonJsonReader>(fuzz_skeletal_setup::Loader());
        reader->scale = 0.5f;
        reader->ReadSkeletonData(text);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
