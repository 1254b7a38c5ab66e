/*
 * Holds the data and interface of a curve through control points, which callers address by a
 * single percentage. Edits go to the point list, a rebuild fills the sample arrays, and queries
 * such as position, direction and nearest percentage take a percentage or give one back. The
 * queries for orientation, tilt, lens and speed sit beside the track pointers, so a caller can ask
 * the path instead of each track. The private functions ending in Impl answer the tracks, several
 * by forwarding to the public queries, so a change to one of those reaches the tracks too.
 */
#pragma once

#include <cstdint>

#include "game/Motion/AtomicEventField.h"
#include "game/Motion/CameraPathDirector.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

// Forward declarations are enough because the tracks appear here only as pointers. A source file
// that looks inside a track must include its header, as the animator does for the event, lens and
// weight tracks.
struct CameraPathBankTrack;
struct CameraPathEventTrack;
struct CameraPathLensTrack;
struct CameraPathRotationTrack;
struct CameraPathSpeedTrack;
struct CameraPathWeightTrack;

// A share of the path (1 / curves, or the share of the last curve).
struct CameraPathShareChanged : ro2ded::DelegateType<CameraPathShareChanged, void(float)>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraPathShareChanged>& c);
};

// Control points on the path's own object joined into one curve addressed
// by a percentage from 0 to 1, sampled so that it can be walked at an even
// speed; the tracks on the same object put orientation, lens, tilt, speed,
// events and delays along it. It is the director its tracks bind to.
struct BezierCameraPath : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;
    using Quaternion = DazazEngine::Quaternion;
    using PointList = System::Collections::Generic::List<CameraPathMarker*>;
    using FloatArray = System::ArrayOf<float>;
    using Vector3Array = System::ArrayOf<Vector3>;

    // The field that holds the choice is a plain int32_t, so the compiler does not stop a number
    // outside these five from being assigned.
    enum Interpolation : int32_t
    {
        kLinear = 0,
        kSmoothStep = 1,
        kCatmullRom = 2,
        kHermite = 3,
        kBezier = 4,
    };
    static constexpr int32_t kHiddenInInspector = 2;
    static constexpr const char* kPointNamePattern = "Point {0}";
    static constexpr const char* kNameSeparator = " - ";
    static inline float CurrentDataVersion = 3.43f;

    float dataVersion = CurrentDataVersion;
    // Created together with the object, so RealPointCount and ClearPoints can use the list without
    // a null test.
    PointList* points = ro2ded::New<PointList>();
    int32_t interpolation = kBezier;
    bool initialised = false;
    float totalLength = 0.0f;
    // The sample arrays start as null and sampleCount as 0, so code that indexes them relies on a
    // rebuild having run first.
    FloatArray* sampleRunLengths = nullptr;
    FloatArray* sampleArcLengths = nullptr;
    Vector3Array* samplePositions = nullptr;
    FloatArray* samplePercents = nullptr;
    float sampleSpacing = 0.1f;
    int32_t sampleCount = 0;
    Vector3Array* sampleDirections = nullptr;
    float tangentOffset = 0.05f;
    System::ArrayOf<System::Object*>* firstObjects = nullptr;
    System::ArrayOf<System::Object*>* secondObjects = nullptr;
    // The six track pointers start as null. The animator calls EnsureLists before it adds its
    // listeners, and elsewhere tests a track before reading it.
    CameraPathRotationTrack* orientationList = nullptr;
    CameraPathLensTrack* fieldOfViewList = nullptr;
    CameraPathBankTrack* tiltList = nullptr;
    CameraPathSpeedTrack* speedList = nullptr;
    CameraPathEventTrack* eventList = nullptr;
    CameraPathWeightTrack* delayList = nullptr;
    bool addOrientationWithPoint = true;
    bool loop = false;
    // UsesArcLengthImpl passes this flag on, so changing it also changes what the tracks are told.
    bool normalised = true;
    DazazEngine::Bounds bounds{};
    float hermiteTension = 0.0f;
    float hermiteBias = 0.0f;
    // An animator that is not playing and stands at percentage 1 starts the animator on this
    // path's object, then resets its own percentage to 0.
    BezierCameraPath* nextPath = nullptr;
    bool blendIntoNext = false;
    bool showGizmos = true;
    DazazEngine::Color pathColour{0.0f, 1.0f, 0.0f, 1.0f};
    DazazEngine::Color selectedColour{1.0f, 1.0f, 0.0f, 1.0f};
    DazazEngine::Color handleColour{0.0f, 1.0f, 1.0f, 1.0f};
    DazazEngine::Color pointColour{0.0f, 1.0f, 0.0f, 1.0f};
    float gizmoSize = 2.5f;
    DazazEngine::Color previewColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool autoSpacing = true;
    bool showPoints = true;
    bool showHandles = true;
    bool showPreview = true;
    CameraPathChanged* Changed = nullptr;
    CameraPathMarkerChanged* PointAdded = nullptr;
    CameraPathMarkerChanged* PointRemoved = nullptr;
    CameraPathShareChanged* FirstPointRemoved = nullptr;
    CameraPathShareChanged* LastPointRemoved = nullptr;
    CameraPathChanged* Cleared = nullptr;
    // The tracks' camera notification: no edit of the path raises it.
    CameraPathChanged* cameraChanged = nullptr;

    // Each line serves one event field of the path. cameraChanged gets no such line here.
    ATOMIC_EVENT_ACCESSORS(CameraPathChanged, Changed)
    ATOMIC_EVENT_ACCESSORS(CameraPathMarkerChanged, PointAdded)
    ATOMIC_EVENT_ACCESSORS(CameraPathMarkerChanged, PointRemoved)
    ATOMIC_EVENT_ACCESSORS(CameraPathShareChanged, FirstPointRemoved)
    ATOMIC_EVENT_ACCESSORS(CameraPathShareChanged, LastPointRemoved)
    ATOMIC_EVENT_ACCESSORS(CameraPathChanged, Cleared)

    // Counts and lookups.
    int32_t RealPointCount() { return points->get_Count(); }
    bool HasNext();
    int32_t PointCount();
    int32_t CurveCount();
    int32_t WrapPointIndex(int32_t index);
    // Looped, one loop of curves is taken off above and added below.
    int32_t WrapCurveIndex(int32_t index);
    // Runs on into the next path when blended into it.
    CameraPathMarker* PointAt(int32_t index);
    // Wraps first, so PointAt sees an index that has already been through WrapPointIndex. Callers
    // that want to reach into a following path must use PointAt directly.
    CameraPathMarker* PointAtWrapped(int32_t index) { return PointAt(WrapPointIndex(index)); }
    float PointPercent(CameraPathMarker* point);
    // Spaces the points evenly by index, whatever their real distances: with 4 curves, index 1
    // gives 0.25 and index 4 gives 1. The curve count must not be 0, since the float division
    // would then give infinity or NaN instead of failing.
    float PercentOfIndex(int32_t index) { return static_cast<float>(index) / static_cast<float>(CurveCount()); }

    // Settings that rebuild when they change.
    bool get_loop() { return loop; }
    void set_loop(bool value);
    int32_t get_interpolation() { return interpolation; }
    void set_interpolation(int32_t value);
    bool get_blendIntoNext() { return blendIntoNext; }
    void set_blendIntoNext(bool value);
    void set_sampleSpacing(float value);
    // Stores the value and nothing more; no rebuild is started from here.
    void set_tangentOffset(float value) { tangentOffset = value; }

    // Editing: each ends with a rebuild and its event.
    CameraPathMarker* AddPointAt(Vector3 position);
    void AppendPoint(CameraPathMarker* point);
    void InsertPoint(CameraPathMarker* point, int32_t index);
    CameraPathMarker* InsertNewPoint(int32_t index);
    void RemovePoint(CameraPathMarker* point);
    // The index goes through PointAt without wrapping, unlike a lookup by PointAtWrapped.
    void RemovePointAt(int32_t index) { RemovePoint(PointAt(index)); }
    bool RemovePointNamed(System::String* name);
    void RemovePointNear(Vector3 position);
    // Empties the list in place, so the list object stays the same and RealPointCount gives 0
    // afterwards.
    void ClearPoints() { points->Clear(); }
    void SetNextPath(BezierCameraPath* path);

    // Sampling and queries.
    Vector3 PositionAt(float percent) { return PositionAt(percent, false); }
    // The overload without the flag passes false for raw, which is also what the animator and the
    // tracks get.
    Vector3 PositionAt(float percent, bool raw);
    Vector3 DirectionAt(float percent);
    float NormalisePercent(float percent);
    float CurveToNormalisedPercent(float percent);
    float SampleShareAtArcShare(float share);
    void RebuildSamples();
    int32_t NearestPointIndex(float percent);
    int32_t CurveFloorIndex(bool normalise, float percent);
    int32_t CurveCeilIndex(bool normalise, float percent);
    int32_t PointIndexAt(float percent);
    int32_t SampleIndexRounded(float percent);
    int32_t SampleIndexFloor(float percent);
    float RunLengthAt(int32_t index);
    Quaternion OrientationAt(float percent, bool raw);
    float TiltAt(float percent);
    float FieldOfViewAt(float percent);
    float OrthographicSizeAt(float percent);
    float SpeedAt(float percent);
    // The animator multiplies its own speed by this factor, but only while SpeedListInUse is
    // false.
    float EaseAt(float percent);
    // The animator calls this once per pose update, after the object has been placed, and ignores
    // the returned number.
    int32_t ProcessEventsAndDelays(float percent);
    float CurvePercent(CameraPathMarker* a, CameraPathMarker* b, float percent);
    float LerpPointPercents(CameraPathMarker* a, CameraPathMarker* b, float t);
    static float Lerp(float a, float b, float t);
    // The short forms fix the number of refinements at 4, and this one also passes false for raw.
    // Mind the argument order: the position comes first in the short forms and last in the full
    // one.
    float NearestPercent(Vector3 position) { return NearestPercent(false, 4, position); }
    float NearestPercent(Vector3 position, bool raw) { return NearestPercent(raw, 4, position); }
    float NearestPercent(bool raw, int32_t refinements, Vector3 position);
    float RefineNearestPercent(bool raw, int32_t refinements, Vector3 position, float startPercent,
                               Vector3 startPosition);
    // Decides where the animator's speed comes from: SpeedAt when true, the animator's own speed
    // times EaseAt when false.
    bool SpeedListInUse();

    // Life cycle.
    void Awake();
    void OnEnable();
    void OnDestroy();
    void EnsureLists();

    // The director the tracks bind to.
    CameraPathDirector* Director() { return ro2ded::AsInterface<CameraPathDirector>(this); }

    static void DefineClass(ro2ded::ClassBuilder<BezierCameraPath>& c);

