// Stencil masks, the stencil material cache, maskable graphics and rect
// masks over an overlay canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/Mask.h"
#include "managed/engine/UI/RectMask2D.h"
#include "tests/support/LogCapture.h"

namespace ui_mask_tests
{
using namespace DazazEngine::UI;
using DazazEngine::Rect;
using DazazEngine::UI::Image;
using ManagedMaterial = DazazEngine::Material;

int32_t IntOf(ManagedMaterial* material, const char* name)
{
    return material->MaterialGetInt(System::String::New(name));
}

struct StencilSettings
{
    int32_t ref, op, comp, colorMask, readMask, writeMask;
};

void ExpectStencil(ManagedMaterial* material, StencilSettings expected, const char* what)
{
    ASSERT_NE(nullptr, material) << what;
    EXPECT_EQ(expected.ref, IntOf(material, "_Stencil")) << what;
    EXPECT_EQ(expected.op, IntOf(material, "_StencilOp")) << what;
    EXPECT_EQ(expected.comp, IntOf(material, "_StencilComp")) << what;
    EXPECT_EQ(expected.colorMask, IntOf(material, "_ColorMask")) << what;
    EXPECT_EQ(expected.readMask, IntOf(material, "_StencilReadMask")) << what;
    EXPECT_EQ(expected.writeMask, IntOf(material, "_StencilWriteMask")) << what;
}

class UIMaskTest : public UIWorldTest
{
protected:
    // An image with the stencil material, optionally carrying a mask.
    Image* MakeImage(const char* name, GameObject* parent, bool withMask, ManagedMaterial* material)
    {
        GameObject* go = MakeRect(name, 0, 0, 100, 100, parent);
        Image* image = AddManaged<Image>(go);
        image->set_material(material);
        if (withMask)
        {
            EXPECT_NE(nullptr, AddManaged<Mask>(go));
        }
        return image;
    }
    static Mask* MaskOf(Image* image) { return image->GetComponent<Mask>(); }
    static int32_t EntryCount() { return StencilMaterialCache::Entries()->get_Count(); }
};

TEST_F(UIMaskTest, TheCacheSharesEqualRequestsAndCountsItsUsers)
{
    ManagedMaterial* base = MakeMaterial();
    const int32_t before = EntryCount();
    ManagedMaterial* a = StencilMaterialCache::Add(base, 1, 2, 8, 15);
    ManagedMaterial* b = StencilMaterialCache::Add(base, 1, 2, 8, 15);
    ASSERT_NE(base, a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(before + 1, EntryCount());
    ExpectStencil(a, {1, 2, 8, 15, 255, 255}, "shared copy");
    EXPECT_EQ(1, IntOf(a, "_UseUIAlphaClip"));
    EXPECT_TRUE(a->IsKeywordEnabled(System::String::New("DAZAZ_UI_ALPHACLIP")));
    EXPECT_EQ(61, a->get_hideFlags());
    EXPECT_EQ("Stencil id 1, op 2, comp 8, write mask 255, read mask 255, colour mask 15, alpha clip on of stencil",
              a->get_name()->ToUtf8());

    StencilMaterialCache::Remove(a);
    EXPECT_EQ(before + 1, EntryCount());
    EXPECT_EQ(1, StencilMaterialCache::Entries()->get_Item(before)->referenceCount);
    StencilMaterialCache::Remove(b);
    EXPECT_EQ(before, EntryCount());
    // A material the cache does not hold, and null, change nothing.
    StencilMaterialCache::Remove(base);
    StencilMaterialCache::Remove(nullptr);
    EXPECT_EQ(before, EntryCount());

    // A copy destroyed elsewhere is not handed out again: its entry gives way
    // to a new copy.
    ManagedMaterial* doomed = StencilMaterialCache::Add(base, 2, 2, 8, 15);
    DazazEngine::Object::DestroyImmediate(doomed, false);
    ASSERT_FALSE(DazazEngine::Object::ObjectToBool(doomed));
    ManagedMaterial* fresh = StencilMaterialCache::Add(base, 2, 2, 8, 15);
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(fresh));
    EXPECT_NE(doomed, fresh);
    EXPECT_EQ(before + 1, EntryCount());
    EXPECT_EQ(1, StencilMaterialCache::Entries()->get_Item(before)->referenceCount);
    StencilMaterialCache::Remove(fresh);
    EXPECT_EQ(before, EntryCount());
}

TEST_F(UIMaskTest, RequestsThatNeedNoStencilOrDifferOnlyInTheReadMask)
{
    ManagedMaterial* base = MakeMaterial();
    const struct
    {
        int32_t id, op, comp, colorMask, readMask, writeMask;
        bool returnsBase;
        int32_t entriesAfter;
        bool alphaClip;
    } cases[] = {
        // Stencil id 0 and every colour written: nothing to do.
        {0, 0, 8, 15, 255, 255, true, 0, false},
        // Stencil id 0 with colour writes off still needs a copy.
        {0, 0, 8, 0, 255, 255, false, 1, false},
        {3, 0, 3, 15, 3, 0, false, 2, false},
        // The same but for the read mask: a second entry.
        {3, 0, 3, 15, 1, 0, false, 3, false},
        // A replacing writer clips alpha.
        {1, 2, 3, 15, 0, 1, false, 4, true},
    };
    for (const auto& c : cases)
    {
        ManagedMaterial* m = StencilMaterialCache::Add(base, c.id, c.op, c.comp, c.colorMask, c.readMask, c.writeMask);
        EXPECT_EQ(c.returnsBase, m == base) << c.id << "/" << c.readMask;
        EXPECT_EQ(c.entriesAfter, EntryCount()) << c.id << "/" << c.readMask;
        if (!c.returnsBase)
        {
            EXPECT_EQ(c.alphaClip, m->IsKeywordEnabled(System::String::New("DAZAZ_UI_ALPHACLIP")));
            EXPECT_EQ(c.alphaClip ? 1 : 0, IntOf(m, "_UseUIAlphaClip"));
        }
    }
}

TEST_F(UIMaskTest, AShaderWithoutStencilPropertiesWarnsAndKeepsTheBase)
{
    ManagedMaterial* plain = MakeMaterial(false);
    LogCapture log;
    EXPECT_EQ(plain, StencilMaterialCache::Add(plain, 1, 2, 8, 15));
    EXPECT_EQ(0, EntryCount());
    EXPECT_EQ(1, log.CountMessages("_Stencil property", kLogTypeWarning)) << log.ConsoleText();
    EXPECT_EQ(nullptr, StencilMaterialCache::Add(nullptr, 1, 2, 8, 15));
}

TEST_F(UIMaskTest, NestedMasksWriteOneBitPerLevelAndGraphicsTestAllOfThem)
{
    ManagedMaterial* base = MakeMaterial();
    Image* outer = MakeImage("outer", nullptr, true, base);
    Image* inner =
        MakeImage("inner", &static_cast<Dazaz::Component*>(GetCachedNativePtr(outer))->GetGameObject(), true, base);
    Image* content =
        MakeImage("content", &static_cast<Dazaz::Component*>(GetCachedNativePtr(inner))->GetGameObject(), false, base);

    ExpectStencil(outer->get_materialForRendering(), {1, 2, 8, 15, 255, 255}, "outer mask");
    ExpectStencil(MaskOf(outer)->m_UnmaskMaterial, {1, 1, 8, 0, 255, 255}, "outer pop");
    ExpectStencil(inner->get_materialForRendering(), {3, 2, 3, 15, 1, 3}, "inner mask");
    ExpectStencil(MaskOf(inner)->m_UnmaskMaterial, {1, 2, 3, 0, 1, 3}, "inner pop");
    ExpectStencil(content->get_materialForRendering(), {3, 0, 3, 15, 3, 0}, "content");

    // A hidden mask graphic writes only the stencil.
    MaskOf(outer)->set_showMaskGraphic(false);
    EXPECT_EQ(0, IntOf(outer->get_materialForRendering(), "_ColorMask"));
    // Unmaskable content draws with its own material.
    content->set_maskable(false);
    EXPECT_EQ(base, content->get_materialForRendering());
    content->set_maskable(true);
    // A disabled mask lets every point through; an enabled one only its
    // rectangle.
    EXPECT_FALSE(MaskOf(inner)->IsRaycastLocationValidImpl(DazazEngine::Vector2{5000, 5000}, nullptr));
    // Disabling the inner mask drops one level below it.
    MaskOf(inner)->set_enabled(false);
    EXPECT_TRUE(content->m_ShouldRecalculateStencil);
    ExpectStencil(content->get_materialForRendering(), {1, 0, 3, 15, 1, 0}, "content under one mask");
    EXPECT_TRUE(MaskOf(inner)->IsRaycastLocationValidImpl(DazazEngine::Vector2{5000, 5000}, nullptr));

    // A mask whose graphic is replaced masks with the new one.
    Mask* outerMask = MaskOf(outer);
    GameObject* outerObject = &static_cast<Dazaz::Component*>(GetCachedNativePtr(outer))->GetGameObject();
    DazazEngine::Object::DestroyImmediate(outer, false);
    EXPECT_FALSE(outerMask->MaskEnabled());
    Image* replacement = AddManaged<Image>(outerObject);
    EXPECT_TRUE(DazazEngine::Object::ObjectEqual(replacement, outerMask->get_graphic()));
    EXPECT_TRUE(outerMask->MaskEnabled());
    // The object going with both: the mask's disabling finds no graphic.
    LogCapture log;
    EXPECT_NO_THROW(DazazEngine::Object::DestroyImmediate(outerMask->get_gameObject(), false));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeException)) << log.ConsoleText();
}

