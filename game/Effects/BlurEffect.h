#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

namespace DazazEngine
{
struct Camera;
struct Material;
struct RenderTexture;
struct Shader;
} // namespace DazazEngine

// A camera image effect: each frame is copied down to a working size, blurred
// there in two-way passes through temporaries the engine pools, and copied to
// the destination. Disables itself where image effects or its shader are not
// supported.
struct BlurEffect : DazazEngine::MonoBehaviour
{
    static constexpr const char* kShaderName = "Hidden/GameBlur";
    // The one float the blur shader reads: its sampling distance in texels.
    static constexpr const char* kBlurSizeProperty = "_BlurSize";
    // Not saved with the scene, not shown, not unloaded with unused assets.
    static constexpr int32_t kMaterialHideFlags = 52;

    DazazEngine::Shader* blurShader = nullptr;
    DazazEngine::Material* blurMaterial = nullptr;
    DazazEngine::Camera* effectCamera = nullptr;
    float blurSize = 1.0f;
    // The working size is the source size shifted right by this many bits.
    int32_t downsample = 2;
    int32_t iterations = 3;

    void Start();
    DazazEngine::Shader* get_shader();
    DazazEngine::Camera* get_effectCamera();
    DazazEngine::Material* get_material();
    void OnDisable();
    void OnRenderImage(DazazEngine::RenderTexture* source, DazazEngine::RenderTexture* destination);

    static void DefineClass(ro2ded::ClassBuilder<BlurEffect>& c);
};
