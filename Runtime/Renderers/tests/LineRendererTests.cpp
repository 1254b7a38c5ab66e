/*
 * Checks a line renderer's points, parameters, stored form, render node, bounds and animated width
 * against hand-worked values. The tests build a line with MakeLine, change it through its setters
 * or GetWritableParameters, and read the points back through PositionsOf. Points and parameters
 * live in two shared, reference-counted blocks, so a write made while something else holds a block
 * must go to a copy. The tests of stored data go through bytes or a type tree instead, with small
 * stand-alone structs playing the older layouts.
 */
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/Renderers/DynamicGeometryNode.h"
#include "Runtime/Renderers/LineParametersAnimationBinding.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/serialize/CopySerialized.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"

namespace line_renderer_tests
{
using renderer_test::RendererWorldTest;

class LineRendererTest : public RendererWorldTest
{
protected:
    // Reset runs before the component joins its object, so a test starts from the default state:
    // two points, (0,0,0) and (0,0,1), and a width of 1.
    LineRenderer* MakeLine(const char* name)
    {
        GameObject* go = scene_test::MakeGameObject(name);
        LineRenderer* line = CreateObject<LineRenderer>();
        line->Reset();
        go->AddComponentInternal(line);
        return line;
    }
};

// Sizes the buffer from the line's own count, so GetPositions has room for the whole line and logs
// no size error that would upset a test's message counts. The check inside is an EXPECT because a
// fatal ASSERT can't be used in a function that returns a value.
std::vector<Vector3f> PositionsOf(const LineRenderer& line)
{
    std::vector<Vector3f> out(size_t(line.GetPositionCount()));
    const int copied = line.GetPositions(out.data(), int(out.size()));
    EXPECT_EQ(int(out.size()), copied);
    return out;
}

TEST_F(LineRendererTest, ResetGivesTwoPointsUnitWidthWhiteInWorldSpace)
{
    LineRenderer* line = MakeLine("line");
    EXPECT_EQ(kRendererTypeLine, line->GetRendererType());
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}), PositionsOf(*line));
    EXPECT_TRUE(line->GetUseWorldSpace());
    EXPECT_FALSE(line->GetLoop());
    const LineParameters& p = line->GetParameters();
    EXPECT_EQ(1.0f, p.widthMultiplier);
    ASSERT_EQ(1, p.widthCurve.GetKeyCount());
    EXPECT_EQ(1.0f, p.widthCurve.GetKey(0).value);
    // Sampled at 0.7, away from both ends, so a gradient that is white only at its end keys would
    // show here.
    const GradientColor32 c = Gradient::EvaluateColor32(p.colorGradient, 0.7f);
    // Four channels of at most 255 add up to at most 1020, and 1020 - 765 = 255, so the equality
    // holds only when red, green, blue and alpha are all 255.
    EXPECT_EQ(255, c.r + c.g + c.b + c.a - 3 * 255);
    EXPECT_EQ(0, line->GetLightProbeUsage());
    EXPECT_EQ(0, line->GetReflectionProbeUsage());
    const TypeRecord* stored = GetTypeRegistry()->FindTypeByPersistentID(120);
    ASSERT_NE(nullptr, stored);
    // Made from the type record alone, with no Reset call here: the renderer type must already be
    // right on an object created the way stored data names it. No game object owns it, so the test
    // deletes it itself.
    Object* made = Object::CreateByType(stored, kInstanceIDNone, kMemBaseObject);
    ASSERT_NE(nullptr, dynamic_cast<LineRenderer*>(made));
    EXPECT_EQ(kRendererTypeLine, dynamic_cast<LineRenderer*>(made)->GetRendererType());
    Object::Delete(made);
}