TEST_F(UIMaskTest, EightMasksAboveLogAnErrorAndTheNinthDrawsUnmasked)
{
    ManagedMaterial* base = MakeMaterial();
    GameObject* parent = nullptr;
    Image* last = nullptr;
    for (int i = 0; i < 9; ++i)
    {
        last = MakeImage(("mask" + std::to_string(i)).c_str(), parent, true, base);
        parent = &static_cast<Dazaz::Component*>(GetCachedNativePtr(last))->GetGameObject();
    }
    LogCapture log;
    EXPECT_EQ(base, last->get_materialForRendering());
    EXPECT_EQ(1, log.CountMessages("nested 8 or more deep", kLogTypeError)) << log.ConsoleText();
}

TEST_F(UIMaskTest, ContentUnderThirtyTwoMasksGetsAWrappedStencilValue)
{
    ManagedMaterial* base = MakeMaterial();
    GameObject* parent = nullptr;
    for (int i = 0; i < 32; ++i)
    {
        Image* mask = MakeImage(("mask" + std::to_string(i)).c_str(), parent, true, base);
        parent = &static_cast<Dazaz::Component*>(GetCachedNativePtr(mask))->GetGameObject();
    }
    Image* content = MakeImage("content", parent, false, base);
    LogCapture log;
    // 32 levels wrap to no stencil bits: the base material is drawn.
    EXPECT_EQ(base, content->get_materialForRendering());
}

