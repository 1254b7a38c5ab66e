// The managed line and trail renderers over their engine components, called
// through the managed members.

#include <gtest/gtest.h>

#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "managed/engine/LineRenderer.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace line_renderer_bindings_tests
{
using ManagedLine = DazazEngine::LineRenderer;
using ManagedTrail = DazazEngine::TrailRenderer;
using DazazEngine::Color;
using DazazEngine::Vector3;

// Gives each test an engine world with a fake graphics device, and pairs every native renderer
// with its managed wrapper. The tests set a value on one side and read it on the other, which
// shows both that it crossed and in what form it is stored.
class LineRendererBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The world is torn down while the fake device is still installed, so that nothing
        // released on the way finds the device gone. The device is a member of the fixture and
        // therefore outlives this call.
        EngineWorldTest::TearDown();
        SetGfxDevice(nullptr);
    }
    template <class T> T* Add(const char* name)
    {
        // The component is reset before it joins its game object, so a test starts from the
        // renderer's default settings. Several tests compare against those defaults after a
        // refused call.
        GameObject& go = Make(name)->GetGameObject();
        T* renderer = CreateObject<T>();
        renderer->Reset();
        go.AddComponentInternal(renderer);
        return renderer;
    }
    // The cast is unchecked: M has to be the managed class that belongs to T, as with ManagedLine
    // for LineRenderer.
    template <class M, class T> static M* Wrap(T* native) { return static_cast<M*>(GetScriptingWrapper(native)); }

    FakeGfxDevice device;
};

TEST_F(LineRendererBindingsTest, WidthsAreStoredRelativeToTheMultiplier)
{
    LineRenderer* native = Add<LineRenderer>("line");
    ManagedLine* line = Wrap<ManagedLine>(native);
    ASSERT_NE(nullptr, line);
    // The multiplier is set first because a width is divided by the current multiplier when it is
    // stored. A start width of 2 becomes the key value 2 / 4 = 0.5, and the getter multiplies it
    // back to 2.
    line->set_widthMultiplier(4.0f);
    line->set_startWidth(2.0f);
    EXPECT_EQ(0.5f, native->GetParameters().widthCurve.GetKey(0).value);
    EXPECT_EQ(2.0f, line->get_startWidth());

    // One key: the end width adds a key at time 1 and leaves the start.
    line->set_endWidth(6.0f);
    // The end width 6 is stored as 6 / 4 = 1.5 in a key of its own. Had it been written to the
    // single existing key, the start width would have changed with it.
    ASSERT_EQ(2, native->GetParameters().widthCurve.GetKeyCount());
    EXPECT_EQ(1.0f, native->GetParameters().widthCurve.GetKey(1).time);
    EXPECT_EQ(1.5f, native->GetParameters().widthCurve.GetKey(1).value);
    EXPECT_EQ(2.0f, line->get_startWidth());
    EXPECT_EQ(6.0f, line->get_endWidth());
    line->set_endWidth(8.0f);
    EXPECT_EQ(2, native->GetParameters().widthCurve.GetKeyCount()) << "a second key is written, not added";
    EXPECT_EQ(8.0f, line->get_endWidth());
}

TEST_F(LineRendererBindingsTest, ZeroMultiplierAndEmptyCurveKeepTheWidthReadable)
{
    TrailRenderer* native = Add<TrailRenderer>("trail");
    ManagedTrail* trail = Wrap<ManagedTrail>(native);
    // Dividing by this multiplier would store infinity, so the widths go into the curve as given.
    // Reading multiplies by 0 again, which is why a start width of 3 reads back as 0 while the key
    // holds 3.
    trail->set_widthMultiplier(0.0f);
    trail->set_startWidth(3.0f);
    trail->set_endWidth(5.0f);
    EXPECT_EQ(3.0f, native->GetParameters().widthCurve.GetKey(0).value) << "the raw width, not a division by zero";
    EXPECT_EQ(5.0f, native->GetParameters().widthCurve.GetKey(1).value);
    EXPECT_EQ(0.0f, trail->get_startWidth());

    // Empties the curve, so there is no key 0 to overwrite. The setter has to add one at time 0,
    // holding 3 / 2 = 1.5, for the width to read back as 3.
    native->GetWritableParameters().widthCurve.Assign(nullptr, nullptr);
    trail->set_widthMultiplier(2.0f);
    trail->set_startWidth(3.0f);
    ASSERT_EQ(1, native->GetParameters().widthCurve.GetKeyCount()) << "an empty curve gets a key";
    EXPECT_EQ(0.0f, native->GetParameters().widthCurve.GetKey(0).time);
    EXPECT_EQ(3.0f, trail->get_startWidth());
}

