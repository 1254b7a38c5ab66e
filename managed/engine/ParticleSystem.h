#pragma once

#include <cstddef>
#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

// The script face of the particle system: playback over a hierarchy of
// systems, queries, the particle array and its custom data, emission, the
// particle, emission and burst values, and the collision record scripts read
// from the event queries.
namespace DazazEngine
{
struct AnimationCurve;
struct GameObject;
struct Gradient;
struct LayerMask;
struct Light;
struct Mesh;
struct MeshRenderer;
struct SkinnedMeshRenderer;
struct ParticleSystem;

// 0 stops emitting and clears the living particles; 1 stops emitting and
// lets them play out (the default).
enum class ParticleSystemStopBehavior : int32_t
{
    StopEmittingAndClear = 0,
    StopEmitting = 1,
};
void DefineClass(ro2ded::ClassBuilder<ParticleSystemStopBehavior>& c);

// Where particles are simulated: 0 local, 1 world, 2 a custom transform.
enum class ParticleSystemSimulationSpace : int32_t
{
    Local = 0,
    World = 1,
    Custom = 2,
};
void DefineClass(ro2ded::ClassBuilder<ParticleSystemSimulationSpace>& c);

// Which scale of the transform applies: the hierarchy's, the local one, or
// the shape's only.
enum class ParticleSystemScalingMode : int32_t
{
    Hierarchy = 0,
    Local = 1,
    Shape = 2,
};
void DefineClass(ro2ded::ClassBuilder<ParticleSystemScalingMode>& c);

// One step of a hierarchy walk; true means the answer is found and the walk
// stops.
struct ParticleSystemIterator : ro2ded::DelegateType<ParticleSystemIterator, bool(ParticleSystem*)>
{
    static void DefineClass(ro2ded::ClassBuilder<ParticleSystemIterator>& c);
};

// One collision as scripts read it (40 bytes, the engine's record without
// its message target).
struct ParticleCollisionEvent
{
    Vector3 m_Intersection;
    Vector3 m_Normal;
    Vector3 m_Velocity;
    int32_t m_ColliderInstanceID;

    Vector3 get_intersection() { return m_Intersection; }
    Vector3 get_normal() { return m_Normal; }
    Vector3 get_velocity() { return m_Velocity; }
    // The collider hit; null for id 0 or an object that is gone.
    Component* get_colliderComponent();
    static Component* InstanceIDToColliderComponent(int32_t instanceID);

    static void DefineClass(ro2ded::ClassBuilder<ParticleCollisionEvent>& c);
};
static_assert(sizeof(ParticleCollisionEvent) == 40, "the engine's collision record");
static_assert(offsetof(ParticleCollisionEvent, m_ColliderInstanceID) == 36, "the engine's collision record");

struct ParticleSystem : Component
{
    // One particle as scripts read and write it (120 bytes, the engine's
    // record layout). Angles are kept in radians and shown in degrees.
    struct Particle
    {
        Vector3 m_Position;
        Vector3 m_Velocity;
        Vector3 m_AnimatedVelocity;
        Vector3 m_InheritedVelocity;
        Vector3 m_AxisOfRotation;
        Vector3 m_Rotation;
        Vector3 m_AngularVelocity;
        Vector3 m_StartSize;
        Color32 m_StartColor;
        uint32_t m_RandomSeed;
        float m_RemainingLifetime;
        float m_StartLifetime;
        float m_EmitAccumulator0;
        float m_EmitAccumulator1;

        Vector3 get_position() { return m_Position; }
        void set_position(Vector3 value) { m_Position = value; }
        Vector3 get_velocity() { return m_Velocity; }
        void set_velocity(Vector3 value) { m_Velocity = value; }
        float get_remainingLifetime() { return m_RemainingLifetime; }
        void set_remainingLifetime(float value) { m_RemainingLifetime = value; }
        float get_startLifetime() { return m_StartLifetime; }
        void set_startLifetime(float value) { m_StartLifetime = value; }
        float get_startSize() { return m_StartSize.x; }
        void set_startSize(float value) { m_StartSize = Vector3{value, value, value}; }
        Vector3 get_startSize3D() { return m_StartSize; }
        void set_startSize3D(Vector3 value) { m_StartSize = value; }
        Vector3 get_axisOfRotation() { return m_AxisOfRotation; }
        void set_axisOfRotation(Vector3 value) { m_AxisOfRotation = value; }
        float get_rotation();
        void set_rotation(float degrees);
        Vector3 get_rotation3D();
        void set_rotation3D(Vector3 degrees);
        float get_angularVelocity();
        void set_angularVelocity(float degreesPerSecond);
        Vector3 get_angularVelocity3D();
        void set_angularVelocity3D(Vector3 degreesPerSecond);
        Color32 get_startColor() { return m_StartColor; }
        void set_startColor(Color32 value) { m_StartColor = value; }
        uint32_t get_randomSeed() { return m_RandomSeed; }
        void set_randomSeed(uint32_t value) { m_RandomSeed = value; }

