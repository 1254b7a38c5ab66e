#pragma once

#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Material;
struct Shader;
} // namespace DazazEngine

// Device checks and materials for full-screen image effects.
struct ImageEffectSupport : System::Object
{
    static constexpr int32_t kDepthFormat = 1;
    static constexpr int32_t kHalfFormat = 2;
    // Not saved in the editor or a build, not unloaded as unused.
    static constexpr int32_t kEffectHideFlags = 52;
    static constexpr int32_t kComputeShaderLevel = 50;

    // False, with a warning naming the effect, when the shader or the device
    // cannot run it.
    static bool CheckSupport(DazazEngine::Shader* shader, bool needsDepth, bool needsHdr, System::Object* effect);
    // Null for a missing or unsupported shader.
    static DazazEngine::Material* CreateMaterial(DazazEngine::Shader* shader);
    static bool SupportsCompute();

    static void DefineClass(ro2ded::ClassBuilder<ImageEffectSupport>& c);
};
