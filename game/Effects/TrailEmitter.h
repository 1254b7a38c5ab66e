#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/RingBuffer.h"

namespace DazazEngine
{
struct AnimationCurve;
struct Gradient;
struct Material;
struct Mesh;
struct Transform;
} // namespace DazazEngine

// Ribbon trails: an emitter records points while its object moves, ages them
// and rebuilds a camera-facing strip mesh per trail each frame; once a frame
// every strip of one material is merged into one mesh and drawn with one
// request. A strip that stops receiving points fades until its last point
// expires.

struct TrailPoint : System::Object
{
    // Stored when the point is added, for facing fixed in local space.
    DazazEngine::Vector3 Facing{};
    DazazEngine::Vector3 Position{};
    // 0 for a strip's first point, else the newest point's + 1.
    int32_t Sequence = 0;
    float Age = 0.0f;
    // Summed point to point from the strip's first point.
    float DistanceAlong = 0.0f;

    static inline ro2ded::VirtualSlot<void(float)> UpdateSlot;
    void Update(float deltaTime) { UpdateSlot(this, deltaTime); }
    void UpdateImpl(float deltaTime) { Age += deltaTime; }

    float GetAge() { return Age; }
    void SetAge(float value) { Age = value; }
    float GetDistanceAlong() { return DistanceAlong; }
    void SetDistanceAlong(float value) { DistanceAlong = value; }

    static void DefineClass(ro2ded::ClassBuilder<TrailPoint>& c);
};

// An emitter's appearance. Widths are half-widths; parameters run 0 .. 1
// over a point's age, or over its place in the strip when fitted to length.
struct TrailStyle : System::Object
{
    DazazEngine::Material* Material = nullptr;
    float PointLifetime = 1.0f;
    bool UseLinearWidth = false;
    float LinearWidthStart = 0.0f;
    float LinearWidthEnd = 0.0f;
    DazazEngine::AnimationCurve* WidthCurve = nullptr;
    bool UseLinearColor = false;
    DazazEngine::Color LinearColorStart{};
    DazazEngine::Color LinearColorEnd{};
    DazazEngine::Gradient* ColorGradient = nullptr;
    bool FitWidthToLength = false;
    bool FitColorToLength = false;
    // World length of one texture repeat; 0 or less stretches it once.
    float TextureTileLength = 0.0f;
    bool UseFixedFacing = false;
    DazazEngine::Vector3 FixedFacing{};
    bool FixedFacingIsLocal = false;

    TrailStyle();

    static void DefineClass(ro2ded::ClassBuilder<TrailStyle>& c);
};

// The points of one trail and the mesh built from them; buffers are made
// once, for the capacity given.
struct TrailStrip : System::Object
{
    using PointBuffer = Pathfinding::Util::RingBuffer<TrailPoint*>;

    PointBuffer* Points = nullptr;
    DazazEngine::Mesh* StripMesh = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* Positions = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* Normals = nullptr;
    System::ArrayOf<DazazEngine::Vector2>* TexCoords = nullptr;
    System::ArrayOf<DazazEngine::Color>* Colors = nullptr;
    System::ArrayOf<int32_t>* Indices = nullptr;
    int32_t LivePointCount = 0;
    bool IsEmitting = false;

    explicit TrailStrip(int32_t capacity);
    void Dispose();

    static void DefineClass(ro2ded::ClassBuilder<TrailStrip>& c);
};

struct TrailEmitter : DazazEngine::MonoBehaviour
{
    using StripList = System::Collections::Generic::List<TrailStrip*>;
    using StripMap = System::Collections::Generic::Dictionary<DazazEngine::Material*, StripList*>;
    using MeshList = System::Collections::Generic::List<DazazEngine::Mesh*>;

    TrailStyle* Style = nullptr;
    bool Emit = false;
    bool emitting = false;
    bool ageingFrozen = false;
    TrailStrip* activeStrip = nullptr;
    StripList* fadingStrips = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    // A style without a material is reported once, not every frame.
    bool missingMaterialLogged = false;

    // Shared by every emitter while at least one is armed.
    static inline StripMap* stripsByMaterial = nullptr;
    static inline MeshList* meshesToDestroy = nullptr;
    static inline bool drawnThisFrame = false;
    static inline int32_t liveEmitterCount = 0;

    // Disarmed by the application's suspension, to be armed again when it
    // resumes.
    bool suspended = false;

    // Engine messages: enabling arms, starting begins, the update ticks, the
    // late update draws, disabling disarms; the application's suspension
    // disarms an enabled emitter and its resumption arms it again.
    void OnEnable() { ArmOnEntry(); }
    void Start() { Begin(); }
    void Update() { Tick(); }
    void LateUpdate() { DrawAll(); }
    void OnDisable();
    void OnApplicationPause(bool paused);