        // The particle's size and colour now, after the owning system's size
        // and colour modules.
        float GetCurrentSize(ParticleSystem* system);
        Vector3 GetCurrentSize3D(ParticleSystem* system);
        Color32 GetCurrentColor(ParticleSystem* system);
        static Vector3 GetCurrentSize3DOf(ParticleSystem* system, Particle& particle);
        static Color32 GetCurrentColorOf(ParticleSystem* system, Particle& particle);

        static void DefineClass(ro2ded::ClassBuilder<Particle>& c);
    };

    // The start values a script supplies to Emit: a particle record and one
    // flag per value (set by each setter, cleared only by its reset).
    struct EmitParams
    {
        Particle m_Particle;
        bool m_PositionSet;
        bool m_VelocitySet;
        bool m_AxisOfRotationSet;
        bool m_RotationSet;
        bool m_AngularVelocitySet;
        bool m_StartSizeSet;
        bool m_StartColorSet;
        bool m_RandomSeedSet;
        bool m_StartLifetimeSet;
        bool m_ApplyShapeToPosition;

        Vector3 get_position() { return m_Particle.get_position(); }
        void set_position(Vector3 value);
        bool get_applyShapeToPosition() { return m_ApplyShapeToPosition; }
        void set_applyShapeToPosition(bool value) { m_ApplyShapeToPosition = value; }
        Vector3 get_velocity() { return m_Particle.get_velocity(); }
        void set_velocity(Vector3 value);
        float get_startLifetime() { return m_Particle.get_startLifetime(); }
        void set_startLifetime(float value);
        float get_startSize() { return m_Particle.get_startSize(); }
        void set_startSize(float value);
        Vector3 get_startSize3D() { return m_Particle.get_startSize3D(); }
        void set_startSize3D(Vector3 value);
        Vector3 get_axisOfRotation() { return m_Particle.get_axisOfRotation(); }
        void set_axisOfRotation(Vector3 value);
        float get_rotation() { return m_Particle.get_rotation(); }
        void set_rotation(float value);
        Vector3 get_rotation3D() { return m_Particle.get_rotation3D(); }
        void set_rotation3D(Vector3 value);
        float get_angularVelocity() { return m_Particle.get_angularVelocity(); }
        void set_angularVelocity(float value);
        Vector3 get_angularVelocity3D() { return m_Particle.get_angularVelocity3D(); }
        void set_angularVelocity3D(Vector3 value);
        Color32 get_startColor() { return m_Particle.get_startColor(); }
        void set_startColor(Color32 value);
        uint32_t get_randomSeed() { return m_Particle.get_randomSeed(); }
        void set_randomSeed(uint32_t value);

        void ResetPosition() { m_PositionSet = false; }
        void ResetVelocity() { m_VelocitySet = false; }
        void ResetAxisOfRotation() { m_AxisOfRotationSet = false; }
        void ResetRotation() { m_RotationSet = false; }
        void ResetAngularVelocity() { m_AngularVelocitySet = false; }
        void ResetStartSize() { m_StartSizeSet = false; }
        void ResetStartColor() { m_StartColorSet = false; }
        void ResetRandomSeed() { m_RandomSeedSet = false; }
        void ResetStartLifetime() { m_StartLifetimeSet = false; }

        static void DefineClass(ro2ded::ClassBuilder<EmitParams>& c);
    };

    // A timed burst of the emission module; the repeat count is the cycle
    // count minus one.
    struct Burst
    {
        float m_Time = 0.0f;
        int16_t m_MinCount = 0;
        int16_t m_MaxCount = 0;
        int32_t m_RepeatCount = 0;
        float m_RepeatInterval = 0.0f;

