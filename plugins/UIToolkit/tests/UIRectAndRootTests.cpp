// The scaling root, the orthographic camera, the anchored rect with its
// side anchors, and the widget base: sizes, anchoring, placement, alpha and
// geometry updates, over a screen of chosen size.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Time.h"
#include "plugins/UIToolkit/UIGeometry.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIOrthoCamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/ScriptedClock.h"

namespace ui_rect_and_root_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Matrix4x4;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

// The value lives in a function static and is handed out by reference, so a test sets the density
// by assigning to the call, as in FakeDpi() = 192.0f. It outlasts a single test, which is why
// SetUp puts it back to 0.
float& FakeDpi()
{
    static float dpi = 0.0f;
    return dpi;
}

// SetUp registers this function as the engine's Screen::get_dpi, so code that asks the engine for
// the screen density gets whatever FakeDpi holds at that moment.
float ScreenDpi()
{
    return FakeDpi();
}

// A widget that fills one quad and has a shader, so that it has geometry.
struct QuadWidget : UIWidget
{
    DazazEngine::Shader* QuadShader()
    {
        // Created on first use and then shared by every QuadWidget for the rest of the run.
        static DazazEngine::Shader* shader = nullptr;
        if (shader == nullptr)
            shader = ro2ded::New<DazazEngine::Shader>();
        return shader;
    }
    // Adds one position, one uv and one colour per corner, so the three lists stay the same
    // length. The transparency test counts on the resulting four vertices.
    void FillQuad(GrowableList<Vector3>* v, GrowableList<Vector2>* u, GrowableList<Color>* c)
    {
        System::ArrayOf<Vector3>* corners = get_localCorners();
        for (int32_t i = 0; i < 4; ++i)
        {
            v->Add(corners->Data()[i]);
            u->Add(Vector2{0.0f, 0.0f});
            c->Add(color);
        }
    }
    // Records the widget's name and does nothing else, so the order of entries in the log is the
    // order in which widgets were updated.
    void LogUpdate() { CallLog().push_back("update:" + NameOf(this)); }
    static void DefineClass(ro2ded::ClassBuilder<QuadWidget>& c)
    {
        // Each Override ties a UIWidget slot to a method of this type. A method left out here
        // would be an ordinary member that calls through the slot do not reach.
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "QuadWidget")
            .Parent<UIWidget>()
            .Override(getShaderSlot, &QuadWidget::QuadShader)
            .Override(OnFillSlot, &QuadWidget::FillQuad)
            .Override(OnUpdateSlot, &QuadWidget::LogUpdate);
    }
};

void DefineRectClasses()
{
    ro2ded::DefineClasses<QuadWidget>();
}

class RectAndRootTest : public ToolkitWorldTest
{
protected:
    // The base suite is set up first, then the assembly name is bound to DefineRectClasses and
    // opened. A failed open stops the suite here, before a test tries to add a QuadWidget.
    static void SetUpTestSuite()
    {
        ToolkitWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("UIToolkitRectTests.dll", &DefineRectClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIToolkitRectTests.dll"));
    }
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        RegisterScriptingInternalCall("DazazEngine.Screen::get_dpi", &ScreenDpi);
        // The density test leaves 326 behind in the static, and density scaling elsewhere would
        // depend on test order without this reset.
        FakeDpi() = 0.0f;
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->ResetTime(true);
        // The manager has to be in the context before tests read the frame count through the
        // engine's Time class, and NextFrame needs m_Time to exist.
        SetManagerPtrInContext(kTimeManager, m_Time);
        NextFrame();
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        // Tests that choose no size of their own run on this 1024 by 768 screen.
        SetCurrentScreenSize(1024, 768);
    }
    // Undoes SetUp in reverse. The context pointer is cleared before the time manager is deleted,
    // so that no lookup can return a dead object, and the base world goes last.
    void TearDown() override
    {
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        SetManagerPtrInContext(kTimeManager, nullptr);
        ::Object::Delete(m_Time);
        ToolkitWorldTest::TearDown();
    }
    // Moves the scripted clock on by 20 ms and lets the time manager take it in, which starts a
    // new frame. Tests of once-per-frame work call this before they expect a rect to update again.
    void NextFrame()
    {
        ScriptedClock::now += 0.02;
        m_Time->Update();
    }
    static int32_t Frame() { return DazazEngine::Time::get_frameCount(); }