TEST_F(LineRendererTest, PositionErrorsAreLoggedAndLeaveThePointsAlone)
{
    LineRenderer* line = MakeLine("line");
    LogCapture log;
    // A negative count is logged and ends up as 0, so the two default points are gone afterwards.
    line->SetPositionCount(-5);
    EXPECT_EQ(1, log.CountMessages("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!",
                                   kLogTypeError));
    EXPECT_EQ(0, line->GetPositionCount());
    RenderNodeQueue queue;
    RenderNodeScratch scratch(queue);
    // A line without points adds no node and answers -1, which callers have to check before they
    // use the result as an index into the queue's nodes.
    EXPECT_EQ(-1, line->AddAsRenderNode(queue, {line, 0.0f, 0, &scratch})) << "nothing to draw";

    // Growing from 0 to 4 fills the new points with the origin.
    line->SetPositionCount(4);
    EXPECT_EQ(std::vector<Vector3f>(4, Vector3f(0, 0, 0)), PositionsOf(*line));
    std::vector<Vector3f> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(Vector3f(float(i), 1, 2));
    // SetPositions doesn't change the count: of the ten points handed in, the first four are
    // stored and the rest are dropped.
    line->SetPositions(ten.data(), 10);
    EXPECT_EQ(std::vector<Vector3f>(ten.begin(), ten.begin() + 4), PositionsOf(*line));

    // With four points the valid indices are 0 to 3, so 4 is the first bad one above and -1 the
    // first below. Both writes are logged and neither touches a stored point.
    line->SetPosition(4, Vector3f(9, 9, 9));
    line->SetPosition(-1, Vector3f(9, 9, 9));
    EXPECT_EQ(2, log.CountMessages("LineRenderer.SetPosition index out of bounds!", kLogTypeError));
    EXPECT_EQ(std::vector<Vector3f>(ten.begin(), ten.begin() + 4), PositionsOf(*line));
    // A read out of range gives the origin as well as an error, so a caller can't tell it from a
    // real point at the origin by the value alone.
    EXPECT_EQ(Vector3f(0, 0, 0), line->GetPosition(-1));
    EXPECT_EQ(Vector3f(0, 0, 0), line->GetPosition(4));
    EXPECT_EQ(2, log.CountMessages("LineRenderer.GetPosition index out of bounds!", kLogTypeError));
    EXPECT_EQ(Vector3f(3, 1, 2), line->GetPosition(3));

    // An array that is too small is still filled as far as it reaches: two of the four points are
    // copied, 2 is returned and one error is logged.
    Vector3f two[2] = {};
    EXPECT_EQ(2, line->GetPositions(two, 2));
    EXPECT_EQ(1, log.CountMessages("LineRenderer.GetPositions array is too small!", kLogTypeError));
    EXPECT_EQ(Vector3f(1, 1, 2), two[1]);
    // Shrinking keeps the leading points and cuts the tail.
    line->SetPositionCount(2);
    EXPECT_EQ(std::vector<Vector3f>(ten.begin(), ten.begin() + 2), PositionsOf(*line));
}

// The extra references taken here play the part of a running job. A block that has another holder
// must be copied before the first write, or the job would see its data change under it.
TEST_F(LineRendererTest, WritesWhileAJobHoldsTheDataGoToAPrivateCopy)
{
    LineRenderer* line = MakeLine("line");
    // A geometry job of the last frame holds both.
    LineRenderer::LinePoints* heldPoints = const_cast<LineRenderer::LinePoints*>(line->GetSharedPoints());
    LineParameters* heldParameters = const_cast<LineParameters*>(line->GetSharedParameters());
    // Retain has to come before the writes: it is the second reference that makes the setters copy
    // instead of writing in place.
    heldPoints->Retain();
    heldParameters->Retain();
    line->SetPosition(1, Vector3f(5, 5, 5));
    line->GetWritableParameters().widthMultiplier = 3.0f;
    line->GetWritableParameters().numCapVertices = 2;
    EXPECT_NE(heldPoints, line->GetSharedPoints());
    EXPECT_NE(heldParameters, line->GetSharedParameters());
    // The held blocks still show the defaults, the second point at (0,0,1) and the width 1, while
    // the component reads back the new values.
    EXPECT_EQ(Vector3f(0, 0, 1), heldPoints->points[1]);
    EXPECT_EQ(1.0f, heldParameters->widthMultiplier);
    EXPECT_EQ(Vector3f(5, 5, 5), line->GetPosition(1));
    EXPECT_EQ(3.0f, line->GetParameters().widthMultiplier);
    EXPECT_EQ(1, line->GetParameters().widthCurve.GetKeyCount()) << "the curve was copied";
    // The copy is the component's alone: further writes stay in it.
    const LineParameters* copy = line->GetSharedParameters();
    // Nobody retained the copy, so this write stays in place and the address doesn't change.
    line->GetWritableParameters().alignment = 1;
    EXPECT_EQ(copy, line->GetSharedParameters());
    // Pairs with the two Retain calls above. The component has moved on to its own copies by now,
    // so these references must be given back here.
    ThreadSharedObject::Release(heldPoints, heldPoints->m_Label);
    ThreadSharedObject::Release(heldParameters, heldParameters->m_Label);
}