TEST_F(UIMaskTest, NestedRectMasksClipToTheIntersectionAndDisjointOnesAreInvalid)
{
    GameObject* outerObject = MakeRect("outer", 0, 0, 100, 100);
    RectMask2D* outer = AddManaged<RectMask2D>(outerObject);
    GameObject* innerObject = MakeRect("inner", 40, 40, 100, 100, outerObject);
    RectMask2D* inner = AddManaged<RectMask2D>(innerObject);
    GameObject* imageObject = MakeRect("image", 0, 0, 10, 10, innerObject);
    Image* image = AddManaged<Image>(imageObject);
    ASSERT_NE(nullptr, inner);
    EXPECT_TRUE(DazazEngine::Object::ObjectEqual(inner, image->m_ParentMask));
    EXPECT_TRUE(inner->m_ClipTargets->Contains(image->AsClippable()));

    ClipperRegistry::get_instance()->Cull();
    // Outer (-50..50), inner (-10..90): the overlap -10..50 each way.
    EXPECT_TRUE(inner->m_LastClipRectValid);
    EXPECT_FLOAT_EQ(-10.0f, inner->m_LastClipRect.m_XMin);
    EXPECT_FLOAT_EQ(60.0f, inner->m_LastClipRect.m_Width);
    EXPECT_FLOAT_EQ(60.0f, inner->m_LastClipRect.m_Height);
    EXPECT_FALSE(image->get_canvasRenderer()->get_cull());

    RectOf(innerObject)->TransformSetLocalPosition(DazazEngine::Vector3{300, 0, 0});
    ClipperRegistry::get_instance()->Cull();
    EXPECT_FALSE(inner->m_LastClipRectValid);
    EXPECT_EQ(0.0f, inner->m_LastClipRect.m_Width);
    EXPECT_TRUE(image->get_canvasRenderer()->get_cull());

    // A disabled mask accepts every point; an enabled one only its own.
    EXPECT_FALSE(outer->IsRaycastLocationValidImpl(DazazEngine::Vector2{5000, 5000}, nullptr));
    outer->set_enabled(false);
    EXPECT_TRUE(outer->IsRaycastLocationValidImpl(DazazEngine::Vector2{5000, 5000}, nullptr));
}

