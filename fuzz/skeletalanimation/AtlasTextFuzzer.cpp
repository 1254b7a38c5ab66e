// Reads arbitrary text as an atlas: pages, regions, their optional lines and
// value tuples; then finds and flips regions. Damaged text ends in a managed
// exception.
#include "fuzz/skeletalanimation/FuzzSkeletalSetup.h"
#include "plugins/SkeletalAnimation/Atlas.h"

namespace atlas_text_fuzzer
{
// Gives sizeless pages a size so region coordinates stay finite.
struct SizingLoader : SkeletalAnimation::AtlasTextureLoader
{
    void LoadImpl(SkeletalAnimation::AtlasPage* page, System::String*)
    {
        if (page->width == 0 || page->height == 0)
            page->width = page->height = 64;
    }
    void UnloadImpl(System::Object*) {}
    static void DefineClass(ro2ded::ClassBuilder<SizingLoader>& c)
    {
        c.Name("SkeletalFuzz.dll", "", "SizingLoader")
            .Implements<SkeletalAnimation::AtlasTextureLoader>()
            .Override(LoadSlot, &SizingLoader::LoadImpl)
            .Override(UnloadSlot, &SizingLoader::UnloadImpl);
    }
};
} // namespace atlas_text_fuzzer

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
    try
    {
        auto* atlas = ro2ded::New<SkeletalAnimation::Atlas>(text, System::String::New("img"),
                                                            ro2ded::New<atlas_text_fuzzer::SizingLoader>());
        for (SkeletalAnimation::AtlasRegion* region : *atlas->regions)
        {
            if (atlas->FindRegion(region->name) == nullptr)
                abort();
        }
        atlas->FlipV();
        atlas->Dispose();
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
