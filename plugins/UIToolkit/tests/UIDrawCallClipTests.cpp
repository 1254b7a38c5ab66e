// The clip regions a draw call hands its material before rendering, one
// level per clipping panel of the chain, over a recording shader device.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/tests/ToolkitMaterialTest.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_draw_call_clip_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

// A quad drawn with a given material and texture.
struct TexturedQuad : UIWidget
{
    // Both are set by the test before UpdateGeometry. They stay null by default, and a null
    // texture is one of the batching cases below.
    DazazEngine::Material* mat = nullptr;
    DazazEngine::Texture* tex = nullptr;
    DazazEngine::Material* GetMat() { return mat; }
    DazazEngine::Texture* GetTex() { return tex; }
    // The shader follows the material, so a quad without a material reports no shader instead of
    // reading through null.
    DazazEngine::Shader* GetShader() { return mat != nullptr ? mat->get_shader() : nullptr; }
    // Adds one position, one texture coordinate and one colour per corner, so the three lists stay
    // equally long and describe one whole quad.
    void Fill(GrowableList<Vector3>* v, GrowableList<Vector2>* u, GrowableList<DazazEngine::Color>* c)
    {
        System::ArrayOf<Vector3>* corners = get_localCorners();
        for (int32_t i = 0; i < 4; ++i)
        {
            v->Add(corners->Data()[i]);
            u->Add(Vector2{0.0f, 0.0f});
            c->Add(color);
        }
    }
    static void DefineClass(ro2ded::ClassBuilder<TexturedQuad>& c)
    {
        c.Name("UIToolkitClipTests.dll", "UIToolkitTests", "TexturedQuad")
            .Parent<UIWidget>()
            .Override(getMaterialSlot, &TexturedQuad::GetMat)
            .Override(getMainTextureSlot, &TexturedQuad::GetTex)
            .Override(getShaderSlot, &TexturedQuad::GetShader)
            .Override(OnFillSlot, &TexturedQuad::Fill);
    }
};

void DefineClipTestClasses()
{
    ro2ded::DefineClasses<TexturedQuad>();
}

