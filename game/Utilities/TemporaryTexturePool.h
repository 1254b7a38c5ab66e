#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct RenderTexture;
}

// Temporary render textures of one user, handed back one by one or all at
// once. A texture the pool did not hand out is never released through it.
struct TemporaryTexturePool : System::Object
{
    static constexpr int32_t kWrapClamp = 1;
    static constexpr const char* kTextureName = "ImageEffectTemporary";

    System::Collections::Generic::List<DazazEngine::RenderTexture*>* handedOut = nullptr;

    TemporaryTexturePool();

    DazazEngine::RenderTexture* Get(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t filterMode);
    void Release(DazazEngine::RenderTexture* texture);
    void ReleaseAll();

    static void DefineClass(ro2ded::ClassBuilder<TemporaryTexturePool>& c);
};