private:
    CameraPathMarker* NewPoint();
    void BuildDefaultSquare();
    float RefineFrom(bool raw, int32_t refinements, Vector3 position, float best, float bestD);

    // The director's operations.
    System::String* GetDirectorNameImpl();
    bool GetLoopImpl() { return loop; }
    bool IsChainedImpl() { return HasNext(); }
    CameraPathTrack* GetChainedTrackImpl(System::String* name);
    // Counts only the points in this path's own list and does not go through PointCount.
    int32_t GetPointCountImpl() { return RealPointCount(); }
    // Tracks may only see wrapped lookups, so the index they pass is handled by WrapPointIndex
    // before a marker is fetched.
    CameraPathMarker* GetMarkerImpl(int32_t index) { return PointAtWrapped(index); }
    CameraPathMarker* GetNearestMarkerImpl(float position);
    Vector3 GetPathPositionImpl(float position) { return PositionAt(position); }
    Vector3 GetPathDirectionImpl(float position) { return DirectionAt(position); }
    float GetPositionBetweenImpl(CameraPathMarker* from, CameraPathMarker* to, float fraction)
    {
        return LerpPointPercents(from, to, fraction);
    }
    bool UsesArcLengthImpl() { return normalised; }
    float ToArcLengthImpl(float position) { return CurveToNormalisedPercent(position); }
    void RecomputeFractionImpl(CameraPathKey* key);
    void AddHandlerImpl(int32_t notification, System::Delegate* handler);
    void RemoveHandlerImpl(int32_t notification, System::Delegate* handler);
    // Gives the address of a delegate field rather than the delegate, so that a caller can write a
    // changed delegate back into the field.
    System::Delegate** HandlerField(int32_t notification);
};
