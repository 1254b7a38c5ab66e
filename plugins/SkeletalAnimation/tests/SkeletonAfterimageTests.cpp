// The afterimage effect beside a SkeletonAnimation on the scripted clock:
// copies spawned at the interval into a cycled pool, sorted below the
// skeleton, fading toward black (additive) or transparent (normal); the
// named skeleton event that switches and recolours it, with colour texts
// that do not read ignored; and the colour text conversion.
#include <gtest/gtest.h>

#include <string>

#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/SkeletonAfterimage.h"
#include "plugins/SkeletalAnimation/SkeletonEvent.h"
#include "plugins/SkeletalAnimation/tests/SkeletonComponentTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SettableTimeManager.h"

namespace skeleton_afterimage_tests
{
using namespace skeletal_test_support;
using DazazEngine::Color32;

class SkeletonAfterimageTest : public SkeletonComponentTest
{
protected:
    void SetUp() override
    {
        SkeletonComponentTest::SetUp();
        m_Time = std::make_unique<SettableTimeManager>();
    }
    void TearDown() override
    {
        m_Time.reset();
        SkeletonComponentTest::TearDown();
    }
    // A skeleton at sorting order 5 with an afterimage of the given pool
    // size and fade speed; Start has run.
    SkeletonAfterimage* Afterimage(int32_t count, float speed)
    {
        m_Animation = Component<SkeletonAnimation>(m_Asset);
        m_Animation->meshRenderer->set_sortingOrder(5);
        SkeletonAfterimage* afterimage = Keep(m_Animation->get_gameObject()->AddComponent<SkeletonAfterimage>());
        afterimage->shader = PageShader();
        afterimage->maximumCount = count;
        afterimage->fadeSpeed = speed;
        Frame();
        return afterimage;
    }
    void Frame(double dt = 0.1)
    {
        m_Time->Frame(dt);
        m_World.Frame();
    }
    static Color32 FirstColour(AfterimageRenderer* slot)
    {
        return slot->meshFilter->get_sharedMesh()->MeshGetColors32()->Data()[0];
    }
    static bool Shown(AfterimageRenderer* slot) { return slot->get_gameObject()->get_activeSelf(); }
    static SkeletonEvent* Named(const char* name, int32_t i, float f, const char* s)
    {
        auto* e = ro2ded::New<SkeletonEvent>(0.0f, ro2ded::New<SkeletonEventData>(S(name)));
        e->intValue = i;
        e->floatValue = f;
        e->stringValue = s == nullptr ? nullptr : S(s);
        return e;
    }

    std::unique_ptr<SettableTimeManager> m_Time;
    SkeletonAnimation* m_Animation = nullptr;
};

void ExpectColour(Color32 expected, Color32 got, const std::string& what)
{
    EXPECT_NEAR(expected.r, got.r, 1) << what;
    EXPECT_NEAR(expected.g, got.g, 1) << what;
    EXPECT_NEAR(expected.b, got.b, 1) << what;
    EXPECT_NEAR(expected.a, got.a, 1) << what;
}

TEST_F(SkeletonAfterimageTest, CopiesSpawnInTurnBelowTheSkeletonAndFadeToBlackKeepingAlpha)
{
    SkeletonAfterimage* afterimage = Afterimage(2, 2.0f);
    ASSERT_NE(nullptr, afterimage->pool);
    ASSERT_EQ(2, afterimage->pool->get_Length());
    AfterimageRenderer* first = afterimage->pool->At(0);
    AfterimageRenderer* second = afterimage->pool->At(1);
    EXPECT_EQ("skeleton Afterimage", first->get_gameObject()->get_name()->ToUtf8());
    EXPECT_FALSE(Shown(first));

    // The interval passed: one copy, of the skeleton's mesh, one order
    // below it, drawn with a copy of its material over the effect's shader.
    Frame();
    ASSERT_TRUE(Shown(first));
    EXPECT_FALSE(Shown(second));
    EXPECT_EQ(4, first->meshRenderer->get_sortingOrder());
    DazazEngine::Mesh* clone = first->meshFilter->get_sharedMesh();
    EXPECT_NE(m_Animation->meshFilter->get_sharedMesh(), clone);
    DazazEngine::Material* copy = first->meshRenderer->get_sharedMaterial();
    EXPECT_NE(m_A, copy);
    EXPECT_EQ(PageShader(), copy->get_shader());
    // The copy stays at the root; the default white with alpha 0 took one
    // step (0.1 s x speed 2) toward black at once.
    EXPECT_EQ(nullptr, first->get_transform()->TransformGetParent());
    ExpectColour(Color32{204, 204, 204, 0}, FirstColour(first), "spawned");

    Frame();
    ExpectColour(Color32{163, 163, 163, 0}, FirstColour(first), "second step");
    EXPECT_TRUE(Shown(second));
    // Both slots used: the next spawn reuses the first, starting anew from
    // its own colours; the material copy is shared.
    Frame();
    ExpectColour(Color32{204, 204, 204, 0}, FirstColour(first), "reused");
    EXPECT_EQ(copy, first->meshRenderer->get_sharedMaterial());
    EXPECT_EQ(copy, second->meshRenderer->get_sharedMaterial());
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(clone));

    // Stopped: the copies fade out and hide one frame after they are black.
    afterimage->emitting = false;
    for (int frame = 0; frame < 30 && (Shown(first) || Shown(second)); ++frame)
        Frame();
    EXPECT_FALSE(Shown(first));
    EXPECT_FALSE(Shown(second));

