/*
 * Puts a render texture into a fixed, plain state before components draw into it and frees it
 * afterwards; the requested format first passes a platform check that may replace it with 0, the
 * default.
 */
#include "game/Utilities/RenderTextureSetup.h"

#include "managed/engine/Application.h"
#include "managed/engine/Texture.h"

int32_t RenderTextureSetup::FormatFor(int32_t format)
{
    const int32_t platform = DazazEngine::Application::get_platform();
    // On platform 2 or 7 a request for format 5 gives 0; on platform 11 it stays 5.
    return platform == kWindowsPlayer || platform == kWindowsEditor ? 0 : format;
}

void RenderTextureSetup::SetupRenderTexture(DazazEngine::RenderTexture* texture, int32_t format, int32_t depth,
                                            int32_t filterMode)
{
    if (!DazazEngine::Object::ObjectToBool(texture))
        return;
    // A texture with surfaces (a temporary one) keeps its description; freed,
    // it takes the new one when next drawn into.
    if (texture->IsCreated())
        texture->Release();
    texture->set_format(FormatFor(format));
    texture->set_depth(depth);
    texture->set_filterMode(filterMode);
    texture->set_isPowerOfTwo(true);
    texture->set_autoGenerateMips(false);
    texture->set_antiAliasing(1);
    texture->set_anisoLevel(0);
}

void RenderTextureSetup::ReleaseRenderTexture(DazazEngine::RenderTexture* texture)
{
    if (!DazazEngine::Object::ObjectToBool(texture))
        return;
    // The device memory goes first, while the object that owns it is still there.
    texture->Release();
    DazazEngine::Object::Destroy(texture, 0.0f);
}
