#pragma once

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/XorshiftRandom.h"

// A shape setting that is drawn at random, swept over time (loop or
// ping-pong) or spread evenly over the particles of one emission.
struct MultiModeParameter
{
    enum Mode : SInt32
    {
        kRandom = 0,
        kLoop = 1,
        kPingPong = 2,
        // Every other value spreads over the burst.
        kBurstSpread = 3,
    };

    float value = 0.0f;
    SInt32 mode = kRandom;
    // A fraction of the range: values snap to multiples of range x spread.
    float spread = 0.0f;
    MinMaxCurve speed;

    void Reset(float defaultValue);

    static const char* GetTypeString() { return "MultiModeParameter"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(mode, "mode");
        transfer.Transfer(spread, "spread");
        transfer.Transfer(speed, "speed");
    }
};

class Mesh;
class MeshRenderer;
class SkinnedMeshRenderer;
struct SharedMeshData;
struct SkinningRecord;

// Where on a mesh a mesh shape places its particles ("placementMode").
enum MeshShapeType
{
    kMeshShapeVertex = 0,
    kMeshShapeEdge = 1,
    kMeshShapeTriangle = 2,
};

// One triangle of the emission mesh's used sub-meshes: its area, its corners
// and the slot of its sub-mesh among the used ones (its colour entry).
struct ShapeTriangle
{
    float area;
    UInt16 index0, index1, index2;
    UInt16 slot;
};

// Where new particles start and in which direction they leave: fourteen
// analytic shapes and three mesh shapes (a mesh, the mesh a mesh renderer
// draws, or a skinned renderer's posed mesh; without a resolved mesh they
// leave the particles as the main module made them).
class ShapeModule : public ParticleSystemModule
{
public:
    enum ShapeType : SInt32
    {
        kSphere = 0,
        kSphereSurface = 1,
        kHemisphere = 2,
        kHemisphereSurface = 3,
        kConeBase = 4,
        kBox = 5,
        kMesh = 6,
        kConeBaseRim = 7,
        kConeVolume = 8,
        kConeVolumeRim = 9,
        kCircle = 10,
        kCircleRim = 11,
        kEdge = 12,
        kRendererMesh = 13,
        kSkinnedRendererMesh = 14,
        kBoxSurface = 15,
        kBoxEdges = 16,
        kShapeTypeCount = 17,
    };

    ShapeModule();
    ~ShapeModule() override;
    // Copies the settings and the sweep state; the copy resolves its mesh
    // anew (the run-time mesh state belongs to one module).
    ShapeModule(const ShapeModule& other);
    ShapeModule& operator=(const ShapeModule& other);

    static const char* GetTypeString() { return "ShapeModule"; }

    // Defaults for every setting but the three object references.
    void Reset();
    void CheckConsistency();
    // Version 4; the type-tree reader converts the plain-float radius and
    // arc of version 3 and the random-direction flag of version 2.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void ResetSeed(const ParticleSystemSettings& settings);
    // Advances the radius and arc sweeps by one step.
    void UpdatePhases(const ParticleSystemSettings& settings, const ParticleSystemState& state, float deltaTime);
    // Places the particles [firstIndex, count): an offset added to each
    // position and the shape's direction times the particle's speed.
    // Emission fractions are clamp(timeScale * (timeOffset + i), 0, 1) for
    // the call's i-th particle; burstCount is the number this call emits.
    // The draws come from generator when given (script emission and the
    // procedural path seed one from the system's seed), else from the
    // module's own generator.
    void Emit(const ParticleSystemState& state, ParticleBuffer& particles, float timeScale, float timeOffset,
              const Matrix4x4f& shapeMatrix, size_t firstIndex, bool writeAxisOfRotation, UInt64 burstCount,
              XorshiftRandom4* generator = nullptr);
    // Widens bounds (min in bounds[0..2], max in bounds[3..5]) by the shape
    // for particles that travel between distances[0] and distances[1].
    void CalculateBounds(float bounds[6], const Vector3f& scale, float distances[2]) const;