class DrawCallClipTest : public ToolkitMaterialTest
{
protected:
    // This static hides the inherited one, so it has to call the world's suite setup itself, and
    // does so before registering and opening the assembly that makes TexturedQuad known.
    static void SetUpTestSuite()
    {
        ToolkitWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("UIToolkitClipTests.dll", &DefineClipTestClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIToolkitClipTests.dll"));
    }
};

// Three nested panels, of which the middle one does not clip. It is passed over, so the chain
// counts two levels: level 0 is the draw call's own panel and level 1 the outer one.
TEST_F(DrawCallClipTest, EachClippingPanelOfTheChainFillsOneLevelWithItsRotation)
{
    GameObject* outer = MakeObject("outer");
    GameObject* middle = MakeObject("middle", outer);
    GameObject* inner = MakeObject("inner", middle);
    UIPanel* parent = Add<UIPanel>(outer);
    UIPanel* plain = Add<UIPanel>(middle);
    UIPanel* child = Add<UIPanel>(inner);
    parent->set_clipping(UIPanelClipping::SoftClip);
    child->set_clipping(UIPanelClipping::SoftClip);
    // The parent links are set by hand, and the clip count and the levels are found by following
    // them from the child upwards.
    plain->mParentPanel = parent;
    child->mParentPanel = plain;
    // The parent panel is turned by 30 degrees about z relative to the child.
    outer->get_transform()->TransformSetEulerAngles(Vector3{0.0f, 0.0f, 30.0f});
    // These are world angles, and the inner object descends from the outer one. Turning the outer
    // object turned this one too, so it has to be set back to zero afterwards; in the reverse
    // order both would end up at 30 degrees and no relative rotation would be left.
    inner->get_transform()->TransformSetEulerAngles(Vector3{0.0f, 0.0f, 0.0f});
    child->drawCallClipRange = Vector4{0.0f, 0.0f, 100.0f, 50.0f};
    child->set_clipSoftness(Vector2{10.0f, 20.0f});
    parent->drawCallClipRange = Vector4{0.0f, 0.0f, 200.0f, 100.0f};
    parent->set_clipSoftness(Vector2{0.0f, 0.0f});
    ASSERT_EQ(child->get_clipCount(), 2);

    UIDrawCall* dc = Add<UIDrawCall>(MakeObject("dc"));
    // The draw call is put by hand into the state it would have after an update: a material, two
    // clip levels and no rebuild pending, so the values are written to this very material, which
    // the callback confirms.
    dc->panel = child;
    dc->mDynamicMat = MakeMaterial();
    dc->mClipCount = 2;
    dc->mRebuildMat = false;
    int calls = 0;
    dc->onRender = UIDrawCall::OnRenderCallback::FromLambda(
        [&](DazazEngine::Material* m)
        {
            EXPECT_EQ(m, dc->mDynamicMat);
            ++calls;
        });
    dc->OnWillRenderObject();
    EXPECT_EQ(calls, 1);

    DazazEngine::Material* m = dc->mDynamicMat;
    const Vector4 range0 = m->MaterialGetVector(UIDrawCall::ClipRange->Data()[0]);
    // The material gets the reciprocal of the range's z and w, here 1/100 and 1/50.
    EXPECT_FLOAT_EQ(range0.z, 1.0f / 100.0f);
    EXPECT_FLOAT_EQ(range0.w, 1.0f / 50.0f);
    const Vector4 args0 = m->MaterialGetVector(UIDrawCall::ClipArgs->Data()[0]);
    // The first two arguments are the range's extent divided by the softness: 100 / 10 = 10 and 50
    // / 20 = 2.5.
    EXPECT_FLOAT_EQ(args0.x, 10.0f);
    EXPECT_FLOAT_EQ(args0.y, 2.5f);
    EXPECT_NEAR(args0.z, 0.0f, 1e-6f);
    EXPECT_NEAR(args0.w, 1.0f, 1e-6f);
    const Vector4 args1 = m->MaterialGetVector(UIDrawCall::ClipArgs->Data()[1]);
    // The parent's softness is zero, which cannot be divided by; the arguments then hold 1000, a
    // practically hard edge.
    EXPECT_FLOAT_EQ(args1.x, 1000.0f);
    EXPECT_FLOAT_EQ(args1.y, 1000.0f);
    // The last two arguments are the sine and cosine of the panel's angle relative to the draw
    // call's panel: sin(-30°) = -0.5 and cos(-30°) = 0.866. The child itself has 0 and 1 above.
    EXPECT_NEAR(args1.z, -0.5f, 1e-4f);
    EXPECT_NEAR(args1.w, 0.8660254f, 1e-4f);
    const Vector4 range1 = m->MaterialGetVector(UIDrawCall::ClipRange->Data()[1]);
    EXPECT_FLOAT_EQ(range1.z, 1.0f / 200.0f);
}
// A clipping draw call whose panel a script took away raises a null
// reference before rendering instead of reading through it.
TEST_F(DrawCallClipTest, AClippingDrawCallWithoutItsPanelRaisesANullReference)
{
    // Covers two ways of clipping, by texture and by the legacy shader. Each of them reads the
    // panel, which is left unset here.
    for (const bool textureClip : {true, false})
    {
        UIDrawCall* dc = Add<UIDrawCall>(MakeObject("dc"));
        dc->mDynamicMat = MakeMaterial();
        dc->mClipCount = 1;
        dc->mRebuildMat = false;
        dc->mTextureClip = textureClip;
        dc->mLegacyShader = !textureClip;
        std::string raised = "nothing";
        try
        {
            dc->OnWillRenderObject();
        }
        catch (const ro2ded::ManagedException& e)
        {
            // The C++ exception only carries the managed object, so the kind of error is read from
            // the class name in that object's header.
            raised = reinterpret_cast<Ro2DedObject*>(e.GetException())->klass->name;
        }
        EXPECT_EQ(raised, "NullReferenceException") << textureClip;
    }
}

// The first widget always uses texA. The second shares its draw call only with the same texture:
// texB and no texture at all each split the batch, although the material is the same.
TEST_F(DrawCallClipTest, OneMaterialWithTwoTexturesNeedsTwoDrawCalls)
{
    DazazEngine::Material* mat = MakeMaterial();
    auto* texA = ro2ded::New<DazazEngine::Texture2D>(4, 4);
    auto* texB = ro2ded::New<DazazEngine::Texture2D>(4, 4);
    struct Case
    {
        DazazEngine::Texture* second;
        int drawCalls;
    };
    const Case cases[] = {{texB, 2}, {texA, 1}, {nullptr, 2}};
    for (const Case& c : cases)
    {
        GameObject* top = MakeObject("top");
        UIPanel* p = Add<UIPanel>(top);
        DazazEngine::Texture* textures[] = {texA, c.second};
        for (int i = 0; i < 2; ++i)
        {
            TexturedQuad* w = Add<TexturedQuad>(MakeObject("w", top));
            w->mat = mat;
            w->tex = textures[i];
            // The depth orders the two quads, so texA belongs to the first draw call in every
            // case.
            w->depth = i;
            w->panel = p;
            p->widgets->Add(w);
            // The panel builds its draw calls from the geometry the widgets already hold, so each
            // widget has to be filled before RebuildDrawCalls.
            ASSERT_TRUE(w->UpdateGeometry(1));
        }
        p->RebuildDrawCalls();
        EXPECT_EQ(p->drawCalls->size, c.drawCalls);
        EXPECT_EQ(p->drawCalls->Get(0)->get_mainTexture(), texA);
        // With two draw calls the first holds 3 - 2 = 1 widget; with one it holds 3 - 1 = 2.
        EXPECT_EQ(p->drawCalls->Get(0)->widgetCount, 3 - c.drawCalls);
        for (int i = 0; i < p->widgets->size; ++i)
            p->widgets->Get(i)->panel = nullptr;
    }
}
} // namespace ui_draw_call_clip_tests