        Burst() = default;
        Burst(float time, int16_t count) : Burst(time, count, count) {}
        Burst(float time, int16_t minCount, int16_t maxCount)
            : m_Time(time), m_MinCount(minCount), m_MaxCount(maxCount), m_RepeatCount(0), m_RepeatInterval(0.0f)
        {
        }
        Burst(float time, int16_t minCount, int16_t maxCount, int32_t cycleCount, float repeatInterval)
            : m_Time(time), m_MinCount(minCount), m_MaxCount(maxCount), m_RepeatCount(cycleCount - 1),
              m_RepeatInterval(repeatInterval)
        {
        }
        float get_time() { return m_Time; }
        void set_time(float value) { m_Time = value; }
        int16_t get_minCount() { return m_MinCount; }
        void set_minCount(int16_t value) { m_MinCount = value; }
        int16_t get_maxCount() { return m_MaxCount; }
        void set_maxCount(int16_t value) { m_MaxCount = value; }
        int32_t get_cycleCount() { return m_RepeatCount + 1; }
        void set_cycleCount(int32_t value) { m_RepeatCount = value - 1; }
        float get_repeatInterval() { return m_RepeatInterval; }
        void set_repeatInterval(float value) { m_RepeatInterval = value; }

        static void DefineClass(ro2ded::ClassBuilder<Burst>& c);
    };

    // A value that may follow a curve over normalised time and may lie
    // between two bounds; the module properties carry it. Mode: 0 constant,
    // 1 curve, 2 two curves, 3 two constants.
    struct MinMaxCurve
    {
        int32_t m_Mode = 0;
        float m_CurveMultiplier = 0.0f;
        AnimationCurve* m_CurveMin = nullptr;
        AnimationCurve* m_CurveMax = nullptr;
        float m_ConstantMin = 0.0f;
        float m_ConstantMax = 0.0f;

        // The floats a setter's contract checks (multiplier, constants).
        static const uint16_t kContractFloatOffsets[3];

        MinMaxCurve() = default;
        MinMaxCurve(float constant) : m_ConstantMax(constant) {}
        MinMaxCurve(float multiplier, AnimationCurve* curve)
            : m_Mode(1), m_CurveMultiplier(multiplier), m_CurveMax(curve)
        {
        }
        MinMaxCurve(float multiplier, AnimationCurve* min, AnimationCurve* max)
            : m_Mode(2), m_CurveMultiplier(multiplier), m_CurveMin(min), m_CurveMax(max)
        {
        }
        MinMaxCurve(float min, float max) : m_Mode(3), m_ConstantMin(min), m_ConstantMax(max) {}

        int32_t get_mode() { return m_Mode; }
        void set_mode(int32_t value) { m_Mode = value; }
        float get_curveMultiplier() { return m_CurveMultiplier; }
        void set_curveMultiplier(float value) { m_CurveMultiplier = value; }
        AnimationCurve* get_curveMax() { return m_CurveMax; }
        void set_curveMax(AnimationCurve* value) { m_CurveMax = value; }
        AnimationCurve* get_curveMin() { return m_CurveMin; }
        void set_curveMin(AnimationCurve* value) { m_CurveMin = value; }
        float get_constantMax() { return m_ConstantMax; }
        void set_constantMax(float value) { m_ConstantMax = value; }
        float get_constantMin() { return m_ConstantMin; }
        void set_constantMin(float value) { m_ConstantMin = value; }
        float get_constant() { return m_ConstantMax; }
        void set_constant(float value) { m_ConstantMax = value; }
        AnimationCurve* get_curve() { return m_CurveMax; }
        void set_curve(AnimationCurve* value) { m_CurveMax = value; }

        // Time and factor clamped to [0, 1]; the upper curve is evaluated
        // first, a null curve the mode needs raises NullReferenceException.
        float Evaluate(float time, float lerpFactor);
        float EvaluateAt(float time) { return Evaluate(time, 1.0f); }

        // The implicit conversion: a constant.
        static MinMaxCurve MinMaxCurveFromFloat(float constant) { return MinMaxCurve(constant); }

        static void DefineClass(ro2ded::ClassBuilder<MinMaxCurve>& c);
    };

    // A colour that may follow a gradient over normalised time and may lie
    // between two bounds. Mode: 0 colour, 1 gradient, 2 two colours, 3 two
    // gradients, 4 a random colour of the gradient.
    struct MinMaxGradient
    {
        int32_t m_Mode = 0;
        Gradient* m_GradientMin = nullptr;
        Gradient* m_GradientMax = nullptr;
        Color m_ColorMin = {};
        Color m_ColorMax = {};