    // Mesh sources. Finds the emission mesh for the type (the owner joins
    // the mesh's users for its messages) and builds the triangle table.
    void ResolveMesh(Object* owner);
    // The table of the used sub-meshes' triangles, largest area first; a
    // sub-mesh without indices or of another topology than a list or a strip
    // forgets the mesh. Triangles whose indices lie past the vertices, or
    // whose skin names a bone the mesh does not have, are left out (logged
    // once per build).
    void BuildTriangleTable();
    void ForgetMesh() { m_CachedMesh = nullptr; }
    // Before an emission: the mesh checked again, its shared data held, the
    // sub-mesh colours filled and, for a skinned renderer, its pose taken.
    void PrepareMeshForUpdate(Object* owner);
    void BuildSubMeshColors();
    // After an emission: the shared data and the pose let go.
    void ReleaseMeshData();
    void UnlinkFromMesh() { m_MeshUserNode.Unlink(); }
    bool IsMeshType() const { return type == kMesh || type == kRendererMesh || type == kSkinnedRendererMesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    const dynamic_array<ShapeTriangle>& GetTriangles() const { return m_Triangles; }
    float GetTotalArea() const { return m_TotalArea; }
    const dynamic_array<UInt32>& GetSubMeshColors() const { return m_SubMeshColors; }

    SInt32 type;
    MultiModeParameter radius;
    float angle;
    float length;
    float boxX, boxY, boxZ;
    MultiModeParameter arc;
    SInt32 placementMode;
    PPtr<Mesh> m_Mesh;
    PPtr<MeshRenderer> m_MeshRenderer;
    PPtr<SkinnedMeshRenderer> m_SkinnedMeshRenderer;
    SInt32 m_MeshMaterialIndex;
    float m_MeshNormalOffset;
    float m_MeshScale;
    // Run time: the emission mesh's local bounds (centre and half size).
    Vector3f m_MeshBoundsCenter;
    Vector3f m_MeshBoundsExtent;
    float randomDirectionAmount;
    float sphericalDirectionAmount;
    bool alignToDirection;
    bool m_UseMeshMaterialIndex;
    bool m_UseMeshColors;
    XorshiftRandom4 m_Random;
    float m_RadiusPhase = 0.0f, m_RadiusPhasePrevious = 0.0f;
    // In turns (1 is 360 degrees).
    float m_ArcPhase = 0.0f, m_ArcPhasePrevious = 0.0f;

    // Four particles' places on the mesh: positions, normals, colours.
    struct MeshLanes
    {
        float px[4], py[4], pz[4];
        float nx[4], ny[4], nz[4];
        UInt32 color[4];
    };

private:
    // The positions, normals and colours of four particles on the mesh;
    // false when the placement mode places nothing.
    bool PlaceOnMesh(MeshLanes& lanes, XorshiftRandom4& random);
    void FetchCorner(UInt32 vertex, Vector3f& position, Vector3f& normal, UInt32& color) const;

    Mesh* m_CachedMesh = nullptr;
    dynamic_array<ShapeTriangle> m_Triangles;
    float m_TotalArea = 0.0f;
    dynamic_array<UInt32> m_SubMeshColors;
    ListNode<Object> m_MeshUserNode;
    SharedMeshData* m_SharedMeshData = nullptr;
    // The skinned renderer's pose for one emission, its skin matrices into
    // the owner's space (the renderer's sampling record; null: unposed).
    SkinningRecord* m_SkinRecord = nullptr;
};

class ShapeModulePropertyBindings : public ParticleModulePropertyBindings<ShapeModule>
{
public:
    ShapeModulePropertyBindings();
};

template <class TransferFunction> void ShapeModule::Transfer(TransferFunction& transfer)
{
    constexpr bool kVersioned = TransferFunction::kIsReading && requires
    {
        transfer.DidReadLastProperty();
    };
    TransferHeader(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(type, "type");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxX, "boxX");
    transfer.Transfer(boxY, "boxY");
    transfer.Transfer(boxZ, "boxZ");
    bool plainValues = false;
    if constexpr (kVersioned)
    {
        plainValues = transfer.IsStoredVersionAtMost(3);
        if (plainValues)
        {
            // Plain floats: random mode, no spread, speed 1.
            float radiusValue = 1.0f, arcValue = 360.0f;
            transfer.Transfer(radiusValue, "radius");
            if (!transfer.DidReadLastProperty())
                radiusValue = 1.0f;
            transfer.Transfer(arcValue, "arc");
            if (!transfer.DidReadLastProperty())
                arcValue = 360.0f;
            radius.Reset(radiusValue);
            arc.Reset(arcValue);
        }
    }
    if (!plainValues)
    {
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
    }
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_MeshScale, "m_MeshScale");
    transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
    transfer.Transfer(alignToDirection, "alignToDirection");
    transfer.Align();
    bool flagDirection = false;
    if constexpr (kVersioned)
    {
        flagDirection = transfer.IsStoredVersionAtMost(2);
        if (flagDirection)
        {
            bool randomDirection = false;
            transfer.Transfer(randomDirection, "randomDirection");
            randomDirectionAmount = transfer.DidReadLastProperty() && randomDirection ? 1.0f : 0.0f;
        }
    }
    if (!flagDirection)
        transfer.Transfer(randomDirectionAmount, "randomDirectionAmount");
    transfer.Transfer(sphericalDirectionAmount, "sphericalDirectionAmount");
}