    // Built with the fixture, so the scripted time is in place before SetUp creates and resets the
    // time manager.
    ScriptedClock m_Clock{10.0};
    TimeManager* m_Time = nullptr;
    ScreenManagerIPhone* m_Screen = nullptr;
};

// One row of the scaling table: the screen, the root's settings, and the active height and pixel
// size adjustment expected from them.
struct RootCase
{
    const char* name;
    int screenWidth, screenHeight;
    UIRootScalingMode mode;
    bool fitWidth, fitHeight, shrinkInPortrait;
    int32_t activeHeight;
    float adjustment;
};

// The fixed rows agree with a design size of 1280 by 720. At 4:3, fitting both sides needs 1280 /
// (4/3) = 960 units of height, while filling keeps 720. At 18:9, fitting keeps 720 and filling
// gives 1280 / 2 = 640. The adjustment there is active height over screen height, such as 960 /
// 768. The flexible rows clamp the screen height to 320 and 1536. In the portrait row the height
// becomes 1334 / (750 / 1334), rounded to 2373, yet the adjustment stays 1 because 1334 itself
// lies within the limits.
TEST_F(RectAndRootTest, TheRootChoosesItsActiveHeightAndAdjustmentByMode)
{
    const RootCase cases[] = {
        {"flexible within limits", 2048, 1536, UIRootScalingMode::Flexible, false, true, false, 1536, 1.0f},
        {"flexible above the maximum", 2560, 1600, UIRootScalingMode::Flexible, false, true, false, 1536, 0.96f},
        {"flexible below the minimum", 480, 270, UIRootScalingMode::Flexible, false, true, false, 320, 320.0f / 270.0f},
        {"fixed, fit both, 4:3", 1024, 768, UIRootScalingMode::Fixed, true, true, false, 960, 960.0f / 768.0f},
        {"fixed, fit both, 18:9", 1440, 720, UIRootScalingMode::Fixed, true, true, false, 720, 1.0f},
        {"fixed on mobile, fill, 4:3", 1024, 768, UIRootScalingMode::FixedOnMobile, false, false, false, 720,
         720.0f / 768.0f},
        {"fixed, fill, 18:9", 1440, 720, UIRootScalingMode::Fixed, false, false, false, 640, 640.0f / 720.0f},
        {"flexible, portrait shrinks", 750, 1334, UIRootScalingMode::Flexible, false, true, true, 2373, 1.0f},
    };
    GameObject* go = MakeObject("root");
    UIRoot* root = Add<UIRoot>(go);
    root->maxHeight = 1536;
    for (const RootCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetCurrentScreenSize(c.screenWidth, c.screenHeight);
        root->scalingMode = c.mode;
        root->fitWidth = c.fitWidth;
        root->fitHeight = c.fitHeight;
        root->shrinkInPortrait = c.shrinkInPortrait;
        // All rows share one root, so the raised maximum stays in force from here on. A portrait
        // row must therefore come after the rows that expect the 1536 limit.
        if (c.shrinkInPortrait)
            root->maxHeight = 4000;
        EXPECT_EQ(root->get_activeHeight(), c.activeHeight);
        EXPECT_FLOAT_EQ(root->get_pixelSizeAdjustment(), c.adjustment);
    }
}

TEST_F(RectAndRootTest, DensityScalingAndDpiFallback)
{
    // 0 dpi on this platform counts as 160.
    EXPECT_EQ(UIMath::ScaleForDpi(100.0f), 60);
    FakeDpi() = 192.0f;
    // The size is multiplied by 96 / dpi, so 100 at 192 dpi gives 50.
    EXPECT_EQ(UIMath::ScaleForDpi(100.0f), 50);
    FakeDpi() = 96.0f;
    // At 96 dpi the factor is 1, and the odd result 45 is raised to the next even number.
    EXPECT_EQ(UIMath::ScaleForDpi(45.0f), 46);
    FakeDpi() = 326.0f;
    SetCurrentScreenSize(750, 1334);
    GameObject* go = MakeObject("root");
    UIRoot* root = Add<UIRoot>(go);
    root->maxHeight = 4000;
    root->scaleByDensity = true;
    // 1334 * 96 / 326 is about 392.8, which rounds to 393 and is then raised to the even 394.
    EXPECT_EQ(root->get_activeHeight(), 394);
}