        MinMaxGradient() = default;
        MinMaxGradient(Color color) : m_ColorMin{0.0f, 0.0f, 0.0f, 1.0f}, m_ColorMax(color) {}
        MinMaxGradient(Gradient* gradient)
            : m_Mode(1), m_GradientMax(gradient), m_ColorMin{0.0f, 0.0f, 0.0f, 1.0f}, m_ColorMax{0.0f, 0.0f, 0.0f, 1.0f}
        {
        }
        MinMaxGradient(Color min, Color max) : m_Mode(2), m_ColorMin(min), m_ColorMax(max) {}
        MinMaxGradient(Gradient* min, Gradient* max)
            : m_Mode(3), m_GradientMin(min),
              m_GradientMax(max), m_ColorMin{0.0f, 0.0f, 0.0f, 1.0f}, m_ColorMax{0.0f, 0.0f, 0.0f, 1.0f}
        {
        }

        int32_t get_mode() { return m_Mode; }
        void set_mode(int32_t value) { m_Mode = value; }
        Gradient* get_gradientMax() { return m_GradientMax; }
        void set_gradientMax(Gradient* value) { m_GradientMax = value; }
        Gradient* get_gradientMin() { return m_GradientMin; }
        void set_gradientMin(Gradient* value) { m_GradientMin = value; }
        Color get_colorMax() { return m_ColorMax; }
        void set_colorMax(Color value) { m_ColorMax = value; }
        Color get_colorMin() { return m_ColorMin; }
        void set_colorMin(Color value) { m_ColorMin = value; }
        Color get_color() { return m_ColorMax; }
        void set_color(Color value) { m_ColorMax = value; }
        Gradient* get_gradient() { return m_GradientMax; }
        void set_gradient(Gradient* value) { m_GradientMax = value; }

        // As MinMaxCurve::Evaluate, over colours.
        Color Evaluate(float time, float lerpFactor);
        Color EvaluateAt(float time) { return Evaluate(time, 1.0f); }

        // The implicit conversions: a single colour, a gradient.
        static MinMaxGradient MinMaxGradientFromColor(Color color) { return MinMaxGradient(color); }
        static MinMaxGradient MinMaxGradientFromGradient(Gradient* gradient) { return MinMaxGradient(gradient); }

        static void DefineClass(ro2ded::ClassBuilder<MinMaxGradient>& c);
    };

#include "managed/engine/ParticleSystemModuleValues.gen.inc"

    float get_startDelay();
    bool get_isPlaying();
    bool get_isEmitting();
    bool get_isStopped();
    bool get_isPaused();
    float get_time();
    void set_time(float value);
    int32_t get_particleCount();
    uint32_t get_randomSeed();
    void set_randomSeed(uint32_t value);
    bool get_useAutoRandomSeed();
    void set_useAutoRandomSeed(bool value);
    // How fast the system runs (1 = real speed).
    void set_playbackSpeed(float speed);

    // Writes the first size records (all of them for a negative size or one
    // past the array); remaining lifetimes above the start lifetime are
    // lowered in the array itself.
    void SetParticles(System::ArrayOf<Particle>* particles, int32_t size);
    void SetParticlesAll(System::ArrayOf<Particle>* particles)
    {
        SetParticles(particles, -1);
    }
    int32_t GetParticles(System::ArrayOf<Particle>* particles);
    void Emit(int32_t count);
    void EmitWithParams(EmitParams emitParams, int32_t count);
    void SetCustomParticleData(System::Collections::Generic::List<Vector4>* customData, int32_t streamIndex);
    int32_t GetCustomParticleData(System::Collections::Generic::List<Vector4>* customData, int32_t streamIndex);

    // Playback over the hierarchy: this system, then (withChildren) every
    // system the descent below its transform reaches.
    void Play(bool withChildren);
    void PlayAll()
    {
        Play(true);
    }
    void StopWith(bool withChildren, ParticleSystemStopBehavior stopBehavior);
    // Stops emitting; live particles play out.
    void Stop(bool withChildren)
    {
        StopWith(withChildren, ParticleSystemStopBehavior::StopEmitting);
    }
    void StopAll()
    {
        StopWith(true, ParticleSystemStopBehavior::StopEmitting);
    }
    void Pause(bool withChildren);
    void PauseAll()
    {
        Pause(true);
    }
    void Clear(bool withChildren);
    void ClearAll()
    {
        Clear(true);
    }
    bool IsAlive(bool withChildren);
    bool IsAliveAll()
    {
        return IsAlive(true);
    }
    void Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep);
    void SimulateRestart(float t, bool withChildren, bool restart)
    {
        Simulate(t, withChildren, restart, true);
    }
    void SimulateChildren(float t, bool withChildren)
    {
        Simulate(t, withChildren, true, true);
    }
    void SimulateAll(float t)
    {
        Simulate(t, true, true, true);
    }