// Settings copied into a line (Object::CopySerialized, whose consistency
// check follows the copy) have their counts clamped and a width multiplier
// below zero made 0.
TEST_F(LineRendererTest, CopiedSettingsHaveCountsClampedAndANonPositiveMultiplierZeroed)
{
    LineRenderer* source = MakeLine("source");
    LineParameters& p = source->GetWritableParameters();
    // Each value lies outside its range: 120 corner vertices come down to the limit of 90, -3 cap
    // vertices go up to 0, and a width of -1 becomes 0. They are written straight into the
    // source's parameters, and the checks look at the copy.
    p.numCornerVertices = 120;
    p.numCapVertices = -3;
    p.widthMultiplier = -1.0f;
    LineRenderer* line = MakeLine("line");
    Object::CopySerialized(*source, *line);
    EXPECT_EQ(90, line->GetParameters().numCornerVertices);
    EXPECT_EQ(0, line->GetParameters().numCapVertices);
    EXPECT_EQ(0.0f, line->GetParameters().widthMultiplier);
}

// Line parameters as written before version 2.
struct VersionOneLineParameters
{
    float startWidth = 0.5f;
    float endWidth = 2.0f;
    // The lowest byte is red and the highest alpha: 0xFF0000FF is opaque red, and 0x8000FF00 is
    // green with alpha 0x80, which is 128.
    SerializedGradient::PackedColor startColor{0xFF0000FFu};
    SerializedGradient::PackedColor endColor{0x8000FF00u};

    // Carries the name of the current type, so data written from this struct is read as
    // LineParameters.
    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version number is what tells the reader that it has two widths and two colours to
        // convert.
        transfer.SetVersion(1);
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(startColor, "m_StartColor");
        transfer.Transfer(endColor, "m_EndColor");
    }
};

TEST(LineParametersStoredForm, VersionOneWidthsAndColoursBecomeMultiplierCurveAndGradient)
{
    struct Case
    {
        float start, end, multiplier, key0, key1;
    };
    // In these cases the multiplier is the largest of start, end and 1, and each key is its width
    // divided by that. Widths 0.5 and 2 give 2 with keys 0.25 and 1; 0.5 and 0.25 stay below 1, so
    // the multiplier is 1 and the keys are the widths; 4 and 2 give 4 with keys 1 and 0.5.
    const Case cases[] = {{0.5f, 2.0f, 2.0f, 0.25f, 1.0f}, {0.5f, 0.25f, 1.0f, 0.5f, 0.25f}, {4, 2, 4, 1, 0.5f}};
    for (const Case& c : cases)
    {
        VersionOneLineParameters old;
        old.startWidth = c.start;
        old.endWidth = c.end;
        LineParameters p(kMemRenderer);
        settings_test::ReadThroughTypeTree(old, p);
        EXPECT_EQ(c.multiplier, p.widthMultiplier) << c.start << " " << c.end;
        ASSERT_EQ(2, p.widthCurve.GetKeyCount());
        EXPECT_EQ(0.0f, p.widthCurve.GetKey(0).time);
        EXPECT_FLOAT_EQ(c.key0, p.widthCurve.GetKey(0).value);
        EXPECT_EQ(1.0f, p.widthCurve.GetKey(1).time);
        EXPECT_FLOAT_EQ(c.key1, p.widthCurve.GetKey(1).value);
        // Red opaque at the start, green half transparent at the end.
        const GradientColor32 start = Gradient::EvaluateColor32(p.colorGradient, 0.0f);
        const GradientColor32 end = Gradient::EvaluateColor32(p.colorGradient, 1.0f);
        EXPECT_EQ(255, start.r);
        EXPECT_EQ(0, start.g);
        EXPECT_EQ(255, start.a);
        EXPECT_EQ(0, end.r);
        EXPECT_EQ(255, end.g);
        EXPECT_EQ(128, end.a);
    }
}

