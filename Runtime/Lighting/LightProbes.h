#pragma once

#include <utility>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/math/SphericalHarmonicsL2.h"
#include "Runtime/serialize/StoredPairs.h"

struct ProbeSetMap;

// One cell of the probe tetrahedralization. An outer cell (outside the hull)
// has a negative indices[3]: -1 when its matrix holds cubic coefficients, any
// other negative value when it holds quadratic ones.
struct Tetrahedron
{
    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Row r, column c; memory keeps the matrix column by column.
    float& Element(int row, int column) { return matrix[column * 3 + row]; }
    float Element(int row, int column) const { return matrix[column * 3 + row]; }

    SInt32 indices[4];
    SInt32 neighbors[4];
    float matrix[12];
};

struct ProbeSetTetrahedralization
{
    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    dynamic_array<Tetrahedron> m_Tetrahedra{kMemDynamicArray};
    // One direction per probe, read only by outer cells.
    dynamic_array<SerializedVector3f> m_HullRays{kMemDynamicArray};
};

struct ProbeSetIndex
{
    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    Hash128 m_Hash;
    SInt32 m_Offset = 0;
    SInt32 m_Size = 0;
};

// A stored array of exactly four elements over a record's own storage. A
// stored count above four keeps the first four and the readers pass over the
// rest; elements the stream lacks keep their values.
template <class T> struct FixedArray4View
{
    typedef T value_type;
    size_t size() const { return m_Size; }
    T* data() { return m_Values; }
    const T* data() const { return m_Values; }
    T* begin() { return m_Values; }
    T* end() { return m_Values + m_Size; }
    void resize(size_t count) { m_Size = count < 4 ? count : 4; }
    void resize_uninitialized(size_t count) { resize(count); }
    T& operator[](size_t i) { return m_Values[i]; }

    T* m_Values;
    size_t m_Size = 4;
};

template <class T> struct SerializeTraits<FixedArray4View<T>> : SerializeTraitsArray<FixedArray4View<T>>
{
    static const char* GetTypeString() { return "staticvector"; }
};

struct LightProbeData
{
    static const char* GetTypeString() { return "LightProbeData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Finds the cell around the position by walking from cellIndex (any
    // value; out of range starts at 0) through face neighbours. Writes the
    // cell reached, its corner weights and, for outer cells, t.
    void LocateCell(const Vector3f& position, int& cellIndex, float weights[4], float& t) const;
    void SolveOuterCell(const Tetrahedron& cell, const Vector3f& position, float weights[4], float& t) const;

    // Empty when corner or neighbour indices leave the tables or outer cells
    // lack their hull rays; returns what was wrong (null when sound).
    const char* FindTetrahedralizationFault() const;

    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets{kMemGI};
    dynamic_array<SerializedVector3f> m_Positions{kMemGI};
    // Ascending by hash; the value indexes m_ProbeSets.
    StoredPairs<Hash128, SInt32> m_NonTetrahedralizedProbeSetIndexMap;
};

// A scene's baked light probes: positions, SH per probe, baked occlusion and
// the tetrahedralization used to interpolate them.
class LightProbes : public NamedObject
{
    REGISTER_CLASS(LightProbes, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    LightProbes(MemoryLabel label, ObjectCreationMode mode);
    ~LightProbes() override;

    static void InitializeClass();
    static void CleanupClass();

    UInt32 GetProbeCount() const { return UInt32(m_Data.m_Positions.size()); }
    int GetCellCount() const { return int(m_Data.m_Tetrahedralization.m_Tetrahedra.size()); }
    const Vector3f* GetPositions() const { return m_Data.m_Positions.data(); }
    const SphericalHarmonicsL2* GetBakedCoefficients() const { return m_BakedCoefficients.data(); }
    size_t GetBakedCoefficientCount() const { return m_BakedCoefficients.size(); }
    dynamic_array<LightProbeOcclusion>& GetBakedLightOcclusion() { return m_BakedLightOcclusion; }
    const dynamic_array<SphericalHarmonicsL2>* GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }
    const LightProbeData& GetData() const { return m_Data; }
    LightProbeData& GetData() { return m_Data; }

    // Baked SH of a probe; all zero beyond the baked records.
    SphericalHarmonicsL2 GetBakedProbe(SInt32 probe) const;

    void SetBakedCoefficients(const SphericalHarmonicsL2* records, int count);
    // Null clears the link; an array of another length than the probe count
    // is ignored.
    void SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients);

    // What a render loop's lighting snapshot samples: SH (baked, realtime)
    // and occlusion per probe, and the cells' corners copied into cells,
    // which the caller keeps as long as the snapshot.
    void GetLightingArrays(dynamic_array<LightProbeTetrahedron>& cells, LightProbeArrays& out) const;

    void BuildProbeSetMap(ProbeSetMap& map) const;
    // (offset, size) of a probe set kept out of the tetrahedralization, or
    // (-1, 0).
    std::pair<SInt32, SInt32> FindNonTetrahedralizedProbeSet(const Hash128& hash) const;

private:
    LightProbeData m_Data;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients{kMemDynamicArray};
    dynamic_array<LightProbeOcclusion> m_BakedLightOcclusion{kMemDynamicArray};
    const dynamic_array<SphericalHarmonicsL2>* m_RealtimeCoefficients = nullptr;
};

// The light probes of the current lightmap settings, or null.
LightProbes* GetLightProbes();

// The probes' SH at the position: the corners of the cell the walk from cell
// reaches, blended by their weights (baked plus realtime), or the ambient SH
// when there are no probes or no cells. cell is updated for the next walk.
void InterpolateLightProbes(const LightProbes* probes, const float ambientSH[27], const Vector3f& position, int& cell,
                            float outSH[27]);