    // The collision and trigger queries, with the argument checks of the
    // managed side.
    static int32_t GetSafeCollisionEventSize(ParticleSystem* ps);
    static int32_t GetCollisionEvents(ParticleSystem* ps, GameObject* go,
                                      System::Collections::Generic::List<ParticleCollisionEvent>* collisionEvents);
    static int32_t GetSafeTriggerParticlesSize(ParticleSystem* ps, int32_t type);
    static int32_t GetTriggerParticles(ParticleSystem* ps, int32_t type,
                                       System::Collections::Generic::List<Particle>* particles);
    static void SetTriggerParticlesRange(ParticleSystem* ps, int32_t type,
                                         System::Collections::Generic::List<Particle>* particles, int32_t offset,
                                         int32_t count);
    static void SetTriggerParticles(ParticleSystem* ps, int32_t type,
                                    System::Collections::Generic::List<Particle>* particles);

    static void DefineClass(ro2ded::ClassBuilder<ParticleSystem>& c);

private:
    bool Iterate(bool withChildren, ParticleSystemIterator* iterator);
    static bool IterateChildren(Transform* transform, ParticleSystemIterator* iterator);

    static bool PlayCallback(ParticleSystem* system);
    static bool PauseCallback(ParticleSystem* system);
    static bool ClearCallback(ParticleSystem* system);
    static bool IsAliveCallback(ParticleSystem* system);

    // The walk's callbacks for the operations without extra arguments, made
    // on first use and kept.
    static ParticleSystemIterator* s_PlayIterator;
    static ParticleSystemIterator* s_PauseIterator;
    static ParticleSystemIterator* s_ClearIterator;
    static ParticleSystemIterator* s_IsAliveIterator;
};
static_assert(sizeof(ParticleSystem::Particle) == 120, "the engine's particle record");
static_assert(offsetof(ParticleSystem::Particle, m_StartColor) == 96, "the engine's particle record");
static_assert(offsetof(ParticleSystem::Particle, m_RemainingLifetime) == 104, "the engine's particle record");
static_assert(sizeof(ParticleSystem::EmitParams) == 132, "the particle record and ten flag bytes");
static_assert(offsetof(ParticleSystem::EmitParams, m_PositionSet) == 120, "the flags follow the record");
static_assert(offsetof(ParticleSystem::EmitParams, m_ApplyShapeToPosition) == 129, "ten one-byte flags");
static_assert(sizeof(ParticleSystem::MinMaxCurve) == 32 && offsetof(ParticleSystem::MinMaxCurve, m_CurveMin) == 8 &&
                  offsetof(ParticleSystem::MinMaxCurve, m_ConstantMin) == 24,
              "int32, float, two references, two floats");
static_assert(sizeof(ParticleSystem::MinMaxGradient) == 56 &&
                  offsetof(ParticleSystem::MinMaxGradient, m_ColorMin) == 24,
              "int32, two references, two colours");
static_assert(sizeof(ParticleSystem::Burst) == 16, "float, int16, int16, int32, float");
static_assert(offsetof(ParticleSystem::Burst, m_MinCount) == 4 && offsetof(ParticleSystem::Burst, m_MaxCount) == 6 &&
                  offsetof(ParticleSystem::Burst, m_RepeatCount) == 8 &&
                  offsetof(ParticleSystem::Burst, m_RepeatInterval) == 12,
              "float, int16, int16, int32, float");

// The event queries' internal calls; scripts reach them through the checked
// statics of ParticleSystem.
struct ParticleSystemExtensionsImpl : System::Object
{
    static int32_t GetSafeCollisionEventSize(ParticleSystem* ps);
    static int32_t GetCollisionEvents(ParticleSystem* ps, GameObject* go, System::Object* collisionEvents);
    static int32_t GetSafeTriggerParticlesSize(ParticleSystem* ps, int32_t type);
    static int32_t GetTriggerParticles(ParticleSystem* ps, int32_t type, System::Object* particles);
    static void SetTriggerParticles(ParticleSystem* ps, int32_t type, System::Object* particles, int32_t offset,
                                    int32_t count);

    static void DefineClass(ro2ded::ClassBuilder<ParticleSystemExtensionsImpl>& c);
};
} // namespace DazazEngine
