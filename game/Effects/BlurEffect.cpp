/*
 * Blurs the camera picture from the engine's image-effect callback, working on reduced copies
 * taken from the engine's texture pool. Start turns the component off when the machine or the
 * shader can't run it. The getters look up or build the shader, material and camera on demand and
 * cache them in fields, and OnRenderImage reaches the shader through the material getter.
 * OnDisable destroys the material, so the next frame drawn after that builds a new one.
 */
#include "game/Effects/BlurEffect.h"

#include "game/Loader/AssetLoader.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/Object.h"
#include "managed/engine/Shader.h"
#include "managed/engine/SystemInfo.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace blur_effect
{
bool Live(DazazEngine::Object* object)
{
    return DazazEngine::Object::ObjectToBool(object);
}
} // namespace blur_effect

void BlurEffect::Start()
{
    // This lookup also fills the cache that get_material reads when it builds the material.
    DazazEngine::Shader* shader = get_shader();
    if (!DazazEngine::SystemInfo::get_supportsImageEffects() || !blur_effect::Live(shader) ||
        !shader->get_isSupported())
        set_enabled(false);
}

// The cached shader and camera are engine objects: one destroyed since it was
// cached compares equal to null and is looked up again.
DazazEngine::Shader* BlurEffect::get_shader()
{
    if (!blur_effect::Live(blurShader))
        blurShader = AssetLoader::get_Instance()->FindShader(System::String::New(kShaderName));
    return blurShader;
}

DazazEngine::Camera* BlurEffect::get_effectCamera()
{
    if (!blur_effect::Live(effectCamera))
        effectCamera = GetComponent<DazazEngine::Camera>();
    return effectCamera;
}

// Gives null when no live shader is found, so callers test the result before drawing with it.
DazazEngine::Material* BlurEffect::get_material()
{
    // A material destroyed by OnDisable compares equal to null: made anew.
    if (!blur_effect::Live(blurMaterial))
    {
        DazazEngine::Shader* shader = get_shader();
        if (!blur_effect::Live(shader))
            return nullptr;
        blurMaterial = ro2ded::New<DazazEngine::Material>(shader);
        blurMaterial->set_hideFlags(kMaterialHideFlags);
    }
    return blurMaterial;
}

// The field keeps its pointer after the destroy. The Live test in get_material, not a plain null
// test, is what leads to a new material.
void BlurEffect::OnDisable()
{
    if (blur_effect::Live(blurMaterial))
        DazazEngine::Object::ObjectDestroy(blurMaterial);
}

void BlurEffect::OnRenderImage(DazazEngine::RenderTexture* source, DazazEngine::RenderTexture* destination)
{
    DazazEngine::Material* material = get_material();
    if (!blur_effect::Live(material))
        return;
    ro2ded::NullCheck(source);
    // With downsample at 2, a 1920x1080 source gives 480x270 temporaries. The 0 passed to
    // GetTemporary asks for no depth buffer.
    const int32_t width = source->get_width() >> downsample;
    const int32_t height = source->get_height() >> downsample;
    const int32_t format = source->get_format();
    DazazEngine::RenderTexture* a = DazazEngine::RenderTexture::GetTemporary(width, height, 0, format);
    DazazEngine::RenderTexture* b = DazazEngine::RenderTexture::GetTemporary(width, height, 0, format);
    DazazEngine::Graphics::Blit(source, a);
    // The property's id is looked up once: a frame allocates nothing but the
    // pooled temporaries.
    static const int32_t sizeID = DazazEngine::Shader::PropertyToID(System::String::New(kBlurSizeProperty));
    // Each round draws a into b and b back into a, so the result ends in a whatever the count.
    // Three iterations make six blurring blits; zero leaves the plain reduced copy.
    for (int32_t i = 0; i < iterations; ++i)
    {
        material->MaterialSetFloat(sizeID, blurSize);
        DazazEngine::Graphics::Blit(a, b, material);
        DazazEngine::Graphics::Blit(b, a, material);
    }
    DazazEngine::Graphics::Blit(a, destination);
    // Returned only after the last read of a. Without the release, each frame would take two more
    // textures from the pool.
    DazazEngine::RenderTexture::ReleaseTemporary(a);
    DazazEngine::RenderTexture::ReleaseTemporary(b);
}

void BlurEffect::DefineClass(ro2ded::ClassBuilder<BlurEffect>& c)
{
    c.Name("Assembly-CSharp.dll", "", "BlurEffect")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("blurShader", &BlurEffect::blurShader, ro2ded::kFieldPrivate)
        .Field("blurMaterial", &BlurEffect::blurMaterial, ro2ded::kFieldPrivate)
        .Field("effectCamera", &BlurEffect::effectCamera, ro2ded::kFieldPrivate)
        .Field("blurSize", &BlurEffect::blurSize)
        .Field("downsample", &BlurEffect::downsample)
        .Field("iterations", &BlurEffect::iterations)
        .Method("Start", &BlurEffect::Start)
        .Method("get_shader", &BlurEffect::get_shader)
        .Method("get_effectCamera", &BlurEffect::get_effectCamera)
        .Method("get_material", &BlurEffect::get_material)
        .Method("OnDisable", &BlurEffect::OnDisable)
        .Method("OnRenderImage", &BlurEffect::OnRenderImage);
}
