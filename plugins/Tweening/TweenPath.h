/*
 * Declares the path, its two decoders and the arrays they exchange. A path is built from
 * waypoints, finalized once they are final, and then asked for points; Destroy lets go of its
 * arrays. The decoders' work is done in static functions that receive the path and its arrays, so
 * results are stored in the path and never in a decoder.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TweenTypes.h"

// A path of waypoints with the tables that move a point along it at a
// constant speed, and the decoders that compute points on it.
namespace Tweening
{
enum class PathKind : int32_t
{
    Linear = 0,
    CatmullRom = 1,
};
void DefineClass(ro2ded::ClassBuilder<PathKind>& c);

// A virtual point before the first or after the last waypoint; only a is read.
struct PathControlPoint
{
    DazazEngine::Vector3 a{};
    DazazEngine::Vector3 b{};

    // Moves both vectors, so that CloneIncremental can shift control points along with the
    // waypoints.
    friend PathControlPoint operator+(const PathControlPoint& p, DazazEngine::Vector3 v)
    {
        return PathControlPoint{p.a + v, p.b + v};
    }
    static void DefineClass(ro2ded::ClassBuilder<PathControlPoint>& c);
};

typedef System::ArrayOf<DazazEngine::Vector3> PathPointArray;
typedef System::ArrayOf<PathControlPoint> PathControlPointArray;
typedef System::ArrayOf<float> PathFloatArray;

struct TweenPath;

// One shared instance per kind; the kind picks the algorithm.
struct PathDecoder : System::Object
{
    // Finalize and GetPoint are not virtual: they branch on this flag, which the derived
    // constructors set. A new kind of path needs a branch in both.
    bool catmullRom = false;

    void Finalize(TweenPath* path, PathPointArray* waypoints, bool closed);
    DazazEngine::Vector3 GetPoint(float fraction, PathPointArray* waypoints, TweenPath* path,
                                  PathControlPointArray* controlPoints);

    static void DefineClass(ro2ded::ClassBuilder<PathDecoder>& c);
};

struct LinearPathDecoder : PathDecoder
{
    LinearPathDecoder() { catmullRom = false; }
    static void FinalizeLinear(TweenPath* path, PathPointArray* waypoints);
    static DazazEngine::Vector3 GetLinearPoint(float fraction, PathPointArray* waypoints, TweenPath* path);
    static void DefineClass(ro2ded::ClassBuilder<LinearPathDecoder>& c);
};

struct CatmullRomPathDecoder : PathDecoder
{
    CatmullRomPathDecoder() { catmullRom = true; }
    static void FinalizeCatmullRom(TweenPath* path, PathPointArray* waypoints, bool closed);
    static DazazEngine::Vector3 GetCatmullRomPoint(float fraction, PathPointArray* waypoints,
                                                   PathControlPointArray* controlPoints);
    static void DefineClass(ro2ded::ClassBuilder<CatmullRomPathDecoder>& c);
};

struct TweenPath : System::Object
{
    PathKind kind = PathKind::Linear;
    int32_t subdivisionsPerSegment = 0;
    int32_t subdivisions = 0;
    PathPointArray* waypoints = nullptr;
    // Two entries for a curve, before the first and after the last waypoint; null for a finalized
    // linear path.
    PathControlPointArray* controlPoints = nullptr;
    float length = 0.0f;
    PathFloatArray* waypointLengths = nullptr;
    bool finalized = false;
    // For a linear path, the share of the length reached at each waypoint. For a curve, the plain
    // fraction of each sample, with the first sample one step after the start.
    PathFloatArray* timesTable = nullptr;
    // The running length at each entry of timesTable, so the two are read by the same index; a
    // measured linear path has none.
    PathFloatArray* lengthsTable = nullptr;
    // The waypoint at the end of the segment that GetLinearPoint used last; -1 until then, and not
    // updated for curves.
    int32_t linearWaypointIndex = -1;
    // The last result of CloneIncremental, valid for incrementalCloneStep alone.
    TweenPath* incrementalClone = nullptr;
    int32_t incrementalCloneStep = 0;
    // Null after the default constructor; Finalize and GetPoint then choose one by kind.
    PathDecoder* decoder = nullptr;
    bool drawPointsDirty = false;
    PathPointArray* drawPoints = nullptr;
    DazazEngine::Vector3 targetPosition{};
    bool hasLookAtPosition = false;
    DazazEngine::Vector3 lookAtPosition{};
    DazazEngine::Color gizmoColor{1.0f, 1.0f, 1.0f, 0.7f};
    // The drawing handler registered with the library while in the editor.
    TweenHandler* drawHandler = nullptr;

    TweenPath() = default;
    TweenPath(PathKind pathKind, PathPointArray* points, int32_t subdivisionsPerSegment);
    TweenPath(PathKind pathKind, PathPointArray* points, int32_t subdivisionsPerSegment, DazazEngine::Color color);

    void AssignWaypoints(PathPointArray* points, bool copy);
    void AssignDecoder(PathKind pathKind);
    void Finalize(bool closed, AxisMask lockedAxes, DazazEngine::Vector3 currentValue);
    DazazEngine::Vector3 GetPoint(float fraction, bool constantSpeed);
    float ToConstantSpeedFraction(float fraction);
    int32_t WaypointIndexAt(float fraction, bool movingForward);
    static PathPointArray* GetDrawPoints(TweenPath* path, int32_t samplesPerSegment);
    static void RefreshDrawPoints(TweenPath* path);
    void Destroy();
    TweenPath* CloneIncremental(int32_t step);
    void Draw();

    // The decoders need two points; fewer moves nothing.
    bool HasSegments() const { return waypoints != nullptr && waypoints->get_Length() >= 2; }
    static void ForgetSharedDecoders();

    static void DefineClass(ro2ded::ClassBuilder<TweenPath>& c);

private:
    void RegisterDrawHandler();
    static inline LinearPathDecoder* s_LinearDecoder = nullptr;
    static inline CatmullRomPathDecoder* s_CatmullRomDecoder = nullptr;
};
} // namespace Tweening
