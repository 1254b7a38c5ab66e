/*
 * Draws one full-screen blit with a cached built-in material into a temporary taken from a camera
 * stack, then binds the result under two texture names for later shaders. The material is looked
 * up first and the target second, so a failure of either returns null before the active render
 * target changes. The material ID is the one thing kept between calls.
 */
#include "Runtime/Camera/CombineDepthNormals.h"

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace CombineDepthNormals_cpp
{
InstanceID gCombineMaterial = kInstanceIDNone;
// The built-in temporary slot the combined texture lives in.
constexpr int kDepthNormalsTemporary = 4;
} // namespace CombineDepthNormals_cpp

RenderTexture* CombineDepthNormals(ShaderPassContext& context, CameraStackState* stack)
{
    using namespace CombineDepthNormals_cpp;
    Material* material = GetOrCreateBuiltinEffectMaterial(gCombineMaterial, "Hidden/Internal-CombineDepthNormals");
    if (material == nullptr)
        return nullptr;
    CameraManager* manager = GetCameraManager();
    // A stack passed in wins. With neither a stack nor a camera manager, state stays null and so
    // does the target.
    CameraStackState* state = stack != nullptr ? stack : manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    // Without the stack's temporary there is nothing to draw into.
    RenderTexture* target =
        state != nullptr ? state->GetBuiltinTemporary(kDepthNormalsTemporary, -1, -1, 0, 0, 0, 1, 0, 1) : nullptr;
    if (target == nullptr)
        return nullptr;
    target->SetFilterMode(0);
    target->SetName("Camera DepthNormals");
    // Clear acts on the active target, so the temporary has to be made active first.
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    const float clearColor[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    GetGfxDevice().Clear(1, clearColor, 1.0f, 0);
    GraphicsHelper::Blit(context, nullptr, target, 0, *material, 0, 0, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    if (context.properties != nullptr)
    {
        static const FastPropertyName kName("_CameraDepthNormalsTexture");
        static const FastPropertyName kLastName("_LastCameraDepthNormalsTexture");
        const TextureSheetBinding binding(*target);
        context.properties->SetTexture(kName, &binding);
        // Both names get the same binding, so the last-texture name also shows this call's result,
        // not an older one.
        context.properties->SetTexture(kLastName, &binding);
    }
    return target;
}

void CleanupCombineDepthNormals()
{
    // Drops the ID and destroys nothing here.
    CombineDepthNormals_cpp::gCombineMaterial = kInstanceIDNone;
}
