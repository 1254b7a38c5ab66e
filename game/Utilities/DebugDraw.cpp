/*
 * Combines two components that randomise themselves in Start, one an audio pitch and the other a
 * local rotation, with stateless helpers that draw wireframes. GizmoShapes draws through Gizmos,
 * while DebugDraw sends its lines and rays through Debug. For a box, DrawBoundsBox allocates the
 * corner array, GetBoxCorners fills it and DrawBoxEdges joins the corners by number, so those two
 * must agree on the corner order.
 */
#include "game/Utilities/DebugDraw.h"

#include "managed/engine/AudioSource.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GL.h"
#include "managed/engine/Random.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

using DazazEngine::Bounds;
using DazazEngine::Color;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

namespace debug_draw
{
// Clear means all four channels are zero, so opaque black still counts as a colour to draw.
bool IsClear(Color c)
{
    return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f;
}
} // namespace debug_draw

void RandomPitch::Start()
{
    // The range is checked first because its Min and Max are read for the call below.
    ro2ded::NullCheck(PitchRange);
    ro2ded::NullCheck(AudioOutput)->set_pitch(DazazEngine::Random::Range(PitchRange->Min, PitchRange->Max));
}

void RandomRotation::Start()
{
    // Drawn x, then y, then z: a seeded generator gives the same angles.
    const float x = DazazEngine::Random::Range(MinX, MaxX);
    const float y = DazazEngine::Random::Range(MinY, MaxY);
    const float z = DazazEngine::Random::Range(MinZ, MaxZ);
    // The field keeps the drawn angles readable after Start; they are applied relative to the
    // parent.
    ChosenAngles = Vector3{x, y, z};
    get_transform()->TransformSetLocalEulerAngles(ChosenAngles);
}

void GizmoShapes::DrawPolygon(int32_t count, Vector3 centre, Vector3 axis, float radius)
{
    // Tipping the scaled axis by 90 degrees about x gives the first vertex. With axis (0, 1, 0),
    // radius 2 and count 4 it lies two units along the z axis, and each pass turns it by 90
    // degrees until the last line meets the start. A count of zero or less draws nothing, and the
    // division is never reached.
    Vector3 v = Quaternion::QuaternionEuler(90.0f, 0.0f, 0.0f) * (axis * radius);
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 w = Quaternion::QuaternionAngleAxis(360.0f / static_cast<float>(count), axis) * v;
        DazazEngine::Gizmos::DrawLine(centre + v, centre + w);
        v = w;
    }
}

void GizmoShapes::DrawArrow(Vector3 from, Vector3 to, float headLength)
{
    DazazEngine::Gizmos::DrawLine(from, to);
    // Normalising first makes the head size independent of the shaft length. The barbs turn about
    // z: an arrow from (0, 0, 0) to (5, 0, 0) with headLength 1 gets barbs ending near x = 4.29, y
    // = 0.71 and -0.71.
    const Vector3 d = (to - from).Vector3Normalized() * headLength;
    DazazEngine::Gizmos::DrawLine(to, to - Quaternion::QuaternionEuler(0.0f, 0.0f, 45.0f) * d);
    DazazEngine::Gizmos::DrawLine(to, to - Quaternion::QuaternionEuler(0.0f, 0.0f, -45.0f) * d);
}

void DebugDraw::DrawVector(Vector3 start, Vector3 vector, Color main, Color tail, Color head)
{
    // The tail is a unit ray pointing backwards from the start, and the head a unit ray continuing
    // past the tip. Either is skipped when its colour is clear.
    if (!debug_draw::IsClear(tail))
        DazazEngine::Debug::DebugDrawRayColor(start, vector.Vector3Normalized() * -1.0f, tail);
    DazazEngine::Debug::DebugDrawRayColor(start, vector, main);
    if (!debug_draw::IsClear(head))
        DazazEngine::Debug::DebugDrawRayColor(start + vector, vector.Vector3Normalized(), head);
}

void DebugDraw::DrawVectorMarked(bool marked, Vector3 start, Vector3 vector, Color main)
{
    // All-zero colours are the signal by which DrawVector leaves out tail and head.
    const Color none{0.0f, 0.0f, 0.0f, 0.0f};
    if (marked)
        DrawVector(start, vector, main, Color{0.0f, 0.0f, 0.0f, 1.0f}, Color{1.0f, 1.0f, 1.0f, 1.0f});
    else
        DrawVector(start, vector, main, none, none);
}

