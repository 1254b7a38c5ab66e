/*
 * Drives sprites and sprite renderers through their managed classes and checks the effect on the
 * native objects behind them. Calls go from a managed wrapper into the engine, and the tests
 * compare what comes back with the state of the native Sprite or SpriteRenderer. Bad input shows
 * up in two ways: as a raised managed exception, whose message is read, or as a logged line with
 * the old value kept. The fixture provides a fake graphics device, fixed capabilities and a 64x32
 * texture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/2D/tests/SpriteTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/SpriteRenderer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace sprite_bindings_tests
{
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector4;

class SpriteBindings : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        ResetGraphicsCaps();
        // The capabilities and the device are set before the texture is made, so the texture is
        // created against known limits.
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().supportsTextureFormat[4] = 1;
        SetGfxDevice(&m_Device);
        m_Texture = ro2ded::New<DazazEngine::Texture2D>(64, 32);
    }
    void TearDown() override
    {
        // The script-made sprites hold buffers of this test's device.
        sprite_test::DeleteSpritesLeft();
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
        EngineWorldTest::TearDown();
    }
    // The cast is unchecked, so the argument must be the wrapper of a Sprite.
    static Sprite* Native(DazazEngine::Object* managed) { return static_cast<Sprite*>(GetCachedNativePtr(managed)); }

    FakeGfxDevice m_Device;
    DazazEngine::Texture2D* m_Texture = nullptr;
};

TEST_F(SpriteBindings, CreateFillsDefaultsAndReportsThePivotInPixels)
{
    // Only texture, rectangle and pivot are given. The checks below therefore pin the defaults:
    // 100 pixels per unit, no extrusion, a tight mesh and no border.
    DazazEngine::Sprite* sprite = DazazEngine::Sprite::Create(m_Texture, Rect{0, 0, 64, 32}, Vector2{0.5f, 0.5f});
    ASSERT_NE(nullptr, sprite);
    Sprite* native = Native(sprite);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(100.0f, sprite->get_pixelsPerUnit());
    EXPECT_EQ(0u, native->GetExtrude());
    EXPECT_NE(0u, native->GetRenderData().settingsRaw & SpriteRenderData::kSettingTightMesh);
    const Vector4 border = sprite->get_border();
    EXPECT_EQ(0.0f, border.x + border.y + border.z + border.w);
    const Vector2 pivot = sprite->get_pivot();
    // The pivot goes in as a fraction of the rectangle and comes back in pixels: 0.5 x 64 = 32 and
    // 0.5 x 32 = 16.
    EXPECT_EQ(32.0f, pivot.x);
    EXPECT_EQ(16.0f, pivot.y);
    EXPECT_EQ(m_Texture, sprite->get_texture());
    // A null texture gives a null sprite and raises nothing, unlike a bad rectangle.
    EXPECT_EQ(nullptr, DazazEngine::Sprite::Create(nullptr, Rect{0, 0, 1, 1}, Vector2{0, 0}));

    // The transparent texture gives no tight mesh: the quad stands in.
    EXPECT_EQ(4, sprite->get_vertices()->get_Length());
    EXPECT_EQ(6, sprite->get_triangles()->get_Length());
    EXPECT_EQ(4, sprite->get_uv()->get_Length());
    const DazazEngine::Bounds bounds = sprite->get_bounds();
    // Extents are half sizes in world units: 64 / 100 / 2 = 0.32. The flat sprite still gets a z
    // extent of 0.1.
    EXPECT_FLOAT_EQ(0.32f, bounds.m_Extents.x);
    EXPECT_FLOAT_EQ(0.1f, bounds.m_Extents.z);
    EXPECT_FALSE(sprite->get_packed());
    // The packing mode exists only for packed sprites, so reading it here raises instead of
    // returning a default.
    const std::string message = ExpectManagedRaise<DazazEngine::DazazException>([&] { sprite->get_packingMode(); });
    EXPECT_NE(std::string::npos, message.find("Sprite is not packed.")) << message;
}

TEST_F(SpriteBindings, CreateRefusesRectanglesOutsideTheTextureOnEverySide)
{
    struct Case
    {
        Rect rect;
        float pixelsPerUnit;
        const char* message; // null: accepted
    };
    // In the second row the right edge is 1 + 64 = 65, one pixel past the texture. Negative sizes
    // are refused even where the area they span lies inside it. The last row has both a bad
    // rectangle and a bad scale and expects the rectangle's message, so the rectangle must be
    // tested first.
    const Case cases[] = {
        {{0, 0, 64, 32}, 100.0f, nullptr},
        {{1, 0, 64, 32},
         100.0f,
         "Could not create sprite (1.000000, 0.000000, 64.000000, 32.000000) from a 64x32 texture."},
        {{0, 1, 64, 32}, 100.0f, "Could not create sprite"},
        {{-1, 0, 10, 10}, 100.0f, "Could not create sprite (-1.000000, 0.000000, 10.000000, 10.000000)"},
        {{0, -4, 10, 10}, 100.0f, "Could not create sprite"},
        {{10, 10, -5, 4}, 100.0f, "Could not create sprite"},
        {{10, 10, 4, -5}, 100.0f, "Could not create sprite"},
        {{0, 0, 10, 10}, 0.0f, "PixelToUnits must be set to a positive non-zero value."},
        {{0, 0, 65, 10}, 0.0f, "Could not create sprite"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message != nullptr ? c.message : "accepted");
        if (c.message == nullptr)
        {
            EXPECT_NE(nullptr, DazazEngine::Sprite::Create(m_Texture, c.rect, Vector2{0, 0}, c.pixelsPerUnit));
            continue;
        }
        const std::string message = ExpectManagedRaise<System::ArgumentException>(
            [&] {
                DazazEngine::Sprite::Create(m_Texture, c.rect, Vector2{0, 0}, c.pixelsPerUnit);
            });
        // The text is searched for, not compared whole, so a row may list just the start of its
        // message.
        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
    }
}

// A pivot, scale or border that is not a finite number is refused with a
// line and makes no sprite.
TEST_F(SpriteBindings, CreateRefusesPivotsScalesAndBordersThatAreNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Rect rect{0, 0, 64, 32};
    struct Case
    {
        Vector2 pivot;
        float pixelsPerUnit;
        Vector4 border;
        const char* warning;
    };
    // Each row spoils one argument, so the single warning must name that one. An infinite scale is
    // greater than zero, so a test for a positive value alone would let it through.
    const Case cases[] = {
        {{nan, 0.5f}, 100.0f, {0, 0, 0, 0}, "Sprite.Create(pivot): "},
        {{0.5f, 0.5f}, inf, {0, 0, 0, 0}, "Sprite.Create(pixelsPerUnit): "},
        {{0.5f, 0.5f}, 100.0f, {0, inf, 0, 0}, "Sprite.Create(border): "},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // Here the refusal is a null result with a warning, not an exception as for bad
        // rectangles.
        EXPECT_EQ(nullptr, DazazEngine::Sprite::Create(m_Texture, rect, c.pivot, c.pixelsPerUnit, 0, 0, c.border))
            << c.warning;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
    }
}

TEST_F(SpriteBindings, DataUtilityAndGeometryOverride)
{
    // The argument before the border picks the mesh: 1 asks for a tight one, which may take user
    // geometry, and 0, used for quad below, asks for the full rectangle.
    DazazEngine::Sprite* sprite = DazazEngine::Sprite::Create(m_Texture, Rect{0, 0, 64, 32}, Vector2{0.5f, 0.5f},
                                                              100.0f, 0, 1, Vector4{10, 4, 6, 2});
    const Vector2 minSize = DazazEngine::Sprites::DataUtility::GetMinSize(sprite);
    // The smallest size is what the borders take up: 10 + 6 = 16 across and 4 + 2 = 6 upwards.
    EXPECT_EQ(16.0f, minSize.x);
    EXPECT_EQ(6.0f, minSize.y);
    const Vector4 outer = DazazEngine::Sprites::DataUtility::GetOuterUV(sprite);
    EXPECT_EQ(1.0f, outer.z);
    const Vector4 inner = DazazEngine::Sprites::DataUtility::GetInnerUV(sprite);
    // The inner rectangle starts after the left border, at 10 of 64 pixels, and ends below the top
    // border, at 32 - 2 = 30 of 32.
    EXPECT_FLOAT_EQ(10.0f / 64, inner.x);
    EXPECT_FLOAT_EQ(30.0f / 32, inner.w);

    auto* vertices = System::ArrayOf<Vector2>::New(4);
    // Five indices do not make whole triangles, so the override is refused.
    auto* indices = System::ArrayOf<uint16_t>::New(5);
    {
        LogCapture log;
        sprite->OverrideGeometry(vertices, indices);
        EXPECT_EQ(1, log.CountMessages("must be a multiple of 3", kLogTypeError));
    }
    // The refused override left the old geometry in place: the quad's two triangles with six
    // indices.
    EXPECT_EQ(6, sprite->get_triangles()->get_Length());

    // A full-rectangle sprite does not take user geometry.
    DazazEngine::Sprite* quad =
        DazazEngine::Sprite::Create(m_Texture, Rect{0, 0, 64, 32}, Vector2{0.5f, 0.5f}, 100.0f, 0, 0);
    LogCapture log;
    // Three indices make a valid triangle, so this refusal comes from the mesh type and not from
    // the count.
    quad->OverrideGeometry(vertices, System::ArrayOf<uint16_t>::New(3));
    EXPECT_EQ(1, log.CountMessages("Not allowed to override geometry on sprite ''", kLogTypeError));
    EXPECT_EQ(4, quad->get_vertices()->get_Length());
}

TEST_F(SpriteBindings, RendererPropertiesReachTheEngineRenderer)
{
    GameObject& go = Make("sprite")->GetGameObject();
    SpriteRenderer* native = CreateObject<SpriteRenderer>();
    native->Reset();
    // The component is created and attached natively; the managed renderer used from here on is
    // the wrapper the engine gives for it.
    go.AddComponentInternal(native);
    auto* renderer = static_cast<DazazEngine::SpriteRenderer*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(nullptr, renderer->SpriteRendererGetSprite());

    DazazEngine::Sprite* sprite = DazazEngine::Sprite::Create(m_Texture, Rect{0, 0, 64, 32}, Vector2{0.5f, 0.5f});
    renderer->SpriteRendererSetSprite(sprite);
    // The getter returns the very same managed object, not a second wrapper for the same sprite.
    EXPECT_EQ(sprite, renderer->SpriteRendererGetSprite());
    EXPECT_EQ(Native(sprite), native->GetCachedSprite());
    const Vector2 size = renderer->SpriteRendererGetSize();
    // No size has been set yet, so it follows from the sprite: 64 / 100 = 0.64 by 32 / 100 = 0.32.
    EXPECT_FLOAT_EQ(0.64f, size.x);
    EXPECT_FLOAT_EQ(0.32f, size.y);

    renderer->SpriteRendererSetColor(DazazEngine::Color{0.5f, 0.25f, 1, 1});
    EXPECT_EQ(ColorRGBA(0.5f, 0.25f, 1, 1), native->GetColor());
    EXPECT_EQ(0.25f, renderer->SpriteRendererGetColor().g);
    renderer->set_flipX(true);
    renderer->set_flipY(true);
    // Each flip is read on both sides, which shows that the managed getter and the native renderer
    // agree.
    EXPECT_TRUE(native->GetFlipX() && native->GetFlipY() && renderer->get_flipX() && renderer->get_flipY());
    renderer->set_drawMode(DazazEngine::SpriteDrawMode::Sliced);
    EXPECT_EQ(kSpriteDrawModeSliced, native->GetDrawMode());
    EXPECT_EQ(DazazEngine::SpriteDrawMode::Sliced, renderer->get_drawMode());
    renderer->SpriteRendererSetSize(Vector2{4, 2});
    EXPECT_EQ(Vector2f(4, 2), native->GetSize());
    renderer->set_tileMode(DazazEngine::SpriteTileMode::Adaptive);
    EXPECT_EQ(DazazEngine::SpriteTileMode::Adaptive, renderer->get_tileMode());
    renderer->set_adaptiveModeThreshold(0.25f);
    EXPECT_EQ(0.25f, renderer->get_adaptiveModeThreshold());

    // Null is a valid value here: it clears the sprite on both sides.
    renderer->SpriteRendererSetSprite(nullptr);
    EXPECT_EQ(nullptr, native->GetCachedSprite());
    EXPECT_EQ(nullptr, renderer->SpriteRendererGetSprite());
}

TEST_F(SpriteBindings, RendererValuesOutsideTheirContractAreRefusedAndKept)
{
    GameObject& go = Make("sprite")->GetGameObject();
    SpriteRenderer* native = CreateObject<SpriteRenderer>();
    native->Reset();
    go.AddComponentInternal(native);
    auto* renderer = static_cast<DazazEngine::SpriteRenderer*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, renderer);
    // Good values are stored first, so the checks at the end can tell a refused call from one that
    // overwrote something.
    renderer->set_drawMode(DazazEngine::SpriteDrawMode::Tiled);
    renderer->set_tileMode(DazazEngine::SpriteTileMode::Adaptive);
    renderer->SpriteRendererSetSize(Vector2{4, 2});
    renderer->set_adaptiveModeThreshold(0.25f);
    renderer->SpriteRendererSetColor(DazazEngine::Color{0.5f, 0.25f, 1, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Wrapping each call in a std::function lets setters with different parameter types share one
    // loop. The lambdas capture by reference, so they must run while this scope is alive.
    struct Case
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { renderer->set_drawMode(DazazEngine::SpriteDrawMode(3)); },
         "SpriteRenderer.drawMode: 3 is not a value of SpriteDrawMode"},
        {[&] { renderer->set_tileMode(DazazEngine::SpriteTileMode(-1)); },
         "SpriteRenderer.tileMode: -1 is not a value of SpriteTileMode"},
        {[&] {
             renderer->SpriteRendererSetSize(Vector2{nan, 1});
         },
         "SpriteRenderer.size: "},
        {[&] { renderer->set_adaptiveModeThreshold(inf); }, "SpriteRenderer.adaptiveModeThreshold: inf is not finite"},
        {[&] {
             // One infinite component refuses the whole colour; the finite ones are not taken over
             // on their own.
             renderer->SpriteRendererSetColor(DazazEngine::Color{0, 0, -inf, 1});
         },
         "SpriteRenderer.color: "},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.call();
        // A refused setter raises nothing. It logs one warning that names the property, and script
        // execution goes on.
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
    }
    // All five properties still have the values set at the start, so no refused call was applied
    // even in part.
    EXPECT_EQ(kSpriteDrawModeTiled, native->GetDrawMode());
    EXPECT_EQ(kSpriteTileModeAdaptive, native->GetSpriteTileMode());
    EXPECT_EQ(Vector2f(4, 2), native->GetSize());
    EXPECT_EQ(0.25f, native->GetAdaptiveModeThreshold());
    EXPECT_EQ(ColorRGBA(0.5f, 0.25f, 1, 1), native->GetColor());
}

// The packing bits of the render data decide what a packed sprite can tell:
// a rectangle-packed one has its texture rectangle, a tightly packed one
// (the mode bit set) has none.
TEST_F(SpriteBindings, PackedSpritesReportOnlyWhatTheirPackingKeeps)
{
    DazazEngine::Sprite* sprite = DazazEngine::Sprite::Create(m_Texture, Rect{0, 0, 64, 32}, Vector2{0.5f, 0.5f});
    // This is a reference into the sprite's own data, so changing its bits below makes the sprite
    // look packed without building an atlas.
    SpriteRenderData& rd = Native(sprite)->GetRenderData();
    const std::string notPacked =
        ExpectManagedRaise<DazazEngine::DazazException>([&] { sprite->get_packingRotation(); });
    EXPECT_NE(std::string::npos, notPacked.find("Sprite is not packed.")) << notPacked;

    struct Case
    {
        UInt32 settings;
        int32_t mode;
        int32_t rotation;
        bool hasRect;
    };
    // The second row stores rotation 3 at its shift and expects 3 back. The third sets the mode
    // bit, which takes the texture rectangle away.
    const Case cases[] = {
        {SpriteRenderData::kSettingPacked, 0, 0, true},
        {SpriteRenderData::kSettingPacked | (3u << SpriteRenderData::kSettingRotationShift), 0, 3, true},
        {SpriteRenderData::kSettingPacked | SpriteRenderData::kSettingPackingMode, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        // Only the tight-mesh bit survives from the last round. If the old rotation bits stayed,
        // the third row would read 3 instead of 0.
        rd.settingsRaw = (rd.settingsRaw & SpriteRenderData::kSettingTightMesh) | c.settings;
        EXPECT_TRUE(sprite->get_packed());
        EXPECT_EQ(c.mode, int32_t(sprite->get_packingMode())) << c.settings;
        EXPECT_EQ(c.rotation, int32_t(sprite->get_packingRotation())) << c.settings;
        if (c.hasRect)
        {
            // The width is still that of the rectangle given at creation, since only the flag bits
            // were changed.
            EXPECT_EQ(64.0f, sprite->get_textureRect().m_Width) << c.settings;
            // The value is not checked; the call only has to return without raising.
            sprite->get_textureRectOffset();
            continue;
        }
        // The rectangle and its offset are refused separately, each with a message naming the
        // property that was read.
        const std::string rect = ExpectManagedRaise<DazazEngine::DazazException>([&] { sprite->get_textureRect(); });
        EXPECT_NE(std::string::npos, rect.find("Sprite is not rectangle-packed. TextureRect is invalid.")) << rect;
        const std::string offset =
            ExpectManagedRaise<DazazEngine::DazazException>([&] { sprite->get_textureRectOffset(); });
        EXPECT_NE(std::string::npos, offset.find("Sprite is not rectangle-packed. TextureRectOffset is invalid."))
            << offset;
    }
}

TEST_F(SpriteBindings, MinimumSizeIsTheBorderSums)
{
    // The borders are in the order left, bottom, right, top, so the sums pair the first with the
    // third and the second with the fourth: 4 + 8 = 12 and 6 + 10 = 16.
    DazazEngine::Sprite* sprite = DazazEngine::Sprite::Create(m_Texture, Rect{0, 0, 64, 32}, Vector2{0.5f, 0.5f},
                                                              100.0f, 0, 0, Vector4{4, 6, 8, 10});
    const Vector2 minSize = DazazEngine::Sprites::DataUtility::GetMinSize(sprite);
    EXPECT_EQ(12.0f, minSize.x);
    EXPECT_EQ(16.0f, minSize.y);
    // A null sprite reaches script as a NullReferenceException, not as a size of zero.
    ExpectManagedRaise<System::NullReferenceException>([] { DazazEngine::Sprites::DataUtility::GetMinSize(nullptr); });
}
} // namespace sprite_bindings_tests