TEST_F(LineRendererBindingsTest, ColoursAreKeptAtEightBitsPerChannel)
{
    LineRenderer* native = Add<LineRenderer>("line");
    ManagedLine* line = Wrap<ManagedLine>(native);
    // A half is not representable in 8 bits: 0.5 * 255 = 127.5 rounds to 128, and the getter
    // returns 128 / 255, about 0.502. Code that compares a colour with what it set has to expect
    // this.
    line->LineRendererSetStartColor(Color{0.5f, 0.5f, 0.5f, 1.0f});
    const Color start = line->LineRendererGetStartColor();
    EXPECT_FLOAT_EQ(128.0f / 255.0f, start.r);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, start.b);
    EXPECT_EQ(1.0f, start.a);

    line->LineRendererSetColors(Color{1, 0, 0, 1}, Color{0, 0, 1, 0.5f});
    const Color a = line->LineRendererGetStartColor();
    const Color b = line->LineRendererGetEndColor();
    EXPECT_EQ(1.0f, a.r);
    EXPECT_EQ(0.0f, a.b);
    EXPECT_EQ(0.0f, b.r);
    EXPECT_EQ(1.0f, b.b);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, b.a);
    // The same as the two setters one after the other.
    const GradientColor32 mid = Gradient::EvaluateColor32(native->GetParameters().colorGradient, 0.5f);
    // Halfway between red and blue both channels are at 127.5, which rounds to 128.
    EXPECT_EQ(128, mid.r);
    EXPECT_EQ(128, mid.b);

    // Copies cross both ways.
    DazazEngine::Gradient* gradient = line->get_colorGradient();
    ASSERT_NE(nullptr, gradient);
    EXPECT_EQ(1.0f, gradient->Evaluate(0.0f).r);
    // Changing the managed gradient must not reach the renderer until it is assigned back; the
    // native mode stays 0 here and becomes 1 after the setter. The width curve below follows the
    // same pattern, with its added key arriving through set_widthCurve.
    gradient->set_mode(DazazEngine::GradientMode::Fixed);
    EXPECT_EQ(0, native->GetParameters().colorGradient.mode) << "the getter gave a copy";
    line->set_colorGradient(gradient);
    EXPECT_EQ(1, native->GetParameters().colorGradient.mode);
    DazazEngine::AnimationCurve* curve = line->get_widthCurve();
    ASSERT_NE(nullptr, curve);
    EXPECT_EQ(1, curve->get_length());
    curve->AddKey(0.5f, 7.0f);
    line->set_widthCurve(curve);
    EXPECT_EQ(2, native->GetParameters().widthCurve.GetKeyCount());

    // A null curve or gradient raises an exception instead of being logged, and its type differs
    // from the ArgumentException used for null position arrays.
    EXPECT_EQ("System.NullReferenceException: Setting a NULL widthCurve is not valid",
              ExpectManagedRaise<System::NullReferenceException>([&] { line->set_widthCurve(nullptr); }));
    EXPECT_EQ("System.NullReferenceException: Setting a NULL colorGradient is not valid",
              ExpectManagedRaise<System::NullReferenceException>([&] { line->set_colorGradient(nullptr); }));
}

