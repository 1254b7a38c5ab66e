#pragma once

#include <cstring>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/SerializeTraits.h"

class TerrainData;
class TerrainPatchTree;

// Told when the physics height field of a heightmap is made anew.
class HeightmapCollider
{
public:
    virtual ~HeightmapCollider() = default;
    virtual void RebuildHeightFieldShape() = 0;
};

// The square height grid of a terrain, (16 << levels) + 1 samples a side,
// cut into 17 x 17 vertex patches on levels 0 (finest) .. levels (the single
// root). Each patch's largest deviation from its coarser prediction and its
// height range are kept per level, finest level first.
class Heightmap
{
public:
    static constexpr int kPatchCells = 16;
    static constexpr int kPatchVertices = 17 * 17;
    // 16 << 11 + 1 = 32769 samples, within the largest resolution of 34816.
    static constexpr int kMaxLevels = 11;
    static constexpr float kMaxHeightValue = 32766.0f;

    explicit Heightmap(TerrainData* owner);
    ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    static const char* GetTypeString() { return "Heightmap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Sizes the grid from the level count and recomputes the patch data when
    // its arrays do not fit. A level count outside 0..kMaxLevels, or heights
    // that do not fill the grid of a level count above 0, are refused
    // (logged) and an empty 17 x 17 grid is used.
    void CheckConsistency();
    void UpdatePatches(int x0, int z0, int width, int height, bool forceInfinite);
    float ComputePatchError(int x, int y, int level) const;
    void ComputePatchMinMax(int x, int y, int level);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    void SetThickness(float thickness) { m_Thickness = thickness; }
    const Vector3f& GetScale() const { return m_Scale; }
    void SetScale(const Vector3f& scale) { m_Scale = scale; }
    Vector3f GetSize() const;

    // Patches per side at a level, where a level's patches start in the
    // per-patch arrays, and the patch count of all levels.
    int GetPatchCountPerSide(int level) const { return 1 << (m_Levels - level); }
    static size_t GetTotalPatchCount(int levels);
    // ((16 << levels) + 1)^2, for a level count in range.
    static size_t RequiredSamples(int levels);
    size_t GetPatchIndex(int x, int y, int level) const;

    // Replaces the grid: levels and heights (width x height, x-major).
    void SetResolution(int levels);
    SInt16 GetRawHeight(int x, int z) const;
    void SetRawHeight(int x, int z, SInt16 value) { m_Heights[size_t(x) * m_Height + z] = value; }
    const dynamic_array<SInt16>& GetRawHeights() const { return m_Heights; }
    const dynamic_array<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }

    float GetPatchError(int x, int y, int level) const;
    AABB GetPatchBounds(int x, int y, int level) const;
    // World height at (u, v) in [0, 1]: the cell is split along its
    // diagonal; samples past the grid are clamped.
    float GetInterpolatedHeight(float u, float v) const
    {
        if (m_Heights.empty() || m_Heights.size() != size_t(m_Width) * size_t(m_Height))
            return GetInterpolatedHeightSlow(u, v);
        const float fx = (m_Width - 1) * u;
        const float fz = (m_Height - 1) * v;
        const int ix = int(fx);
        const int iz = int(fz);
        const float tx = fx - ix;
        const float tz = fz - iz;
        const int last = m_Width - 1, lastZ = m_Height - 1;
        // Clamped into the grid; the second sample is one further only when
        // the first lies inside [0, last), else it is the same clamped one.
        const int x0 = ix < 0 ? 0 : (ix > last ? last : ix);
        const int x1 = x0 + (static_cast<unsigned>(ix) < static_cast<unsigned>(last) ? 1 : 0);
        const int z0 = iz < 0 ? 0 : (iz > lastZ ? lastZ : iz);
        const int z1 = z0 + (static_cast<unsigned>(iz) < static_cast<unsigned>(lastZ) ? 1 : 0);
        const SInt16* h = m_Heights.data();
        const float scale = m_Scale.y / kMaxHeightValue;
        const size_t row0 = size_t(x0) * size_t(m_Height), row1 = size_t(x1) * size_t(m_Height);
        const float h00 = h[row0 + z0] * scale, h10 = h[row1 + z0] * scale;
        const float h01 = h[row0 + z1] * scale, h11 = h[row1 + z1] * scale;
        // The triangle's two edge slopes, picked by a bit mask rather than a
        // branch: which side of the diagonal a point falls on does not
        // predict, and a missed guess also stalls the next samples' reads.
        const UInt32 lower = 0u - UInt32(tx > tz);
        const float alongX = PickBits(lower, h10 - h00, h11 - h01);
        const float alongZ = PickBits(lower, h11 - h10, h01 - h00);
        return h00 + tx * alongX + tz * alongZ;
    }
    Vector3f GetInterpolatedNormal(float u, float v) const;
    float GetHeightRespectingNeighbors(int x, int z, const TerrainPatchTree* tree) const;
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int z, const TerrainPatchTree* tree) const;
    void GetHeights(int x0, int z0, int width, int height, float* out) const;
    void FillPatchVertices(int x, int y, int level, const TerrainPatchTree* tree, float* positions,
                           size_t positionStride, float* normals, size_t normalStride, float* uvs,
                           size_t uvStride) const;
    void FillPatchPositions(int x, int y, int level, float* positions, size_t positionStride) const;

    // The physics height field, made on first use; null without a physics
    // module or when its samples could not be allocated.
    void* GetPhysicsShape();
    void UpdatePhysicsShape();
    void AddCollider(HeightmapCollider* collider);
    void RemoveCollider(HeightmapCollider* collider);

private:
    // a where the mask's bits are set, b where they are clear.
    static float PickBits(UInt32 mask, float a, float b)
    {
        UInt32 bitsA, bitsB;
        std::memcpy(&bitsA, &a, sizeof(a));
        std::memcpy(&bitsB, &b, sizeof(b));
        const UInt32 bits = (bitsA & mask) | (bitsB & ~mask);
        float picked;
        std::memcpy(&picked, &bits, sizeof(picked));
        return picked;
    }
    float WorldHeight(int x, int z) const { return GetRawHeight(x, z) * m_Scale.y / kMaxHeightValue; }
    Vector3f SobelNormal(int x, int z) const;
    float GetInterpolatedHeightSlow(float u, float v) const;
    void CreatePhysicsShape();
    void ReleasePhysicsShape();

    TerrainData* m_Owner;
    dynamic_array<SInt16> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    dynamic_array<HeightmapCollider*> m_Colliders;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    float m_Thickness = 1.0f;
    Vector3f m_Scale = Vector3f(1, 1, 1);
    void* m_PhysicsShape = nullptr;
};