// A line renderer whose flag still has its older name.
struct OlderNamedLine
{
    // Both values are the opposite of what Reset sets, so a field that was not read would keep its
    // default and fail the test.
    bool worldSpace = false;
    bool loop = true;
    static const char* GetTypeString() { return "LineRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(worldSpace, "m_WorldSpace");
        transfer.Transfer(loop, "m_Loop");
    }
};

TEST_F(LineRendererTest, OlderWorldSpaceNameFillsUseWorldSpace)
{
    LineRenderer* line = MakeLine("line");
    ASSERT_TRUE(line->GetUseWorldSpace());
    OlderNamedLine old;
    settings_test::ReadThroughTypeTree(old, *line);
    EXPECT_FALSE(line->GetUseWorldSpace());
    EXPECT_TRUE(line->GetLoop());
}

TEST_F(LineRendererTest, StreamedFormIsCountedPointsThenParametersThenTwoUnalignedFlags)
{
    LineRenderer* line = MakeLine("line");
    line->SetPositionCount(2);
    const Vector3f points[2] = {Vector3f(1, 2, 3), Vector3f(4, 5, 6)};
    line->SetPositions(points, 2);
    line->SetUseWorldSpace(false);
    line->SetLoop(true);
    line->GetWritableParameters().widthMultiplier = 0.75f;
    line->GetWritableParameters().numCornerVertices = 3;
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*line);
    // The parameters written on their own give the expected middle part of the stream, so this
    // test doesn't depend on how they are laid out inside.
    const dynamic_array<UInt8> parameterBytes = serialize_test::WriteBinary(line->GetWritableParameters());

    // The tail, built here: count, 12 bytes a point, the parameters, the
    // two flags with nothing after them.
    std::vector<UInt8> tail;
    const SInt32 count = 2;
    tail.insert(tail.end(), reinterpret_cast<const UInt8*>(&count), reinterpret_cast<const UInt8*>(&count) + 4);
    tail.insert(tail.end(), reinterpret_cast<const UInt8*>(points), reinterpret_cast<const UInt8*>(points) + 24);
    tail.insert(tail.end(), parameterBytes.begin(), parameterBytes.end());
    tail.push_back(0); // m_UseWorldSpace
    tail.push_back(1); // m_Loop
    // The sizes are unsigned: without this guard a stream shorter than the tail would wrap around
    // in the subtraction below and give a huge prefix.
    ASSERT_GE(bytes.size(), tail.size());
    // Whatever the object writes before its points is kept as it is and used again for the changed
    // stream.
    const size_t prefix = bytes.size() - tail.size();
    EXPECT_EQ(tail, std::vector<UInt8>(bytes.begin() + std::ptrdiff_t(prefix), bytes.end()));

    // Those bytes, with other points and flags, load into a new renderer.
    std::vector<UInt8> changed(bytes.begin(), bytes.begin() + std::ptrdiff_t(prefix));
    const SInt32 three = 3;
    const Vector3f other[3] = {Vector3f(-1, 0, 0), Vector3f(0, 7, 0), Vector3f(0, 0, 8)};
    changed.insert(changed.end(), reinterpret_cast<const UInt8*>(&three), reinterpret_cast<const UInt8*>(&three) + 4);
    // Three points of 12 bytes make 36. The count written before them must agree, or the reader
    // would take the parameters from the wrong place.
    changed.insert(changed.end(), reinterpret_cast<const UInt8*>(other), reinterpret_cast<const UInt8*>(other) + 36);
    changed.insert(changed.end(), parameterBytes.begin(), parameterBytes.end());
    // The flags are swapped against the first stream, world space on and loop off, so a reader
    // that mixed up their order would be caught.
    changed.push_back(1);
    changed.push_back(0);
    LineRenderer* read = CreateObject<LineRenderer>();
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, changed));
    EXPECT_EQ(std::vector<Vector3f>(other, other + 3), PositionsOf(*read));
    EXPECT_TRUE(read->GetUseWorldSpace());
    EXPECT_FALSE(read->GetLoop());
    EXPECT_EQ(0.75f, read->GetParameters().widthMultiplier);
    EXPECT_EQ(3, read->GetParameters().numCornerVertices);
    EXPECT_EQ(kRendererTypeLine, read->GetRendererType());
    Object::Delete(read);
}

