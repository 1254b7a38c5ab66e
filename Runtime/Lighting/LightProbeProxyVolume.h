#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/math/Matrix4x4f.h"

class LightProbes;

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

    int GetBoundingBoxMode() const { return m_BoundingBoxMode; }
    void SetBoundingBoxMode(int mode);
    int GetResolutionMode() const { return m_ResolutionMode; }
    void SetResolutionMode(int mode);
    float GetProbeDensity() const { return m_ResolutionProbesPerUnit; }
    void SetProbeDensity(float density);
    UInt32 GetCustomResolution(int axis) const { return (&m_ResolutionX)[axis]; }
    void SetCustomResolution(int axis, UInt32 resolution);
    const Vector3f& GetSizeCustom() const { return m_BoundingBoxSize; }
    const Vector3f& GetOriginCustom() const { return m_BoundingBoxOrigin; }
    bool IsDirty() const { return m_Dirty; }
    void SetDirty() { m_Dirty = true; }
    void ClearDirty() { m_Dirty = false; }

    // Grid resolution of a box of these sizes (already scaled), each axis
    // 1..32. Refresh mode 0 marks the volume dirty when it changes.
    void UpdateResolution(const Vector3f& sizes);
    UInt32 GetResolution(int axis) const { return m_Resolution[axis]; }

    // Samples the probes on a grid of res[0] x res[1] x res[2] over the box
    // (centre, half-extents) into texels of four floats, 4 res[0] wide: per
    // grid point red, green and blue as (s3, s1, s2, s0 - s6), then the
    // occlusion; rotateTexels stores (w, x, y, z) for devices without
    // four-float textures. Probe position mode 0 puts the outer probes on the
    // box faces. Without probes or cells the ambient SH is used.
    static void FillGrid(const LightProbes* probes, const float ambientSH[27], const UInt32 res[3],
                         const Vector3f& centre, const Vector3f& halfExtents, int probePositionMode,
                         const Matrix4x4f* volumeToWorld, bool rotateTexels, float* texels);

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

    UInt32 m_Resolution[3] = {1, 1, 1};
    SInt16 m_ManagerIndex = -1;
    bool m_Dirty = true;
};
