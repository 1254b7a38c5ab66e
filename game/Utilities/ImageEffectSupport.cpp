/*
 * Decides whether a full-screen image effect can run on this device and builds the material it
 * draws with. CheckSupport and CreateMaterial share the Usable test, but neither calls the other,
 * so a caller that needs depth or HDR targets must run CheckSupport itself. No state is kept
 * between calls.
 */
#include "game/Utilities/ImageEffectSupport.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "managed/engine/SystemInfo.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace
{
// A null shader stops at the first test, so the support query runs only on a live object.
bool Usable(DazazEngine::Shader* shader)
{
    return DazazEngine::Object::ObjectToBool(shader) && shader->get_isSupported();
}
} // namespace

bool ImageEffectSupport::CheckSupport(DazazEngine::Shader* shader, bool needsDepth, bool needsHdr,
                                      System::Object* effect)
{
    // Stays null while the checks pass. The first failure wins, so the warning gives one reason
    // even when several apply.
    const char* problem = nullptr;
    if (!Usable(shader))
        problem = "the shader is missing or not supported on this device";
    else if (!DazazEngine::SystemInfo::get_supportsImageEffects())
        problem = "this device does not support image effects";
    else if (needsDepth && !DazazEngine::SystemInfo::SupportsRenderTextureFormat(kDepthFormat))
        problem = "this device does not support depth textures";
    else if (needsHdr && !DazazEngine::SystemInfo::SupportsRenderTextureFormat(kHalfFormat))
        problem = "this device does not support HDR render textures";
    if (problem == nullptr)
        return true;
    // The reason is joined to the format text before formatting; only {0} is filled, with the
    // effect.
    GameLog::LogWarning(
        System::String::Format(System::String::New(std::string("The image effect {0} is off: ") + problem), effect));
    return false;
}

DazazEngine::Material* ImageEffectSupport::CreateMaterial(DazazEngine::Shader* shader)
{
    if (!Usable(shader))
        return nullptr;
    auto* material = ro2ded::New<DazazEngine::Material>(shader);
    material->set_hideFlags(kEffectHideFlags);
    return material;
}

bool ImageEffectSupport::SupportsCompute()
{
    // Both tests must hold: a high enough shader level alone is not taken as compute support.
    return DazazEngine::SystemInfo::get_graphicsShaderLevel() >= kComputeShaderLevel &&
           DazazEngine::SystemInfo::get_supportsComputeShaders();
}

void ImageEffectSupport::DefineClass(ro2ded::ClassBuilder<ImageEffectSupport>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ImageEffectSupport")
        .Method("CheckSupport", &ImageEffectSupport::CheckSupport)
        .Method("CreateMaterial", &ImageEffectSupport::CreateMaterial)
        .Method("SupportsCompute", &ImageEffectSupport::SupportsCompute);
}