// A damaged file's points and width that are not finite are named and
// replaced: the origin for a point, the default width for the multiplier.
TEST_F(LineRendererTest, StoredPointsAndWidthThatAreNotFiniteAreReplaced)
{
    LineRenderer* line = MakeLine("line");
    line->SetPositionCount(3);
    const Vector3f points[3] = {Vector3f(1, 2, 3), Vector3f(std::numeric_limits<float>::quiet_NaN(), 5, 6),
                                Vector3f(7, 8, std::numeric_limits<float>::infinity())};
    // Setting and writing let the bad values through unchanged; they are replaced when the object
    // is read.
    line->SetPositions(points, 3);
    line->GetWritableParameters().widthMultiplier = std::numeric_limits<float>::infinity();
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*line);
    LineRenderer* read = CreateObject<LineRenderer>();
    // Starts after the write, so the counts below cover the reading alone.
    LogCapture log;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, bytes));
    // One bad component costs the whole point: (NaN, 5, 6) becomes (0, 0, 0), not (0, 5, 6).
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(1, 2, 3), Vector3f(0, 0, 0), Vector3f(0, 0, 0)}), PositionsOf(*read));
    EXPECT_EQ(1.0f, read->GetParameters().widthMultiplier);
    for (const char* field : {"m_Positions[1]", "m_Positions[2]", "m_Parameters.widthMultiplier"})
        EXPECT_EQ(1, log.CountMessages(field, kLogTypeError)) << field;
    EXPECT_FALSE(log.Contains("m_Positions[0]"));
    Object::Delete(read);
}

TEST_F(LineRendererTest, RenderNodeCarriesTheStripVertexCountAndDynamicGeometryCallbacks)
{
    LineRenderer* line = MakeLine("line");
    line->SetPositionCount(3);
    line->GetWritableParameters().numCornerVertices = 4;
    line->SetMaterialCount(1);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    const int index = line->AddAsRenderNode(queue, {line, 0.0f, 0, &scratch});
    ASSERT_GE(index, 0);
    const RenderNode& node = queue.nodes[index];
    EXPECT_EQ(&DrawDynamicGeometryNode, node.drawCallback);
    EXPECT_EQ(kRendererTypeLine, node.GetRendererType());
    // The cast holds only for nodes drawn by DrawDynamicGeometryNode, which is why the callback is
    // checked first.
    const DynamicGeometryNodeData* data = static_cast<const DynamicGeometryNodeData*>(node.customData);
    ASSERT_NE(nullptr, data);
    // Two vertices for each of the 3 points, plus two for each of the 4 corner vertices at the
    // single inner point: 6 + 8 = 14.
    EXPECT_EQ(14, data->vertexCount);
    line->SetLoop(true);
    // Closing the loop counts the first point again at the end, giving 4 points, and makes corners
    // of all 3: 8 + 24 = 32.
    EXPECT_EQ(2 * 4 + 2 * 4 * 3, line->GetVertexCount());
}