// The root's scale makes its active height span two world units. A 1600 pixel screen is limited to
// 1536, hence 2 / 1536. The adjustment 1536 / 1600 = 0.96 is found from a child through its
// parents, and an object with no root above it gets 1.
TEST_F(RectAndRootTest, TheRootScalesItsTransformOnlyWhenTheHeightChanges)
{
    SetCurrentScreenSize(2560, 1600);
    GameObject* go = MakeObject("root");
    UIRoot* root = Add<UIRoot>(go);
    root->Awake();
    root->UpdateScale(false);
    EXPECT_FLOAT_EQ(go->get_transform()->TransformGetLocalScale().y, 2.0f / 1536.0f);
    EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustmentOf(MakeObject("child", go)), 0.96f);
    EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustmentOf(MakeObject("elsewhere")), 1.0f);
}

TEST_F(RectAndRootTest, SideAnchorsRoundAndPickTheNearestCandidate)
{
    auto* a = ro2ded::New<UIAnchoredRectSideAnchor>();
    a->Set(0.5f, -2.5f);
    // Halves round upwards, not away from zero: -2.5 gives -2 and 2.5 gives 3.
    EXPECT_EQ(a->absolute, -2);
    a->Set(0.5f, 2.5f);
    EXPECT_EQ(a->absolute, 3);
    // The candidates stand for the relative positions 0, 0.5 and 1. The one nearest zero must be
    // strictly nearer than both others to win, so the tie between -3 and 3 falls through to the
    // last one, 10. In the second call -1 wins outright.
    a->SetToNearest(-3.0f, 3.0f, 10.0f);
    EXPECT_EQ(a->relative, 1.0f);
    EXPECT_EQ(a->absolute, 10);
    a->SetToNearest(-1.0f, 3.0f, 10.0f);
    EXPECT_EQ(a->relative, 0.0f);
    EXPECT_EQ(a->absolute, -1);
}

// Offsets beyond the 32-bit range land on its nearest end and NaN on 0,
// whichever way the anchor is given its pixels.
TEST_F(RectAndRootTest, SideAnchorOffsetsOutsideTheIntegerRangeSaturate)
{
    GameObject* parent = MakeObject("parent");
    struct Case
    {
        float value;
        int32_t absolute;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {inf, INT32_MAX}, {-inf, INT32_MIN}, {nan, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        auto* a = ro2ded::New<UIAnchoredRectSideAnchor>(0.5f);
        a->Set(0.5f, c.value);
        EXPECT_EQ(c.absolute, a->absolute);
        // Three equal candidates, or three NaNs, have no strict winner, so the last one is taken
        // and the same value reaches the rounding by another path.
        a->SetToNearest(c.value, c.value, c.value);
        EXPECT_EQ(c.absolute, a->absolute);
        // The target is a plain transform without a widget or panel, so SetHorizontal and
        // SetVertical measure from its position instead of from a rect's sides.
        a->target = parent->get_transform();
        a->SetHorizontal(nullptr, c.value);
        EXPECT_EQ(c.absolute, a->absolute);
        a->SetVertical(nullptr, c.value);
        EXPECT_EQ(c.absolute, a->absolute);
    }
}

TEST_F(RectAndRootTest, ScreenRectAnchorsToTheParentFromItsTopLeftCorner)
{
    GameObject* parent = MakeObject("parent");
    GameObject* child = MakeObject("child", parent);
    QuadWidget* w = Add<QuadWidget>(child);
    // The arguments are left, top, width and height, with y counted downwards. The bottom side is
    // therefore 20 + 50 = 70 below the parent's top, written as relative 1 and absolute -70, and
    // the right side is 10 + 100 = 110 from the parent's left.
    w->SetScreenRect(10, 20, 100, 50);
    const std::pair<float, int32_t> expected[] = {{0.0f, 10}, {1.0f, -70}, {0.0f, 110}, {1.0f, -20}};
    UIAnchoredRectSideAnchor* anchors[] = {w->leftAnchor, w->bottomAnchor, w->rightAnchor, w->topAnchor};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(anchors[i]->relative, expected[i].first) << i;
        EXPECT_EQ(anchors[i]->absolute, expected[i].second) << i;
        EXPECT_EQ(anchors[i]->target, parent->get_transform()) << i;
    }
}

