#pragma once

#include <cstdint>

namespace DazazEngine
{
struct RenderTexture;
}

// Preparing and freeing the render textures that game components draw into.
struct RenderTextureSetup
{
    // The application platforms (Windows player, Windows editor) whose render
    // textures always take the default format.
    static constexpr int32_t kWindowsPlayer = 2;
    static constexpr int32_t kWindowsEditor = 7;

    // The format a render texture gets on this platform.
    static int32_t FormatFor(int32_t format);
    // Nothing for a missing texture; else (freeing the surfaces of a created
    // one, whose description is fixed while they exist) the format for this platform, the
    // depth and filter mode, power-of-two on, no mipmap generation, no
    // multisampling and no anisotropic filtering.
    static void SetupRenderTexture(DazazEngine::RenderTexture* texture, int32_t format, int32_t depth,
                                   int32_t filterMode);
    // Frees a live texture's device memory and destroys it.
    static void ReleaseRenderTexture(DazazEngine::RenderTexture* texture);
};
