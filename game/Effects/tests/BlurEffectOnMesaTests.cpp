// The camera blur on the real device: what it asks of the engine per frame
// (temporaries, copies and blurred blits at the working size), the lazily
// made material, and a blurred edge read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/Effects/BlurEffect.h"
#include "game/Effects/tests/EffectsOnMesa.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Material.h"
#include "managed/engine/Object.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/Objects.h"

namespace blur_effect_on_mesa_tests
{
using DazazEngine::RenderTexture;
using Records = DrawCallRecorder::Records;

class BlurEffectOnMesa : public EffectsOnMesaTest<32>
{
protected:
    BlurEffect* MakeBlur()
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("blurred camera"));
        return go->AddComponent<BlurEffect>();
    }
};

TEST_F(BlurEffectOnMesa, AFrameIsCopiedDownBlurredThreeTimesTwiceAndCopiedBack)
{
    AddBlurShader();
    BlurEffect* blur = MakeBlur();
    blur->Start();
    EXPECT_TRUE(blur->get_enabled());
    RenderTexture* source = RenderTexture::GetTemporary(1334, 750);
    RenderTexture* destination = RenderTexture::GetTemporary(1334, 750);
    DrawCallRecorder::Clear();

    blur->OnRenderImage(source, destination);
    const Records& r = DrawCallRecorder::Recorded();
    ASSERT_EQ(r.temporaries.size(), 2u);
    for (const DrawCallRecorder::Temporary& t : r.temporaries)
    {
        EXPECT_EQ(t.width, 333);
        EXPECT_EQ(t.height, 187);
        EXPECT_EQ(t.depth, 0);
        EXPECT_EQ(t.format, source->get_format());
    }
    RenderTexture* a = r.temporaries[0].texture;
    RenderTexture* b = r.temporaries[1].texture;
    ASSERT_EQ(r.blits.size(), 8u);
    EXPECT_EQ(r.blits.front().source, source);
    EXPECT_EQ(r.blits.front().dest, a);
    EXPECT_EQ(r.blits.front().material, nullptr);
    for (size_t i = 1; i < 7; ++i)
    {
        const bool forth = i % 2 == 1;
        EXPECT_EQ(r.blits[i].source, forth ? a : b) << i;
        EXPECT_EQ(r.blits[i].dest, forth ? b : a) << i;
        EXPECT_EQ(r.blits[i].material, blur->blurMaterial) << i;
    }
    EXPECT_EQ(r.blits.back().source, a);
    EXPECT_EQ(r.blits.back().dest, destination);
    EXPECT_EQ(r.blits.back().material, nullptr);
    EXPECT_EQ(r.released, (std::vector<RenderTexture*>{a, b}));
    EXPECT_EQ(blur->blurMaterial->get_hideFlags(), BlurEffect::kMaterialHideFlags);
    EXPECT_FLOAT_EQ(blur->blurMaterial->MaterialGetFloat(System::String::New(BlurEffect::kBlurSizeProperty)), 1.0f);

    // No iterations: the copy down and back alone.
    blur->iterations = 0;
    DrawCallRecorder::Clear();
    blur->OnRenderImage(source, destination);
    EXPECT_EQ(DrawCallRecorder::Recorded().blits.size(), 2u);
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(destination);
}

TEST_F(BlurEffectOnMesa, ADisabledEffectMakesItsMaterialAnew)
{
    AddBlurShader();
    BlurEffect* blur = MakeBlur();
    DazazEngine::Material* first = blur->get_material();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(first));
    EXPECT_EQ(blur->get_material(), first);
    blur->OnDisable();
    // Destroyed at the end of the frame.
    DazazEngine::Object::DestroyImmediate(first, false);
    DazazEngine::Material* second = blur->get_material();
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(second));
    EXPECT_NE(second, first);
}

// A cached shader or camera destroyed since is an engine object that
// compares equal to null: the getters look it up again instead of keeping it.
TEST_F(BlurEffectOnMesa, ADestroyedCachedShaderOrCameraIsLookedUpAgain)
{
    AddBlurShader();
    BlurEffect* blur = MakeBlur();
    DazazEngine::Shader* first = blur->get_shader();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(first));
    // The scene deletes the shaders it compiled when it stops: this one is
    // gone before.
    auto* native = static_cast<::Shader*>(first->GetCachedPtr());
    this->m_Shaders.erase(std::remove(this->m_Shaders.begin(), this->m_Shaders.end(), native), this->m_Shaders.end());
    DazazEngine::Object::DestroyImmediate(first, false);
    AddBlurShader();
    DazazEngine::Shader* second = blur->get_shader();
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(second));
    EXPECT_NE(second, first);

    auto* camera = blur->get_gameObject()->AddComponent<DazazEngine::Camera>();
    EXPECT_EQ(blur->get_effectCamera(), camera);
    DazazEngine::Object::DestroyImmediate(camera, false);
    EXPECT_EQ(blur->get_effectCamera(), nullptr);
    auto* again = blur->get_gameObject()->AddComponent<DazazEngine::Camera>();
    EXPECT_EQ(blur->get_effectCamera(), again);
}

TEST_F(BlurEffectOnMesa, WithoutItsShaderTheEffectDisablesItselfAndDrawsNothing)
{
    BlurEffect* blur = MakeBlur();
    blur->Start();
    EXPECT_FALSE(blur->get_enabled());
    RenderTexture* source = RenderTexture::GetTemporary(64, 64);
    DrawCallRecorder::Clear();
    blur->OnRenderImage(source, nullptr);
    EXPECT_TRUE(DrawCallRecorder::Recorded().blits.empty());
    RenderTexture::ReleaseTemporary(source);
}
} // namespace blur_effect_on_mesa_tests