TEST_F(LineRendererBindingsTest, PositionsCrossByAddressAndErrorsAreLogged)
{
    LineRenderer* native = Add<LineRenderer>("line");
    ManagedLine* line = Wrap<ManagedLine>(native);
    LogCapture log;
    // A negative count is logged as an error and does not raise, so the managed caller carries on
    // with a line of no points.
    line->LineRendererSetVertexCount(-1);
    EXPECT_EQ(1, log.CountMessages("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!",
                                   kLogTypeError));
    EXPECT_EQ(0, line->get_positionCount());
    line->set_positionCount(3);
    line->LineRendererSetPosition(2, Vector3{1, 2, 3});
    EXPECT_EQ(Vector3f(1, 2, 3), native->GetPosition(2));
    const Vector3 read = line->LineRendererGetPosition(2);
    EXPECT_EQ(3.0f, read.z);
    // Index 5 is past the three points: the caller gets a zero vector and the log one error.
    const Vector3 outside = line->LineRendererGetPosition(5);
    EXPECT_EQ(0.0f, outside.x);
    EXPECT_EQ(1, log.CountMessages("LineRenderer.GetPosition index out of bounds!", kLogTypeError));

    System::ArrayOf<Vector3>* four = System::ArrayOf<Vector3>::New(4);
    for (int i = 0; i < 4; ++i)
        (*four)[i] = Vector3{float(i), 0, 0};
    // The array does not resize the line. With a count of 3 only the first three of the four
    // points are copied, and the count stays 3.
    line->SetPositions(four);
    EXPECT_EQ(3, line->get_positionCount());
    EXPECT_EQ(Vector3f(2, 0, 0), native->GetPosition(2));
    System::ArrayOf<Vector3>* two = System::ArrayOf<Vector3>::New(2);
    // Reading is limited by the smaller side as well: three points into an array of two copies
    // two, and the return value says how many.
    EXPECT_EQ(2, line->GetPositions(two));
    EXPECT_EQ(1.0f, two->At(1).x);
    EXPECT_EQ("System.ArgumentException: positions is null",
              ExpectManagedRaise<System::ArgumentException>([&] { line->SetPositions(nullptr); }));
    EXPECT_EQ("System.ArgumentException: positions is null",
              ExpectManagedRaise<System::ArgumentException>([&] { line->GetPositions(nullptr); }));
    line->set_loop(true);
    line->set_useWorldSpace(false);
    line->set_textureMode(DazazEngine::LineTextureMode::Tile);
    line->set_numCornerVertices(120);
    EXPECT_TRUE(native->GetLoop());
    EXPECT_TRUE(line->get_loop());
    EXPECT_FALSE(line->get_useWorldSpace());
    EXPECT_EQ(kLineTextureTile, native->GetParameters().textureMode);
    EXPECT_EQ(120, line->get_numCornerVertices()) << "stored unclamped until the next load";
    EXPECT_EQ(DazazEngine::LineTextureMode::Tile, line->get_textureMode());
    line->set_numCapVertices(4);
    line->set_alignment(DazazEngine::LineAlignment::Local);
    EXPECT_EQ(4, line->get_numCapVertices());
    EXPECT_EQ(4, native->GetParameters().numCapVertices);
    EXPECT_EQ(DazazEngine::LineAlignment::Local, line->get_alignment());
}

TEST_F(LineRendererBindingsTest, TrailPositionsAfterClearAreOutOfBounds)
{
    TrailRenderer* native = Add<TrailRenderer>("trail");
    ManagedTrail* trail = Wrap<ManagedTrail>(native);
    trail->set_minVertexDistance(0.0f);
    native->AddPosition(Vector3f(1, 0, 0));
    native->AddPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(2, trail->get_positionCount());
    EXPECT_EQ(2.0f, trail->TrailRendererGetPosition(1).x);
    trail->Clear();
    LogCapture log;
    // Before the clear, index 0 held a point with x = 1. A read that went by leftover storage
    // instead of the current count would return that 1 and log nothing.
    const Vector3 p = trail->TrailRendererGetPosition(0);
    EXPECT_EQ(0.0f, p.x);
    EXPECT_EQ(1, log.CountMessages("TrailRenderer.GetPosition index out of bounds!", kLogTypeError));
    EXPECT_EQ("System.ArgumentException: positions is null",
              ExpectManagedRaise<System::ArgumentException>([&] { trail->GetPositions(nullptr); }));
    trail->set_time(2.5f);
    trail->set_autodestruct(true);
    EXPECT_EQ(2.5f, native->GetTime());
    EXPECT_TRUE(trail->get_autodestruct());
    trail->set_minVertexDistance(0.25f);
    EXPECT_EQ(0.25f, trail->get_minVertexDistance());
}