    static inline ro2ded::VirtualSlot<void()> ArmOnEntrySlot;
    static inline ro2ded::VirtualSlot<void()> BeginSlot;
    static inline ro2ded::VirtualSlot<void()> DrawAllSlot;
    static inline ro2ded::VirtualSlot<void()> TickSlot;
    static inline ro2ded::VirtualSlot<void()> DisarmOnExitSlot;
    static inline ro2ded::VirtualSlot<void()> ArmOnResumeSlot;
    static inline ro2ded::VirtualSlot<void()> DisarmOnSuspendSlot;
    static inline ro2ded::VirtualSlot<void()> ArmSlot;
    static inline ro2ded::VirtualSlot<void()> DisarmSlot;
    static inline ro2ded::VirtualSlot<void()> OnEmitStoppedSlot;
    static inline ro2ded::VirtualSlot<void()> OnEmitStartedSlot;
    static inline ro2ded::VirtualSlot<void(DazazEngine::Vector3)> OnTranslatedSlot;
    static inline ro2ded::VirtualSlot<int32_t()> GetPointCapacitySlot;
    static inline ro2ded::VirtualSlot<void()> ResetStyleSlot;
    static inline ro2ded::VirtualSlot<void(TrailPoint*)> InitNewPointSlot;
    static inline ro2ded::VirtualSlot<void(TrailStrip*, float)> UpdateStripSlot;
    // The point type of the emitter, for points it makes itself.
    static inline ro2ded::VirtualSlot<TrailPoint*()> NewPointSlot;

    void ArmOnEntry() { ArmOnEntrySlot(this); }
    void Begin() { BeginSlot(this); }
    void DrawAll() { DrawAllSlot(this); }
    void Tick() { TickSlot(this); }
    void DisarmOnExit() { DisarmOnExitSlot(this); }
    void ArmOnResume() { ArmOnResumeSlot(this); }
    void DisarmOnSuspend() { DisarmOnSuspendSlot(this); }
    void Arm() { ArmSlot(this); }
    void Disarm() { DisarmSlot(this); }
    void OnEmitStopped() { OnEmitStoppedSlot(this); }
    void OnEmitStarted() { OnEmitStartedSlot(this); }
    void OnTranslated(DazazEngine::Vector3 offset) { OnTranslatedSlot(this, offset); }
    int32_t GetPointCapacity() { return GetPointCapacitySlot(this); }
    void ResetStyle() { ResetStyleSlot(this); }
    void InitNewPoint(TrailPoint* point) { InitNewPointSlot(this, point); }
    void UpdateStrip(TrailStrip* strip, float deltaTime) { UpdateStripSlot(this, strip, deltaTime); }
    TrailPoint* NewPoint() { return NewPointSlot(this); }

    // The base bodies.
    void ArmOnEntryImpl() { Arm(); }
    void BeginImpl() {}
    void DrawAllImpl();
    void TickImpl();
    void DisarmOnExitImpl() { Disarm(); }
    void ArmOnResumeImpl() { Arm(); }
    void DisarmOnSuspendImpl() { Disarm(); }
    void ArmImpl();
    void DisarmImpl();
    void NothingImpl() {}
    void OnTranslatedImpl(DazazEngine::Vector3) {}
    void ResetStyleImpl();
    void InitNewPointImpl(TrailPoint*) {}
    void UpdateStripImpl(TrailStrip*, float) {}
    TrailPoint* NewPointImpl();

    static constexpr int32_t kMaxStraightStripPoints = 100000;

    // Script operations.
    void ClearAll(bool emit);
    // A fading strip laid from `from` to `to`, a point every spacing (only
    // the two ends for a spacing of 0 or less).
    void AddStraightStrip(DazazEngine::Vector3 from, DazazEngine::Vector3 to, float spacing);
    void SetAgeing(bool enabled) { ageingFrozen = !enabled; }
    int32_t StripCount();
    void Translate(DazazEngine::Vector3 offset);
    void ToggleLinearWidth();
    void ToggleLinearColor();

    // For the variants.
    void AddPoint(TrailPoint* point, DazazEngine::Vector3 position);
    void BuildMesh(TrailStrip* strip);
    void AgePoints(TrailStrip* strip, float deltaTime);
    int32_t CountLivePoints(TrailStrip* strip);
    bool IsPointLive(TrailPoint* point);
    void SyncEmitState();
    // The facing the style fixes, in world space.
    DazazEngine::Vector3 FixedFacingWorld();

    static void DefineClass(ro2ded::ClassBuilder<TrailEmitter>& c);

private:
    void DrawStrip(TrailStrip* strip, float deltaTime, StripList* list);
    static void DestroyMesh(DazazEngine::Mesh* mesh);
};