TEST_F(LineRendererTest, BoundsCoverThePointsPaddedByHalfTheWidth)
{
    LineRenderer* line = MakeLine("line");
    line->SetPositionCount(2);
    const Vector3f points[2] = {Vector3f(-1, 0, 2), Vector3f(3, 4, 2)};
    line->SetPositions(points, 2);
    line->GetWritableParameters().widthMultiplier = 2.0f;
    Matrix4x4f moved;
    moved.SetTR(Vector3f(10, 0, 0), Quaternionf::identity);
    AABB local, world;
    line->ComputeBounds(moved, local, world);
    // The points span (-1,0,2) to (3,4,2), so the centre is (1,2,2) and the half size (2,2,0).
    // Half the width of 2 adds 1 on each axis, giving (3,3,1).
    EXPECT_EQ(Vector3f(1, 2, 2), world.m_Center);
    EXPECT_EQ(Vector3f(3, 3, 1), world.m_Extent);
    // World-space points ignore the transform, so the local box is the world box taken back by the
    // move of 10 in x: 1 - 10 = -9.
    EXPECT_EQ(Vector3f(-9, 2, 2), local.m_Center);
    EXPECT_EQ(Vector3f(3, 3, 1), local.m_Extent);
    // Now the points are local and the transform does apply: the local centre is 1 in x and the
    // world centre 11.
    line->SetUseWorldSpace(false);
    line->ComputeBounds(moved, local, world);
    EXPECT_EQ(Vector3f(1, 2, 2), local.m_Center);
    EXPECT_EQ(Vector3f(11, 2, 2), world.m_Center);
}
TEST_F(LineRendererTest, OnlyTheWidthMultiplierIsAnimatableAndWritesGoToAPrivateCopy)
{
    IAnimation module;
    // The module installed below is a local of this test, so the previous one is put back at the
    // end; otherwise the global pointer would outlive the object it points to.
    IAnimation* previous = GetAnimationModule();
    SetAnimationModule(&module);
    GenericPropertyBinding* binding = RegisterLineParametersAnimationBinding<LineRenderer>(kLineRendererWidthBinding);
    GenericPropertyBinding* trailBinding =
        RegisterLineParametersAnimationBinding<TrailRenderer>(kTrailRendererWidthBinding);
    ASSERT_NE(nullptr, binding);
    ASSERT_NE(nullptr, trailBinding);
    AnimationGenericBinding attribute;
    EXPECT_TRUE(binding->GenerateBinding("m_Parameters.widthMultiplier", false, attribute));
    EXPECT_FALSE(binding->GenerateBinding("m_Parameters.widthMultiplier", true, attribute));
    EXPECT_FALSE(binding->GenerateBinding("m_Parameters.numCapVertices", false, attribute));
    // A name that only begins with the right text is refused, so the whole name is compared.
    EXPECT_FALSE(binding->GenerateBinding("m_Parameters.widthMultiplierX", false, attribute));
    // Made once more after the refusals, so the attribute resolved below comes from a call that
    // succeeded.
    binding->GenerateBinding("m_Parameters.widthMultiplier", false, attribute);
    UInt32 index = 0;
    EXPECT_EQ(&kAnimationFloatValue, binding->ResolveBoundIndex(attribute, index));

    LineRenderer* line = MakeLine("line");
    LineParameters* held = const_cast<LineParameters*>(line->GetSharedParameters());
    held->Retain();
    // The held block forces a copy, so the animated width reaches the component while the retained
    // parameters stay at 1.
    binding->SetFloatValue(AnimationBoundCurve{index, line, false}, 2.5f);
    EXPECT_EQ(2.5f, binding->GetFloatValue(AnimationBoundCurve{index, line, false}));
    EXPECT_EQ(1.0f, held->widthMultiplier) << "the job's snapshot keeps its value";
    ThreadSharedObject::Release(held, held->m_Label);

    GameObject* go = scene_test::MakeGameObject("trail");
    TrailRenderer* trail = CreateObject<TrailRenderer>();
    trail->Reset();
    go->AddComponentInternal(trail);
    // The index resolved for the line works for the trail as well, since both bindings come from
    // the same template and drive the same parameter.
    trailBinding->SetFloatValue(AnimationBoundCurve{index, trail, false}, 0.25f);
    EXPECT_EQ(0.25f, trail->GetParameters().widthMultiplier);

    // Unregistering also sets the caller's pointer to null. It is done while the module the
    // bindings were registered with is still installed.
    UnregisterLineParametersAnimationBinding<LineRenderer>(binding, kLineRendererWidthBinding);
    UnregisterLineParametersAnimationBinding<TrailRenderer>(trailBinding, kTrailRendererWidthBinding);
    EXPECT_EQ(nullptr, binding);
    SetAnimationModule(previous);
}
} // namespace line_renderer_tests
