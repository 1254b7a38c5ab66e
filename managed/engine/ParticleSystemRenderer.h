/*
 * Declares the renderer class that scripts use and the enums its properties take. The enums are
 * based on int32_t so that they cross to the engine as plain integers, and each has a free
 * DefineClass overload that registers it. The class declares no fields of its own: its methods
 * forward to the engine.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Renderer.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

// The script face of the renderer that draws a particle system: render mode,
// scales, sorting, pivot, the four meshes of mesh mode, the trail material and
// the custom vertex streams.
namespace DazazEngine
{
// Forward declarations suffice because the class handles both types by pointer.
struct Material;
struct Mesh;

enum class ParticleSystemRenderMode : int32_t
{
    Billboard = 0,
    Stretch = 1,
    HorizontalBillboard = 2,
    VerticalBillboard = 3,
    // A scoped enum keeps this name apart from the Mesh struct declared above; in an unscoped enum
    // it would hide the struct within the namespace.
    Mesh = 4,
    None = 5,
};
void DefineClass(ro2ded::ClassBuilder<ParticleSystemRenderMode>& c);

enum class ParticleSystemSortMode : int32_t
{
    None = 0,
    Distance = 1,
    OldestInFront = 2,
    YoungestInFront = 3,
};
void DefineClass(ro2ded::ClassBuilder<ParticleSystemSortMode>& c);

enum class ParticleSystemRenderSpace : int32_t
{
    View = 0,
    World = 1,
    Local = 2,
    Facing = 3,
};
void DefineClass(ro2ded::ClassBuilder<ParticleSystemRenderSpace>& c);

// The per-vertex values a custom stream list names (the engine's ids).
enum class ParticleSystemVertexStream : int32_t
{
    Position = 0,
    // From here the values count up by themselves: Normal is 1, Uv0 is 4, SizeX is 12. Inserting a
    // name in the middle would shift all later ids away from the engine's.
    Normal,
    Tangent,
    Color,
    Uv0,
    Uv1,
    Uv2,
    Uv3,
    FrameBlend,
    FrameNumber,
    Center,
    CornerIndex,
    SizeX,
    SizeXY,
    SizeXYZ,
    RotationZ,
    RotationXYZ,
    AngularVelocityZ,
    AngularVelocityXYZ,
    Velocity,
    Speed,
    NormalizedAge,
    InverseStartLifetime,
    ParticleRandomX,
    ParticleRandomXY,
    ParticleRandomXYZ,
    ParticleRandomXYZW,
    AgeRandomX,
    AgeRandomXY,
    AgeRandomXYZ,
    AgeRandomXYZW,
    CustomData1X,
    CustomData1XY,
    CustomData1XYZ,
    CustomData1XYZW,
    CustomData2X,
    CustomData2XY,
    CustomData2XYZ,
    CustomData2XYZW,
};
void DefineClass(ro2ded::ClassBuilder<ParticleSystemVertexStream>& c);

struct ParticleSystemRenderer : Renderer
{
    ParticleSystemRenderMode get_renderMode();
    void set_renderMode(ParticleSystemRenderMode value);
    float get_lengthScale();
    void set_lengthScale(float value);
    float get_velocityScale();
    void set_velocityScale(float value);
    float get_cameraVelocityScale();
    void set_cameraVelocityScale(float value);
    float get_normalDirection();
    void set_normalDirection(float value);
    ParticleSystemRenderSpace get_alignment();
    void set_alignment(ParticleSystemRenderSpace value);
    Vector3 get_pivot();
    void set_pivot(Vector3 value);
    ParticleSystemSortMode get_sortMode();
    void set_sortMode(ParticleSystemSortMode value);
    float get_sortingFudge();
    void set_sortingFudge(float value);
    float get_minParticleSize();
    void set_minParticleSize(float value);
    float get_maxParticleSize();
    void set_maxParticleSize(float value);
    Mesh* get_mesh();
    void set_mesh(Mesh* value);
    int32_t get_meshCount();
    int32_t GetMeshes(System::ArrayOf<Mesh*>* meshes);
    void SetMeshes(System::ArrayOf<Mesh*>* meshes, int32_t size);
    // It has a C++ name of its own because taking the address of an overloaded method would be
    // ambiguous when it is registered. Scripts see it as a second SetMeshes.
    void SetMeshesAll(System::ArrayOf<Mesh*>* meshes);
    Material* get_trailMaterial();
    void set_trailMaterial(Material* value);
    int32_t get_activeVertexStreamsCount();
    void SetActiveVertexStreams(System::Collections::Generic::List<ParticleSystemVertexStream>* streams);
    void GetActiveVertexStreams(System::Collections::Generic::List<ParticleSystemVertexStream>* streams);

    static void DefineClass(ro2ded::ClassBuilder<ParticleSystemRenderer>& c);
};
} // namespace DazazEngine