// A nested rect mask moved out from under its parent mask hears of the move
// from the engine and, at the next cull, clips to its own rectangle alone.
TEST_F(UIMaskTest, ARectMaskMovedFromUnderAnotherClipsToItsOwnRectangle)
{
    GameObject* outerObject = MakeRect("outer", 0, 0, 100, 100);
    AddManaged<RectMask2D>(outerObject);
    GameObject* innerObject = MakeRect("inner", 40, 40, 100, 100, outerObject);
    RectMask2D* inner = AddManaged<RectMask2D>(innerObject);
    AddManaged<Image>(MakeRect("image", 0, 0, 10, 10, innerObject));
    ClipperRegistry::get_instance()->Cull();
    ASSERT_FLOAT_EQ(60.0f, inner->m_LastClipRect.m_Width);
    ASSERT_FALSE(inner->m_ShouldRecalculateClipRects);

    TransformOf(innerObject)->SetParent(TransformOf(canvasObject), true);
    EXPECT_TRUE(inner->m_ShouldRecalculateClipRects);
    ClipperRegistry::get_instance()->Cull();
    EXPECT_TRUE(inner->m_LastClipRectValid);
    EXPECT_FLOAT_EQ(-10.0f, inner->m_LastClipRect.m_XMin);
    EXPECT_FLOAT_EQ(100.0f, inner->m_LastClipRect.m_Width);
    EXPECT_FLOAT_EQ(100.0f, inner->m_LastClipRect.m_Height);
}

TEST_F(UIMaskTest, LeavingARectMaskUnclipsAndUnculls)
{
    GameObject* maskObject = MakeRect("mask", 0, 0, 100, 100);
    RectMask2D* mask = AddManaged<RectMask2D>(maskObject);
    GameObject* imageObject = MakeRect("image", 500, 0, 10, 10, maskObject);
    Image* image = AddManaged<Image>(imageObject);
    ClipperRegistry::get_instance()->Cull();
    EXPECT_TRUE(image->get_canvasRenderer()->get_cull());
    mask->AddClippable(image->AsClippable());
    EXPECT_EQ(1, mask->m_ClipTargets->get_Count());

    TransformOf(imageObject)->SetParent(TransformOf(canvasObject), true);
    image->OnTransformParentChanged();
    EXPECT_EQ(nullptr, image->m_ParentMask);
    EXPECT_EQ(0, mask->m_ClipTargets->get_Count());
    EXPECT_FALSE(image->get_canvasRenderer()->get_cull());
    mask->AddClippable(nullptr);
    mask->RemoveClippable(nullptr);
    EXPECT_EQ(0, mask->m_ClipTargets->get_Count());
}
TEST_F(UIMaskTest, AGraphicWhoseRectMaskIsDestroyedTakesNoneOrTheNextOne)
{
    GameObject* outerObject = MakeRect("outer", 0, 0, 100, 100);
    RectMask2D* outer = AddManaged<RectMask2D>(outerObject);
    GameObject* maskObject = MakeRect("mask", 0, 0, 100, 100, outerObject);
    RectMask2D* mask = AddManaged<RectMask2D>(maskObject);
    GameObject* imageObject = MakeRect("image", 0, 0, 10, 10, maskObject);
    Image* image = AddManaged<Image>(imageObject);
    ASSERT_TRUE(DazazEngine::Object::ObjectEqual(mask, image->m_ParentMask));
    // A clip parent still held after its mask is gone: the graphic's next
    // look finds the outer mask (or none) without asking the dead one.
    for (bool keepOuter : {true, false})
    {
        if (!keepOuter)
        {
            mask = AddManaged<RectMask2D>(maskObject);
            DazazEngine::Object::DestroyImmediate(outer, false);
        }
        DazazEngine::Object::DestroyImmediate(mask, false);
        image->m_ParentMask = mask;
        image->RecalculateClippingImpl();
        if (keepOuter)
        {
            EXPECT_TRUE(DazazEngine::Object::ObjectEqual(outer, image->m_ParentMask));
            EXPECT_TRUE(outer->m_ClipTargets->Contains(image->AsClippable()));
        }
        else
            EXPECT_TRUE(DazazEngine::Object::ObjectEqual(nullptr, image->m_ParentMask));
    }
    // A cull event taken away raises the managed null error, not a crash.
    image->set_onCullStateChanged(nullptr);
    EXPECT_THROW(image->UpdateCull(!image->get_canvasRenderer()->get_cull()), ro2ded::ManagedException);
}

