// A typewriter on a panel's label and a mesh label beside it, drawn on Mesa
// and read back, stepped on the scripted clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/Utilities/FrameUpdateDispatcher.h"
#include "game/Utilities/UIMeshLabel.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UITypewriterEffect.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ToolkitOnMesaScene.h"

namespace text_effects_on_mesa_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// 128 pixels square, one unit a pixel, the origin at the centre.
class TextEffectsOnMesa : public uitoolkit_test_support::ToolkitTouchScene<128>
{
protected:
    static constexpr int kScreen = 128;
    void SetUp() override
    {
        ToolkitTouchScene::SetUp();
        UIText::ResetStatics();
    }
    void TearDown() override
    {
        UIText::ResetStatics();
        UIMeshLabel::ForgetStatics();
        FrameUpdateDispatcher::instance = nullptr;
        ToolkitTouchScene::TearDown();
    }
    struct Box
    {
        int x0, y0, x1, y1;
    };
    // Screen boxes of glyph quads at local positions offset by (ox, oy).
    static std::vector<Box> Boxes(GrowableList<Vector3>* p, int32_t count, float ox, float oy)
    {
        std::vector<Box> boxes;
        for (int32_t q = 0; q + 3 < count; q += 4)
        {
            float x0 = p->Get(q).x, x1 = p->Get(q).x, y0 = p->Get(q).y, y1 = p->Get(q).y;
            for (int32_t k = 1; k < 4; ++k)
            {
                x0 = std::min(x0, p->Get(q + k).x);
                x1 = std::max(x1, p->Get(q + k).x);
                y0 = std::min(y0, p->Get(q + k).y);
                y1 = std::max(y1, p->Get(q + k).y);
            }
            boxes.push_back(Box{int(std::lround(x0 + ox)) + kScreen / 2, int(std::lround(y0 + oy)) + kScreen / 2,
                                int(std::lround(x1 + ox)) + kScreen / 2, int(std::lround(y1 + oy)) + kScreen / 2});
        }
        return boxes;
    }
    // The box's inner pixels (one pixel off each edge) that show ink.
    static int Inked(const std::vector<UInt8>& shot, const Box& b)
    {
        int inked = 0;
        for (int y = b.y0 + 1; y < b.y1 - 1; ++y)
            for (int x = b.x0 + 1; x < b.x1 - 1; ++x)
                inked += mesa_rendering::PixelAt(shot, kScreen, x, y)[0] > 200 ? 1 : 0;
        return inked;
    }
};

TEST_F(TextEffectsOnMesa, TheTypewriterRevealsGlyphsOnScreenAndTheMeshLabelDrawsItsOwn)
{
    UIPanel* panel = nullptr;
    GameObject* panelObject = EventCameraScene(&panel);
    GameObject* root = panelObject->get_transform()->TransformGetParent()->get_gameObject();
    UIFont* font = BlockFont(MakeObject("font"), "HELO");

    GameObject* labelObject = MakeObject("typed", panelObject);
    UILabel* label = labelObject->AddComponent<UILabel>();
    label->set_pivot(UIWidgetPivot::TopLeft);
    labelObject->get_transform()->TransformSetLocalPosition(Vector3{-60.0f, 40.0f, 0.0f});
    label->set_color(DazazEngine::Color{1, 1, 1, 1});
    label->set_bitmapFont(font);
    label->set_text(System::String::New("HELLO"));
    Step();
    UITypewriterEffect* typewriter = labelObject->AddComponent<UITypewriterEffect>();

    GameObject* meshObject = MakeObject("mesh label", root);
    meshObject->get_transform()->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
    meshObject->get_transform()->TransformSetLocalPosition(Vector3{0.0f, -40.0f, 0.0f});
    UIMeshLabel* meshLabel = meshObject->AddComponent<UIMeshLabel>();
    meshLabel->set_bitmapFont(font);
    meshLabel->set_text(System::String::New("HOLE"));

    // The first chunk shows in the first frame; off the reveal times by a
    // hundredth of a second, 0.1 s later three more frames have shown two more.
    Step();
    ScriptedClock::now += 0.01;
    Step();
    Step();
    const std::vector<UInt8> early = RenderCameras();
    EXPECT_EQ("HEL", ro2ded::ToUtf8(label->get_text()));
    Step();
    Step();
    const std::vector<UInt8> late = RenderCameras();
    EXPECT_EQ("HELLO", ro2ded::ToUtf8(label->get_text()));
    EXPECT_FALSE(typewriter->get_running());

    const Vector3 at = labelObject->get_transform()->TransformGetLocalPosition();
    const std::vector<Box> glyphs = Boxes(label->geometry->positions, label->geometry->positions->size, at.x, at.y);
    ASSERT_EQ(5u, glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const int area = (glyphs[i].x1 - glyphs[i].x0 - 2) * (glyphs[i].y1 - glyphs[i].y0 - 2);
        ASSERT_GT(area, 0);
        if (i < 3)
            EXPECT_GT(Inked(early, glyphs[i]), area / 2) << "character " << i << " after 0.1 s";
        else
            EXPECT_EQ(0, Inked(early, glyphs[i])) << "character " << i << " after 0.1 s";
        EXPECT_GT(Inked(late, glyphs[i]), area / 2) << "character " << i << " after 0.2 s";
    }

    // The mesh label, outside the panel, draws its four glyphs with its own
    // renderer, and nothing below them.
    ASSERT_EQ(16, meshLabel->mVerts->size);
    const std::vector<Box> own = Boxes(meshLabel->mVerts, meshLabel->mVerts->size, 0.0f, -40.0f);
    ASSERT_EQ(4u, own.size());
    for (const Box& b : own)
    {
        const int area = (b.x1 - b.x0 - 2) * (b.y1 - b.y0 - 2);
        EXPECT_GT(Inked(late, b), area / 2) << b.x0 << "," << b.y0;
    }
    EXPECT_EQ(0, Inked(late, Box{0, 0, kScreen, own[0].y0 - 1}));
}
} // namespace text_effects_on_mesa_tests
