#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine
{
struct AudioSource;
}

// Outlines of geometry for development: gizmo polygons and arrows for the
// editor's scene view, and debug-line vectors and boxes (one frame,
// depth-tested) for the game view.

// A pair of limits, both inclusive.
struct FloatRange : System::Object
{
    float Min = 0.0f;
    float Max = 0.0f;

    bool Contains(float x) const { return Min <= x && x <= Max; }

    static void DefineClass(ro2ded::ClassBuilder<FloatRange>& c);
};

// Gives its audio source a random pitch inside the range when it starts.
struct RandomPitch : DazazEngine::MonoBehaviour
{
    FloatRange* PitchRange = nullptr;
    DazazEngine::AudioSource* AudioOutput = nullptr;

    void Start();

    static void DefineClass(ro2ded::ClassBuilder<RandomPitch>& c);
};

// Turns its object to random local Euler angles (degrees) inside the limits
// when it starts.
struct RandomRotation : DazazEngine::MonoBehaviour
{
    float MinX = 0.0f;
    float MaxX = 0.0f;
    float MinY = 0.0f;
    float MaxY = 0.0f;
    float MinZ = 0.0f;
    float MaxZ = 0.0f;
    DazazEngine::Vector3 ChosenAngles{};

    void Start();

    static void DefineClass(ro2ded::ClassBuilder<RandomRotation>& c);
};

struct GizmoShapes : System::Object
{
    // A regular polygon of count sides around axis through centre.
    static void DrawPolygon(int32_t count, DazazEngine::Vector3 centre, DazazEngine::Vector3 axis, float radius);
    static void DrawArrow(DazazEngine::Vector3 from, DazazEngine::Vector3 to, float headLength);

    static void DefineClass(ro2ded::ClassBuilder<GizmoShapes>& c);
};

struct DebugDraw : System::Object
{
    // Corners are numbered by the signs of their offsets from the centre:
    // 0 (-,-,-), 1 (-,+,-), 2 (+,+,-), 3 (+,-,-), 4 (-,-,+), 5 (-,+,+),
    // 6 (+,+,+), 7 (+,-,+). The twelve edges join corners one sign apart.
    static constexpr int32_t edgeTable[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    static constexpr DazazEngine::Color kBoxColour{145.0f / 255.0f, 244.0f / 255.0f, 139.0f / 255.0f, 210.0f / 255.0f};

    // The tail (backwards from start) and the head (beyond the tip) are drawn
    // unless their colour is (0, 0, 0, 0).
    static void DrawVector(DazazEngine::Vector3 start, DazazEngine::Vector3 vector, DazazEngine::Color main,
                           DazazEngine::Color tail, DazazEngine::Color head);
    static void DrawVectorMarked(bool marked, DazazEngine::Vector3 start, DazazEngine::Vector3 vector,
                                 DazazEngine::Color main);
    static void DrawBoundsBox(DazazEngine::Bounds bounds);
    // Raises IndexOutOfRangeException for fewer than eight corners, after
    // filling the ones there are.
    static void GetBoxCorners(DazazEngine::Bounds bounds, System::ArrayOf<DazazEngine::Vector3>* corners);
    static void DrawBoxEdges(System::ArrayOf<DazazEngine::Vector3>* corners);
    static DazazEngine::Vector3 AddScaled(DazazEngine::Vector3 a, DazazEngine::Vector3 d, DazazEngine::Vector3 s);

    static void DefineClass(ro2ded::ClassBuilder<DebugDraw>& c);
};