// A cull listener that takes the other clippables off the mask during its
// pass: the pass goes on over the rest, and the ones taken off are not culled.
TEST_F(UIMaskTest, AListenerTakingClippablesOffDuringTheCullPassEndsThePassCleanly)
{
    GameObject* maskObject = MakeRect("mask", 0, 0, 100, 100);
    RectMask2D* mask = AddManaged<RectMask2D>(maskObject);
    std::vector<Image*> images;
    for (int i = 0; i < 4; ++i)
        images.push_back(
            AddManaged<Image>(MakeRect(("image" + std::to_string(i)).c_str(), 500, 0, 10, 10, maskObject)));
    ASSERT_EQ(4, mask->m_ClipTargets->get_Count());
    static RectMask2D* s_Mask = nullptr;
    static std::vector<Image*>* s_Images = nullptr;
    s_Mask = mask;
    s_Images = &images;
    for (Image* image : images)
        image->get_onCullStateChanged()->AddListener(DazazEngine::Events::EventAction1<bool>::FromLambda(
            [](bool)
            {
                // Also called as the objects go at the end of the test.
                if (s_Images == nullptr)
                    return;
                for (Image* other : *s_Images)
                    s_Mask->RemoveClippable(other->AsClippable());
            }));
    EXPECT_NO_THROW(ClipperRegistry::get_instance()->Cull());
    EXPECT_EQ(0, mask->m_ClipTargets->get_Count());
    int culled = 0;
    for (Image* image : images)
        culled += image->get_canvasRenderer()->get_cull() ? 1 : 0;
    EXPECT_EQ(1, culled) << "only the first culled, the others were taken off first";
    s_Mask = nullptr;
    s_Images = nullptr;
}

TEST_F(UIMaskTest, CullingTellsItsListenersAndDirtiesOnlyOnAChange)
{
    Image* image = AddManaged<Image>(MakeRect("image", 0, 0, 10, 10));
    static int changes = 0;
    static bool last = false;
    changes = 0;
    image->get_onCullStateChanged()->AddListener(DazazEngine::Events::EventAction1<bool>::FromLambda(
        [](bool culled)
        {
            ++changes;
            last = culled;
        }));
    DazazEngine::Canvas::SendWillRenderCanvases();
    // An invalid clip rect culls; the same again changes nothing.
    image->CullImpl(Rect{}, false);
    EXPECT_EQ(1, changes);
    EXPECT_TRUE(last);
    EXPECT_TRUE(image->m_VertsDirty);
    DazazEngine::Canvas::SendWillRenderCanvases();
    image->CullImpl(Rect{}, false);
    EXPECT_EQ(1, changes);
    // A rect that only touches the image (-5..5) does not overlap it.
    image->CullImpl(Rect{5, -5, 10, 10}, true);
    EXPECT_EQ(1, changes);
    image->CullImpl(Rect{4, -5, 10, 10}, true);
    EXPECT_EQ(2, changes);
    EXPECT_FALSE(last);
}
} // namespace ui_mask_tests
