#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Matrix4x4f.h"

class LightProbes;
class Texture3D;

// Samples the scene's light probes on a grid over a box into a 3D texture, so
// a large renderer is lit by varying probe lighting.
class LightProbeProxyVolume : public Behaviour
{
    REGISTER_CLASS(LightProbeProxyVolume, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum BoundingBoxMode
    {
        kBoundingBoxAutomaticLocal = 0,
        kBoundingBoxAutomaticWorld = 1,
        kBoundingBoxCustom = 2
    };
    enum
    {
        kMaxResolution = 32
    };

    LightProbeProxyVolume(MemoryLabel label, ObjectCreationMode mode);
    ~LightProbeProxyVolume() override;

    void Reset() override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    int GetBoundingBoxMode() const { return m_BoundingBoxMode; }
    void SetBoundingBoxMode(int mode);
    int GetResolutionMode() const { return m_ResolutionMode; }
    void SetResolutionMode(int mode);
    float GetProbeDensity() const { return m_ResolutionProbesPerUnit; }
    void SetProbeDensity(float density);
    UInt32 GetCustomResolution(int axis) const { return (&m_ResolutionX)[axis]; }
    void SetCustomResolution(int axis, UInt32 resolution);
    const Vector3f& GetSizeCustom() const { return m_BoundingBoxSize; }
    void SetSizeCustom(const Vector3f& size);
    const Vector3f& GetOriginCustom() const { return m_BoundingBoxOrigin; }
    void SetOriginCustom(const Vector3f& origin);
    int GetProbePositionMode() const { return m_ProbePositionMode; }
    void SetProbePositionMode(int mode);
    int GetRefreshMode() const { return m_RefreshMode; }
    void SetRefreshMode(int mode);
    bool IsDirty() const { return m_Dirty; }
    void SetDirty() { m_Dirty = true; }
    void ClearDirty() { m_Dirty = false; }

    // Grid resolution of a box of these sizes (already scaled), each axis
    // 1..32. Refresh mode 0 marks the volume dirty when it changes.
    void UpdateResolution(const Vector3f& sizes);
    UInt32 GetResolution(int axis) const { return m_Resolution[axis]; }

    // Where the volume stands in the manager's array, -1 when not in it.
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = SInt16(index); }

    // The union of the world boxes of the qualifying renderers of this
    // volume's hierarchy: in world space, or carried into the volume's local
    // space. Without any, a unit box around the volume (world) or the origin
    // (local).
    AABB ComputeRendererBounds(bool local) const;
    // The local box, volume-to-world matrix and world box of the current
    // mode; refresh mode 0 marks the volume dirty when the world box moves.
    void UpdateBoundingBox();
    const AABB& GetWorldBounds() const { return m_WorldBounds; }
    // Local sizes the automatic resolution works from (scaled by the
    // transform in the local and custom modes).
    Vector3f GetResolutionSizes() const;

    // Both grid textures at (4 resX, resY, resZ); false when one could not
    // be made, and then nothing may be filled.
    bool UpdateTextures();
    // Switches to the other texture, fills its grid from the probes and
    // uploads it.
    void FillTexture(const LightProbes* probes, const float ambientSH[27], bool rotateTexels);
    Texture3D* GetTexture(int which) const;
    int GetCurrentTexture() const { return m_CurrentTexture; }
    // What the shaders sample for this volume; the default record until a
    // texture holds a grid.
    ProbeVolumeData GetRenderData() const;

    // Samples the probes on a grid of res[0] x res[1] x res[2] over the box
    // (centre, half-extents) into texels of four floats, 4 res[0] wide: per
    // grid point red, green and blue as (s3, s1, s2, s0 - s6), then the
    // occlusion; rotateTexels stores (w, x, y, z) for devices without
    // four-float textures. Probe position mode 0 puts the outer probes on the
    // box faces. Without probes or cells the ambient SH is used.
    static void FillGrid(const LightProbes* probes, const float ambientSH[27], const UInt32 res[3],
                         const Vector3f& centre, const Vector3f& halfExtents, int probePositionMode,
                         const Matrix4x4f* volumeToWorld, bool rotateTexels, float* texels);
    // The part of a grid fill from probe first (in grid order z, y, x) up to
    // end; cellHint starts the cell walk and chains from probe to probe.
    static void FillGridRange(const LightProbes* probes, const float ambientSH[27], const UInt32 res[3],
                              const Vector3f& centre, const Vector3f& halfExtents, int probePositionMode,
                              const Matrix4x4f* volumeToWorld, bool rotateTexels, float* texels, UInt32 first,
                              UInt32 end, int cellHint);

    // One axis of the automatic resolution: the power of two nearest to
    // size x density (ties go up), 0 giving 1; not clamped.
    static UInt32 AutomaticResolution(float size, float density);

private:
    template <class T> void SetField(T& field, T value)
    {
        if (field != value)
        {
            field = value;
            m_Dirty = true;
        }
    }

    SInt32 m_BoundingBoxMode = kBoundingBoxAutomaticLocal;
    UInt32 m_ResolutionX = 2;
    UInt32 m_ResolutionY = 2;
    UInt32 m_ResolutionZ = 2;
    float m_ResolutionProbesPerUnit = 0.25f;
    SerializedVector3f m_BoundingBoxSize;
    SerializedVector3f m_BoundingBoxOrigin;
    SInt32 m_ResolutionMode = 0;
    SInt32 m_ProbePositionMode = 0;
    SInt32 m_RefreshMode = 0;

    AABB m_LocalBounds;
    AABB m_WorldBounds;
    Matrix4x4f m_VolumeToWorld;
    UInt32 m_Resolution[3] = {1, 1, 1};
    SInt16 m_ManagerIndex = -1;
    bool m_Dirty = true;
    InstanceID m_Textures[2] = {kInstanceIDNone, kInstanceIDNone};
    int m_CurrentTexture = 0;
};