TEST_F(RectAndRootTest, ARectAnchoredToAnotherUpdatesItFirstAndACycleEnds)
{
    GameObject* a = MakeObject("a");
    GameObject* b = MakeObject("b");
    QuadWidget* wa = Add<QuadWidget>(a);
    QuadWidget* wb = Add<QuadWidget>(b);
    wa->SetAnchorTransform(b->get_transform());
    CallLog().clear();
    // A rect updates once per frame, so a fresh frame is needed for the call below to log
    // anything.
    NextFrame();
    wa->Update();
    EXPECT_EQ(JoinedLog(), "update:b,update:a");

    // This closes the loop. Updating a reaches b first, b finds a already begun in this frame and
    // finishes, and then a finishes. The later wb->Update() adds no entry because b has had its
    // turn.
    wb->SetAnchorTransform(a->get_transform());
    CallLog().clear();
    NextFrame();
    wa->Update();
    wb->Update();
    EXPECT_EQ(JoinedLog(), "update:b,update:a");
}

TEST_F(RectAndRootTest, UpdateAnchorsWithoutTargetsChangesNothing)
{
    QuadWidget* w = Add<QuadWidget>(MakeObject("w"));
    // An arbitrary marker: an anchor pass that went ahead would replace it with the current frame
    // number.
    w->mUpdateFrame = 42;
    w->UpdateAnchors();
    EXPECT_EQ(w->mUpdateFrame, 42);
}