// A lifetime that is not finite would keep every point (the ring growing with
// each move); both settings refuse such values and keep what they had.
TEST_F(LineRendererBindingsTest, TrailLifetimeAndDistanceRefuseValuesThatAreNotFinite)
{
    TrailRenderer* native = Add<TrailRenderer>("trail");
    ManagedTrail* trail = Wrap<ManagedTrail>(native);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The time flag picks the setter, and line is the warning expected from it. Both infinities
    // are tried besides NaN, since a check for NaN alone would let them through.
    const struct
    {
        float value;
        bool time;
        const char* line;
    } cases[] = {
        {nan, true, "TrailRenderer.time: nan is not finite"},
        {inf, true, "TrailRenderer.time: inf is not finite"},
        {nan, false, "TrailRenderer.minVertexDistance: nan is not finite"},
        {-inf, false, "TrailRenderer.minVertexDistance: -inf is not finite"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        if (c.time)
            trail->set_time(c.value);
        else
            trail->set_minVertexDistance(c.value);
        EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeWarning)) << c.line;
        // Both values are compared after every case, with 5 and 0.1 being the defaults. The cases
        // share one trail, so a value that slipped through would also show up in the cases after
        // it.
        EXPECT_EQ(5.0f, native->GetTime());
        EXPECT_FLOAT_EQ(0.1f, native->GetMinVertexDistance());
    }
}