    // Destroyed: the pool's objects and the material copies go with it.
    DazazEngine::GameObject* slotObject = first->get_gameObject();
    DazazEngine::Object::Destroy(afterimage, 0.0f);
    Frame();
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(slotObject));
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(copy));
    EXPECT_EQ(nullptr, m_Animation->state->EventFired);
}

TEST_F(SkeletonAfterimageTest, NormalModeFadesToTransparentAndAClearColourKeepsTheMeshColours)
{
    struct Case
    {
        const char* what;
        bool additive;
        Color32 colour;
        bool shownAfterSpawn;
        Color32 first;
    };
    // The skeleton's own vertex colours are premultiplied opaque white.
    const Case cases[] = {
        {"normal, alpha 0: gone in its spawn frame", false, Color32{255, 0, 0, 0}, false, Color32{}},
        {"normal, opaque red", false, Color32{255, 0, 0, 255}, true, Color32{204, 0, 0, 204}},
        {"additive, the mesh's colours", true, Color32{0, 0, 0, 0}, true, Color32{204, 204, 204, 255}},
    };
    for (const Case& c : cases)
    {
        SkeletonAfterimage* afterimage = Afterimage(1, 2.0f);
        afterimage->additive = c.additive;
        afterimage->color = c.colour;
        Frame();
        AfterimageRenderer* slot = afterimage->pool->At(0);
        EXPECT_EQ(c.shownAfterSpawn, Shown(slot)) << c.what;
        if (c.shownAfterSpawn)
            ExpectColour(c.first, FirstColour(slot), c.what);
        DestroyAllScriptGameObjects();
    }
}

TEST_F(SkeletonAfterimageTest, TheNamedEventSwitchesRetimesAndRecoloursAndAnUnreadableColourIsIgnored)
{
    SkeletonAfterimage* afterimage = Afterimage(1, 2.0f);
    // Listening to the animation state's events.
    ASSERT_NE(nullptr, m_Animation->state->EventFired);
    LogCapture log;
    afterimage->OnSkeletonEvent(nullptr, Named(texts::kAfterimageEvent, 1, 0.2f, "FF8800"));
    EXPECT_TRUE(afterimage->emitting);
    EXPECT_FLOAT_EQ(0.2f, afterimage->spawnInterval);
    ExpectColour(Color32{255, 136, 0, 255}, afterimage->color, "recoloured");

    // Int 0 stops; float 0 keeps the interval; an empty text the colour.
    afterimage->OnSkeletonEvent(nullptr, Named(texts::kAfterimageEvent, 0, 0.0f, ""));
    EXPECT_FALSE(afterimage->emitting);
    EXPECT_FLOAT_EQ(0.2f, afterimage->spawnInterval);
    ExpectColour(Color32{255, 136, 0, 255}, afterimage->color, "kept");
    // Another event name changes nothing.
    afterimage->OnSkeletonEvent(nullptr, Named("step", 1, 1.0f, "00FF00"));
    EXPECT_FALSE(afterimage->emitting);

    // A colour text from the file that does not read: the switch and the
    // interval still apply, the colour is kept with a warning, and nothing
    // raises out of the listener.
    afterimage->OnSkeletonEvent(nullptr, Named(texts::kAfterimageEvent, 1, 0.5f, "GG8800"));
    EXPECT_TRUE(afterimage->emitting);
    EXPECT_FLOAT_EQ(0.5f, afterimage->spawnInterval);
    ExpectColour(Color32{255, 136, 0, 255}, afterimage->color, "ignored");
    EXPECT_EQ(1, log.CountMessages(std::string(SkeletonAfterimage::kBadColour) + "GG8800", kLogTypeWarning))
        << log.ConsoleText();

    // An engine animation event's float switches it too.
    afterimage->SetEmittingFromValue(1.0f);
    EXPECT_TRUE(afterimage->emitting);
    afterimage->SetEmittingFromValue(0.0f);
    EXPECT_FALSE(afterimage->emitting);
}

TEST(SkeletonAfterimageColour, HexTextsReadAsBytesAndShortOnesGiveMagenta)
{
    struct Case
    {
        const char* text;
        Color32 expected;
        const char* raised;
    };
    const Color32 magenta{255, 0, 255, 255};
    const Case cases[] = {
        {"FF8800", {255, 136, 0, 255}, nullptr},
        {"FF880080", {255, 136, 0, 128}, nullptr},
        {"#ff8800", {255, 136, 0, 255}, nullptr},
        {" F8800 ", {15, 136, 0, 255}, nullptr},
        {"F80", magenta, nullptr},
        {"#FF88", magenta, nullptr},
        {"GG8800", {}, "System.FormatException"},
        {"FF88  ", {}, "System.FormatException"},
        {"##FF88", {}, "System.ArgumentOutOfRangeException"},
    };
    for (const Case& c : cases)
    {
        if (c.raised != nullptr)
        {
            EXPECT_EQ(c.raised, ManagedRaiseOf([&] { SkeletonAfterimage::HexToColor32(S(c.text)); }).className)
                << c.text;
            continue;
        }
        ExpectColour(c.expected, SkeletonAfterimage::HexToColor32(S(c.text)), c.text);
    }
}
} // namespace skeleton_afterimage_tests