TEST_F(RectAndRootTest, ANewWidgetHasTheDocumentedDefaults)
{
    QuadWidget* w = Add<QuadWidget>(MakeObject("w"));
    EXPECT_EQ(w->get_width(), 100);
    EXPECT_EQ(w->get_height(), 100);
    EXPECT_EQ(w->get_pivot(), UIWidgetPivot::Center);
    EXPECT_TRUE(w->get_color() == (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(w->get_depth(), 0);
    EXPECT_TRUE(Vector4::Vector4Equal(w->get_drawRegion(), Vector4{0.0f, 0.0f, 1.0f, 1.0f}));
    // Width has a lower limit of 2, so a request for 1 is raised.
    w->set_width(1);
    EXPECT_EQ(w->get_width(), 2);
}

// The widget starts 100 wide, with its sides 50 either way of the parent's centre. The change in
// width is rounded down to an even number so that each side can move by half of it in whole
// pixels. For 103 the change of 3 becomes 2 and the anchors end at -51 and 51; for 97 the change
// of -3 becomes -4, giving 96; for 101 nothing moves.
TEST_F(RectAndRootTest, AWidgetAnchoredOnBothSidesKeepsAnEvenCentredWidth)
{
    const std::pair<int32_t, int32_t> cases[] = {{103, 102}, {97, 96}, {101, 100}};
    for (const auto& c : cases)
    {
        GameObject* parent = MakeObject("parent");
        QuadWidget* w = Add<QuadWidget>(MakeObject("w", parent));
        w->leftAnchor->target = parent->get_transform();
        w->leftAnchor->relative = 0.5f;
        w->leftAnchor->absolute = -50;
        w->rightAnchor->target = parent->get_transform();
        w->rightAnchor->relative = 0.5f;
        w->rightAnchor->absolute = 50;
        w->set_width(c.first);
        EXPECT_EQ(w->get_width(), c.second) << c.first;
        EXPECT_FLOAT_EQ(w->get_transform()->TransformGetLocalPosition().x, 0.0f) << c.first;
        EXPECT_EQ(w->rightAnchor->absolute - w->leftAnchor->absolute, c.second) << c.first;
    }
}

TEST_F(RectAndRootTest, SetRectPlacesAndSizesOnWholePixels)
{
    QuadWidget* w = Add<QuadWidget>(MakeObject("w", MakeObject("parent")));
    // The pivot is the centre, so the position is the middle of the rectangle, rounded: 10.4 +
    // 49.8 = 60.2 gives 60 and 20.6 + 25.1 = 45.7 gives 46. The size is rounded separately, to 100
    // by 50.
    w->SetRect(10.4f, 20.6f, 99.6f, 50.2f);
    EXPECT_EQ(w->get_width(), 100);
    EXPECT_EQ(w->get_height(), 50);
    const Vector3 p = w->get_transform()->TransformGetLocalPosition();
    EXPECT_EQ(p.x, 60.0f);
    EXPECT_EQ(p.y, 46.0f);
}

// Anchored left to A and right to B, 300 wide: once B is destroyed the right
// side keeps its place as an unanchored one, and a new rectangle moves only
// the anchor that is still live.
TEST_F(RectAndRootTest, ADestroyedAnchorTargetAnchorsNothing)
{
    GameObject* parent = MakeObject("parent");
    QuadWidget* a = Add<QuadWidget>(MakeObject("a", parent));
    QuadWidget* b = Add<QuadWidget>(MakeObject("b", parent));
    a->SetDimensions(100, 100);
    b->SetDimensions(100, 100);
    a->get_transform()->TransformSetLocalPosition(Vector3{-200, 0, 0});
    b->get_transform()->TransformSetLocalPosition(Vector3{200, 0, 0});
    QuadWidget* w = Add<QuadWidget>(MakeObject("w", parent));
    w->leftAnchor->target = a->get_transform();
    w->leftAnchor->relative = 1;
    w->rightAnchor->target = b->get_transform();
    w->rightAnchor->relative = 0;
    // The anchor fields were written directly, so the offsets are reset against the new targets
    // before OnAnchor lays the widget out. The right edge of a is at -200 + 50 = -150 and the left
    // edge of b at 200 - 50 = 150, which makes 300.
    w->ResetAnchors();
    w->OnAnchor();
    ASSERT_EQ(w->get_width(), 300);

    // Immediate destruction matters here, because an ordinary Destroy would leave the target alive
    // until later in the frame.
    DazazEngine::Object::DestroyImmediate(b->get_gameObject(), false);
    w->OnAnchor();
    EXPECT_EQ(w->get_width(), 300);
    EXPECT_FLOAT_EQ(w->get_transform()->TransformGetLocalPosition().x, 0.0f);

    w->SetRect(-100, -10, 200, 20);
    EXPECT_EQ(w->get_width(), 200);
    // The new left edge is at -100 and the right edge of a at -150, so the offset is 50.
    EXPECT_EQ(w->leftAnchor->absolute, 50);
}

TEST_F(RectAndRootTest, AFreeAspectRatioSurvivesAZeroHeight)
{
    QuadWidget* w = Add<QuadWidget>(MakeObject("w"));
    w->SetDimensions(200, 100);
    EXPECT_EQ(w->aspectRatio, 2.0f);
    // Dividing by this height would give infinity, so the last usable ratio, 2, is kept.
    w->SetDimensions(200, 0);
    EXPECT_TRUE(std::isfinite(w->aspectRatio));
    EXPECT_EQ(w->aspectRatio, 2.0f);
    w->keepAspectRatio = UIWidgetAspectRatioSource::BasedOnWidth;
    // With the ratio driven by width, the height passed in is overruled: 300 / 2 = 150.
    w->SetDimensions(300, 0);
    EXPECT_EQ(w->get_height(), 150);
}

TEST_F(RectAndRootTest, PivotChangeKeepsTheLowerLeftCornerAndDrawingDimensionsFollowTheRegion)
{
    QuadWidget* w = Add<QuadWidget>(MakeObject("w"));
    w->get_transform()->TransformSetLocalPosition(Vector3{10.0f, 20.0f, 0.0f});
    // Corner 0 is the lower left one. Changing the pivot moves the transform, and this corner has
    // to stay where it was.
    const Vector3 before = w->get_worldCorners()->Data()[0];
    w->set_pivot(UIWidgetPivot::TopLeft);
    const Vector3 after = w->get_worldCorners()->Data()[0];
    EXPECT_FLOAT_EQ(before.x, after.x);
    EXPECT_FLOAT_EQ(before.y, after.y);

    w->set_pivot(UIWidgetPivot::BottomLeft);
    w->SetDimensions(100, 50);
    // With the pivot at the bottom left, drawing starts at 0, 0. A region that ends at half the
    // width stops at 100 * 0.5 = 50, while the full height of 50 remains.
    w->set_drawRegion(Vector4{0.0f, 0.0f, 0.5f, 1.0f});
    const Vector4 d = w->get_drawingDimensions();
    EXPECT_TRUE(Vector4::Vector4Equal(d, Vector4{0.0f, 0.0f, 50.0f, 50.0f}));
}

TEST_F(RectAndRootTest, AnAlmostTransparentWidgetClearsItsGeometryOnce)
{
    GameObject* top = MakeObject("top");
    UIPanel* panel = Add<UIPanel>(top);
    QuadWidget* w = Add<QuadWidget>(MakeObject("w", top));
    w->panel = panel;
    const int32_t frame = Frame();
    w->Invalidate(false);
    ASSERT_TRUE(w->UpdateGeometry(frame));
    ASSERT_TRUE(w->get_hasVertices());
    EXPECT_EQ(w->geometry->panelPositions->size, 4);

    // An alpha this small counts as invisible. The next update returns true because it drops the
    // four vertices, and the one after returns false because nothing is left to change.
    w->set_alpha(0.0005f);
    EXPECT_FALSE(w->isVisibleByAlpha);
    EXPECT_TRUE(w->UpdateGeometry(frame));
    EXPECT_FALSE(w->get_hasVertices());
    EXPECT_FALSE(w->UpdateGeometry(frame));
    // The panel was assigned by hand, so the link is removed by hand before TearDown takes the
    // world apart.
    w->panel = nullptr;
}

TEST_F(RectAndRootTest, GeometryMovesIntoPanelSpaceWithAFixedTangentSign)
{
    auto* g = ro2ded::New<UIGeometry>();
    EXPECT_FALSE(g->get_hasTransformed());
    Matrix4x4 m = Matrix4x4::Matrix4x4Translate(Vector3{5.0f, 0.0f, 0.0f});
    g->ApplyTransform(m, true);
    // With no vertices the transform is skipped altogether, even though normals were asked for, so
    // the normal keeps its zero value.
    EXPECT_EQ(g->panelNormal.z, 0.0f);
    g->positions->Add(Vector3{1.0f, 2.0f, 3.0f});
    g->uvs->Add(Vector2{0.0f, 0.0f});
    g->colors->Add(Color{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_FALSE(g->get_hasTransformed());
    // The scale is applied before the translation, so x = 1 becomes 1 * -2 + 5 = 3. The negative x
    // scale also flips the tangent to -1, the normal is brought back to unit length, and the
    // tangent's w stays -1 despite the mirroring.
    m = Matrix4x4::Matrix4x4Multiply(m, Matrix4x4::Matrix4x4Scale(Vector3{-2.0f, 2.0f, 2.0f}));
    g->ApplyTransform(m, true);
    EXPECT_TRUE(g->get_hasTransformed());
    EXPECT_FLOAT_EQ(g->panelPositions->Get(0).x, 3.0f);
    EXPECT_FLOAT_EQ(g->panelNormal.z, -1.0f);
    EXPECT_FLOAT_EQ(g->panelTangent.x, -1.0f);
    EXPECT_EQ(g->panelTangent.w, -1.0f);
    auto* v = ro2ded::New<GrowableList<Vector3>>();
    auto* u = ro2ded::New<GrowableList<Vector2>>();
    auto* c = ro2ded::New<GrowableList<Color>>();
    auto* n = ro2ded::New<GrowableList<Vector3>>();
    auto* t = ro2ded::New<GrowableList<Vector4>>();
    // One vertex yields one entry in the tangent list as well, since the tangent is shared by the
    // whole geometry and repeated per vertex.
    g->WriteToBuffers(v, u, c, n, t);
    EXPECT_EQ(v->size, 1);
    EXPECT_EQ(t->size, 1);
}

// The object has no Camera component, so Start finds none and Update has to cope with a null
// mCamera.
TEST_F(RectAndRootTest, TheOrthographicCameraWithoutACameraDoesNothing)
{
    UIOrthoCamera* ortho = Add<UIOrthoCamera>(MakeObject("ortho"));
    ortho->Start();
    ortho->Update();
    EXPECT_EQ(ortho->mCamera, nullptr);
}
} // namespace ui_rect_and_root_tests