// Widths, colours and points that are not finite would reach the line's
// geometry, bounds and 8-bit colours; they are refused with one warning each.
TEST_F(LineRendererBindingsTest, WidthsColoursAndPointsRefuseValuesThatAreNotFinite)
{
    LineRenderer* native = Add<LineRenderer>("line");
    ManagedLine* line = Wrap<ManagedLine>(native);
    ManagedTrail* trail = Wrap<ManagedTrail>(Add<TrailRenderer>("trail"));
    // Valid values that differ from the ones tried later go in first, so that keeping the old
    // value can be told apart from storing something new or resetting to a default.
    line->set_widthMultiplier(2.0f);
    line->set_startWidth(1.0f);
    line->set_positionCount(2);
    line->LineRendererSetPosition(1, Vector3{1, 2, 3});
    line->LineRendererSetStartColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    trail->set_widthMultiplier(3.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    // One capture serves both renderers, because the messages name the class and the property. A
    // point or colour with a single bad component is refused whole and printed with all its
    // components.
    line->set_widthMultiplier(nan);
    line->set_startWidth(inf);
    line->set_endWidth(nan);
    line->LineRendererSetPosition(1, Vector3{nan, 0, 0});
    line->LineRendererSetStartColor(Color{nan, 0.0f, 0.0f, 1.0f});
    trail->set_widthMultiplier(-inf);
    for (const char* message :
         {"LineRenderer.widthMultiplier: nan is not finite", "LineRenderer.startWidth: inf is not finite",
          "LineRenderer.endWidth: nan is not finite", "LineRenderer.SetPosition: (nan, 0, 0) is not finite",
          "LineRenderer.startColor: (nan, 0, 0, 1) is not finite", "TrailRenderer.widthMultiplier: -inf is not finite"})
        EXPECT_EQ(1, log.CountMessages(message, kLogTypeWarning)) << message;
    EXPECT_EQ(2.0f, line->get_widthMultiplier());
    // The start width is the product of key and multiplier, 0.5 * 2 = 1, so this fails if either
    // the infinite width or the NaN multiplier was stored.
    EXPECT_EQ(1.0f, line->get_startWidth());
    EXPECT_EQ(Vector3f(1, 2, 3), native->GetPosition(1));
    EXPECT_EQ(1.0f, line->LineRendererGetStartColor().r);
    EXPECT_EQ(3.0f, trail->get_widthMultiplier());
}

// A texture mode or alignment outside its enumeration is refused and the line
// keeps what it had.
TEST_F(LineRendererBindingsTest, TextureModeAndAlignmentOutsideTheirEnumerationsAreRefused)
{
    LineRenderer* native = Add<LineRenderer>("line");
    TrailRenderer* nativeTrail = Add<TrailRenderer>("trail");
    ManagedLine* line = Wrap<ManagedLine>(native);
    ManagedTrail* trail = Wrap<ManagedTrail>(nativeTrail);
    line->set_textureMode(DazazEngine::LineTextureMode::Tile);
    line->set_alignment(DazazEngine::LineAlignment::Local);
    trail->set_textureMode(DazazEngine::LineTextureMode::RepeatPerSegment);
    LogCapture log;
    // A cast can put any integer of the underlying type into a managed enumeration, so the range
    // has to be checked at run time. Values on both sides are tried: -1 below, and 7, 4 and 2
    // above.
    line->set_textureMode(static_cast<DazazEngine::LineTextureMode>(7));
    line->set_alignment(static_cast<DazazEngine::LineAlignment>(-1));
    trail->set_textureMode(static_cast<DazazEngine::LineTextureMode>(4));
    trail->set_alignment(static_cast<DazazEngine::LineAlignment>(2));
    for (const char* message : {"LineRenderer.textureMode: 7 is not a value of LineTextureMode",
                                "LineRenderer.alignment: -1 is not a value of LineAlignment",
                                "TrailRenderer.textureMode: 4 is not a value of LineTextureMode",
                                "TrailRenderer.alignment: 2 is not a value of LineAlignment"})
        EXPECT_EQ(1, log.CountMessages(message, kLogTypeWarning)) << message;
    EXPECT_EQ(kLineTextureTile, native->GetParameters().textureMode);
    EXPECT_EQ(kLineAlignmentLocal, native->GetParameters().alignment);
    EXPECT_EQ(kLineTextureRepeatPerSegment, nativeTrail->GetParameters().textureMode);
    // The trail's alignment was not set before the refused call, so this is its default.
    EXPECT_EQ(kLineAlignmentView, nativeTrail->GetParameters().alignment);
}

// An array with a point that is not finite among those copied is refused
// whole, as a single point is; points past the line's count are not looked at.
TEST_F(LineRendererBindingsTest, PositionsWithAPointThatIsNotFiniteAreRefused)
{
    LineRenderer* native = Add<LineRenderer>("line");
    ManagedLine* line = Wrap<ManagedLine>(native);
    line->set_positionCount(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    System::ArrayOf<Vector3>* three = System::ArrayOf<Vector3>::New(3);
    (*three)[0] = Vector3{1, 1, 1};
    (*three)[1] = Vector3{0, nan, 0};
    (*three)[2] = Vector3{2, 2, 2};
    // The line has two points, so the first two array entries are the ones to be copied and the
    // NaN at index 1 is among them. The warning names that index.
    LogCapture log;
    line->SetPositions(three);
    EXPECT_EQ(1,
              log.CountMessages("LineRenderer.SetPositions(positions[1]): (0, nan, 0) is not finite", kLogTypeWarning));
    // Point 0 of the array was valid, yet it is not stored either: the check covers the whole
    // range before anything is written. Both points still hold what they had before the call, (0,
    // 0, 0) and (0, 0, 1).
    EXPECT_EQ(Vector3f(0, 0, 0), native->GetPosition(0));
    EXPECT_EQ(Vector3f(0, 0, 1), native->GetPosition(1));
    (*three)[1] = Vector3{3, 3, 3};
    (*three)[2] = Vector3{nan, 0, 0};
    // Now the NaN sits at index 2, beyond the line's two points, so the copy goes ahead. Checking
    // the full array would refuse a call whose bad point never reaches the line.
    line->SetPositions(three);
    EXPECT_EQ(Vector3f(3, 3, 3), native->GetPosition(1)) << "the third point is not copied";
}
} // namespace line_renderer_bindings_tests