void DebugDraw::DrawBoundsBox(Bounds bounds)
{
    auto* corners = System::ArrayOf<Vector3>::New(8);
    GetBoxCorners(bounds, corners);
    DrawBoxEdges(corners);
}

// The array must hold at least eight elements; further ones are left at the centre. Extents are
// half sizes, so a box centred on (1, 0, 0) with extents (1, 2, 3) has corner 0 at (0, -2, -3) and
// corner 6 at (2, 2, 3).
void DebugDraw::GetBoxCorners(Bounds bounds, System::ArrayOf<Vector3>* corners)
{
    ro2ded::NullCheck(corners);
    const Vector3 c = bounds.get_center();
    for (Vector3& corner : *corners)
        corner = c;
    const Vector3 e = bounds.get_extents();
    // Corners 0 to 3 go round the low z face and 4 to 7 round the high one in the same order. The
    // edge table refers to these positions.
    const Vector3 signs[8] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                              {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
    for (int32_t i = 0; i < 8; ++i)
        corners->At(i) = AddScaled(c, signs[i], e);
}

void DebugDraw::DrawBoxEdges(System::ArrayOf<Vector3>* corners)
{
    ro2ded::NullCheck(corners);
    // Index pairs start at 0, 2 and so on up to 22, which gives the twelve edges of a box.
    for (int32_t i = 0; i < 23; i += 2)
        DazazEngine::Debug::DebugDrawLine(corners->At(edgeTable[i]), corners->At(edgeTable[i + 1]), kBoxColour);
}

Vector3 DebugDraw::AddScaled(Vector3 a, Vector3 d, Vector3 s)
{
    return Vector3{a.x + d.x * s.x, a.y + d.y * s.y, a.z + d.z * s.z};
}

void FloatRange::DefineClass(ro2ded::ClassBuilder<FloatRange>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FloatRange")
        .Constructor<>()
        .Field("Min", &FloatRange::Min)
        .Field("Max", &FloatRange::Max)
        .Method("Contains", &FloatRange::Contains);
}

void RandomPitch::DefineClass(ro2ded::ClassBuilder<RandomPitch>& c)
{
    c.Name("Assembly-CSharp.dll", "", "RandomPitch")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("PitchRange", &RandomPitch::PitchRange)
        .Field("AudioOutput", &RandomPitch::AudioOutput)
        .Method("Start", &RandomPitch::Start);
}

void RandomRotation::DefineClass(ro2ded::ClassBuilder<RandomRotation>& c)
{
    c.Name("Assembly-CSharp.dll", "", "RandomRotation")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("MinX", &RandomRotation::MinX)
        .Field("MaxX", &RandomRotation::MaxX)
        .Field("MinY", &RandomRotation::MinY)
        .Field("MaxY", &RandomRotation::MaxY)
        .Field("MinZ", &RandomRotation::MinZ)
        .Field("MaxZ", &RandomRotation::MaxZ)
        .Field("ChosenAngles", &RandomRotation::ChosenAngles)
        .Method("Start", &RandomRotation::Start);
}

void GizmoShapes::DefineClass(ro2ded::ClassBuilder<GizmoShapes>& c)
{
    c.Name("Assembly-CSharp.dll", "", "GizmoShapes")
        .Method("DrawPolygon", &GizmoShapes::DrawPolygon)
        .Method("DrawArrow", &GizmoShapes::DrawArrow);
}

void DebugDraw::DefineClass(ro2ded::ClassBuilder<DebugDraw>& c)
{
    // Registered without fields or a constructor, since the helpers keep no state between calls.
    c.Name("Assembly-CSharp.dll", "", "DebugDraw")
        .Method("DrawVector", &DebugDraw::DrawVector)
        .Method("DrawVectorMarked", &DebugDraw::DrawVectorMarked)
        .Method("DrawBoundsBox", &DebugDraw::DrawBoundsBox)
        .Method("GetBoxCorners", &DebugDraw::GetBoxCorners)
        .Method("DrawBoxEdges", &DebugDraw::DrawBoxEdges)
        .Method("AddScaled", &DebugDraw::AddScaled);
}
