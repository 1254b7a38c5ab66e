/*
 * Reads and writes a scene's baked light probes, finds the cell of probes around a position and
 * blends the spherical harmonics of its corners. A read repairs or drops what the lookups could
 * not use, so the cell walk can index its tables unchecked. The walk starts from a caller's cell,
 * moves from neighbour to neighbour and leaves its result as the next start. Class setup hooks it
 * into the render nodes and the lightmap settings. Transfers and changes of coefficients raise a
 * global callback once the new data is in place.
 */
#include "Runtime/Lighting/LightProbes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/LightProbeGroup.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ProbeSetMap.h"
#include "Runtime/Misc/Hash128Transfer.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

IMPLEMENT_REGISTER_CLASS(LightProbes, 258, 0);

namespace LightProbes_cpp
{
// Indexed by row * 4 + column, while the values lie at column * 3 + row: row 1, column 2 is "e12",
// entry 6 here and float 7 in memory.
const char* const kMatrixNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                      "e12", "e13", "e20", "e21", "e22", "e23"};

// "Matrix3x4f": twelve floats row by row, over the column-major memory.
struct StoredMatrix3x4f
{
    float* values;
    static const char* GetTypeString() { return "Matrix3x4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(values[column * 3 + row], kMatrixNames[row * 4 + column]);
        }
    }
};

// Leaves both counts as the caller set them when the object is not a LightProbes.
void ProbeCounts(Object& object, int& positions, int& tetrahedra)
{
    LightProbes* probes = dynamic_cast<LightProbes*>(&object);
    if (probes == nullptr)
        return;
    positions = int(probes->GetProbeCount());
    tetrahedra = probes->GetCellCount();
}

void RaiseChanged()
{
    GetGlobalCallbacks().lightProbesChanged.Invoke();
}
} // namespace LightProbes_cpp

template <> struct SerializeTraits<SphericalHarmonicsL2>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template <class TransferFunction> static void Transfer(SphericalHarmonicsL2& data, TransferFunction& transfer)
    {
        // The blank before a single digit is part of the name handed to the transfer, so "sh[0]"
        // would be another field to a reader that matches by name.
        static const char* const names[27] = {"sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]",
                                              "sh[ 7]", "sh[ 8]", "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]",
                                              "sh[14]", "sh[15]", "sh[16]", "sh[17]", "sh[18]", "sh[19]", "sh[20]",
                                              "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < 27; ++i)
            transfer.Transfer(data.sh[i], names[i]);
    }
};

// Elements new to a read start with every slot unused and fully visible.
template <> struct SerializeTraits<LightProbeOcclusion>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "LightProbeOcclusion"; }
    template <class TransferFunction> static void Transfer(LightProbeOcclusion& data, TransferFunction& transfer)
    {
        // Writes run through this function too, so the reset must stay limited to reads or it
        // would erase the record being saved. Slots the stream lacks keep these values: a stored
        // array of two leaves slots 2 and 3 at -1, 1.0 and -1.
        if constexpr (TransferFunction::kIsReading)
        {
            for (int i = 0; i < 4; ++i)
            {
                data.lightIds[i] = -1;
                data.occlusion[i] = 1.0f;
                data.channels[i] = -1;
            }
        }
        // The views point into the record itself, so a read lands in data with no copy back.
        FixedArray4View<SInt32> lights{data.lightIds};
        FixedArray4View<float> occlusion{data.occlusion};
        FixedArray4View<SInt8> channels{data.channels};
        transfer.Transfer(lights, "m_ProbeOcclusionLightIndex");
        transfer.Transfer(occlusion, "m_Occlusion");
        transfer.Transfer(channels, "m_OcclusionMaskChannel");
    }
};

template <class TransferFunction> void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static const char* const indexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const neighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], indexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], neighborNames[i]);
    // Wraps the cell's own floats, so reading through the wrapper fills the cell.
    LightProbes_cpp::StoredMatrix3x4f stored{matrix};
    transfer.Transfer(stored, "matrix");
}

template <class TransferFunction> void ProbeSetTetrahedralization::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
    transfer.Transfer(m_HullRays, "m_HullRays");
}

template <class TransferFunction> void ProbeSetIndex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Hash, "m_Hash");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Size, "m_Size");
}

template <class TransferFunction> void LightProbeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
    transfer.Transfer(m_ProbeSets, "m_ProbeSets");
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
    if constexpr (TransferFunction::kIsReading)
    {
        // The map is stored as a list of pairs and looked up by halving: a
        // file whose pairs are out of order or repeat a hash is read as the
        // sorted map it stands for, the first pair of a hash winning.
        auto& map = m_NonTetrahedralizedProbeSetIndexMap;
        using Pair = StoredPair<Hash128, SInt32>;
        // The sort has to be stable: equal hashes keep their stored order, and unique then keeps
        // the first of each run. The pairs (h2, 5), (h1, 3), (h2, 7) become (h1, 3), (h2, 5).
        std::stable_sort(map.begin(), map.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
        map.erase(std::unique(map.begin(), map.end(),
                              [](const Pair& a, const Pair& b)
                              { return !(a.first < b.first) && !(b.first < a.first); }),
                  map.end());
        // Runs after the positions are read, because corners and hull rays are checked against the
        // probe count.
        if (const char* fault = FindTetrahedralizationFault())
        {
            ErrorString(FormatString("Light probes: %s; the tetrahedralization is dropped and ambient lighting is "
                                     "used instead",
                                     fault)
                            .c_str());
            // Cells and rays go together, but positions and probe sets stay, so the probe count is
            // unchanged. With a cell count of zero, InterpolateLightProbes returns the ambient
            // values and LocateRendererCell leaves its coordinates alone.
            m_Tetrahedralization.m_Tetrahedra.clear();
            m_Tetrahedralization.m_HullRays.clear();
        }
    }
}

// Checks what LocateCell and SolveOuterCell index or calculate with and returns the first fault
// found. Index checks come first, then the passes over the floats.
const char* LightProbeData::FindTetrahedralizationFault() const
{
    const dynamic_array<Tetrahedron>& cells = m_Tetrahedralization.m_Tetrahedra;
    const UInt32 probeCount = UInt32(m_Positions.size());
    const UInt32 cellCount = UInt32(cells.size());
    bool outer = false;
    for (const Tetrahedron& cell : cells)
    {
        // An outer cell's fourth index is a marker for the kind of equation, not a probe, so it is
        // left out of the range check.
        const int corners = cell.indices[3] < 0 ? 3 : 4;
        outer = outer || corners == 3;
        for (int k = 0; k < corners; ++k)
        {
            if (cell.indices[k] < 0 || UInt32(cell.indices[k]) >= probeCount)
                return "a cell corner is not a probe";
        }
        // Outer cells need four valid neighbours as well, since the walk leaves them through slot
        // 3 when the position lies on the inner side of their triangle.
        for (int k = 0; k < 4; ++k)
        {
            if (cell.neighbors[k] < 0 || UInt32(cell.neighbors[k]) >= cellCount)
                return "a cell neighbour is not a cell";
        }
    }
    // Rays are looked up by probe index, so the table needs one entry per probe, including probes
    // that are not on the hull. Without outer cells the rays are never read and their count does
    // not matter.
    if (outer && m_Tetrahedralization.m_HullRays.size() != probeCount)
        return "the hull rays do not match the probes";
    // A number that is not finite turns the walk's weights into NaN, and with
    // them the lighting of every renderer the cell serves.
    const auto finite = [](const float* values, size_t count)
    { return std::all_of(values, values + count, [](float v) { return std::isfinite(v); }); };
    for (const Vector3f& position : m_Positions)
        if (!finite(&position.x, 3))
            return "a probe position is not finite";
    for (const Tetrahedron& cell : cells)
        if (!finite(cell.matrix, 12))
            return "a cell matrix is not finite";
    if (outer)
        for (const Vector3f& ray : m_Tetrahedralization.m_HullRays)
            if (!finite(&ray.x, 3))
                return "a hull ray is not finite";
    return nullptr;
}

// Solves the weights in the current cell and stops when none is negative; otherwise it crosses to
// the neighbour opposite the corner with the smallest weight. With an empty table it sets
// cellIndex to 0 and leaves weights and t unwritten, so callers test the cell count first.
void LightProbeData::LocateCell(const Vector3f& position, int& cellIndex, float weights[4], float& t) const
{
    const dynamic_array<Tetrahedron>& cells = m_Tetrahedralization.m_Tetrahedra;
    const SInt32 n = SInt32(cells.size());
    if (cellIndex < 0 || cellIndex >= n)
        cellIndex = 0;
    if (n < 1)
        return;
    int previous = -1;
    int beforePrevious = -1;
    // The walk takes at most as many steps as there are cells, so bad neighbour links cannot keep
    // it running forever.
    for (SInt32 step = 0; step < n; ++step)
    {
        const int current = cellIndex;
        const Tetrahedron& cell = cells[current];
        if (cell.indices[3] < 0)
            SolveOuterCell(cell, position, weights, t);
        else
        {
            // An inner cell's matrix works on the offset from corner 3, so its fourth column is
            // not used here. At corner 3 itself the offset is zero and the weights are 0, 0, 0, 1.
            const Vector3f d = position - m_Positions[cell.indices[3]];
            const float w0 = cell.Element(0, 0) * d.x + cell.Element(0, 1) * d.y + cell.Element(0, 2) * d.z;
            const float w1 = cell.Element(1, 0) * d.x + cell.Element(1, 1) * d.y + cell.Element(1, 2) * d.z;
            const float w2 = cell.Element(2, 0) * d.x + cell.Element(2, 1) * d.y + cell.Element(2, 2) * d.z;
            weights[0] = w0;
            weights[1] = w1;
            weights[2] = w2;
            // The four weights add up to one, so the last one follows from the other three.
            weights[3] = ((1.0f - w0) - w1) - w2;
        }
        const float w0 = weights[0], w1 = weights[1], w2 = weights[2], w3 = weights[3];
        if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f && w3 >= 0.0f)
            return;
        // Back in the cell of two steps ago, as in A, B, A: on a shared face, rounding can make
        // each cell point to the other. The walk settles here with the weights just solved,
        // although one is slightly negative.
        if (current == beforePrevious)
            return;
        int next;
        // Picks the smallest weight: 0.5, 0.7, -0.3, 0.1 leads to neighbors[2]. The tests are
        // strict, so on a tie the later slot wins: -0.2, -0.2, 0.5, 0.9 leads to neighbors[1].
        if (w0 < w1 && w0 < w2 && w0 < w3)
            next = cell.neighbors[0];
        else if (w1 < w2 && w1 < w3)
            next = cell.neighbors[1];
        else if (w2 < w3)
            next = cell.neighbors[2];
        else
            next = cell.neighbors[3];
        cellIndex = next;
        // Shift the older entry first; the other way round both would hold the current cell.
        beforePrevious = previous;
        previous = current;
    }
}

// Weights for a position outside the hull: finds how far the cell's hull triangle must move along
// its corners' rays to reach X, then takes X's barycentric weights in the moved triangle. The cell
// needs three valid corners and a hull ray for each.
void LightProbeData::SolveOuterCell(const Tetrahedron& cell, const Vector3f& X, float weights[4], float& t) const
{
    const Vector3f& P0 = m_Positions[cell.indices[0]];
    const Vector3f& P1 = m_Positions[cell.indices[1]];
    const Vector3f& P2 = m_Positions[cell.indices[2]];
    // The sign tells on which side of the hull triangle X lies; the value itself is a scaled
    // distance.
    const float v = Dot(X - P0, Cross(P2 - P0, P1 - P0));
    t = v;
    if (v < 0.0f)
    {
        // X is on the inner side. Zeros with a -1 in the last slot make LocateCell choose
        // neighbors[3] as its next cell.
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    // Unlike in an inner cell, the matrix takes the position itself, with column 3 as the constant
    // term. The results are the coefficients of the equation solved below.
    const float a = cell.Element(0, 0) * X.x + cell.Element(0, 1) * X.y + cell.Element(0, 2) * X.z + cell.Element(0, 3);
    const float b = cell.Element(1, 0) * X.x + cell.Element(1, 1) * X.y + cell.Element(1, 2) * X.z + cell.Element(1, 3);
    const float c = cell.Element(2, 0) * X.x + cell.Element(2, 1) * X.y + cell.Element(2, 2) * X.z + cell.Element(2, 3);
    float root;
    if (cell.indices[3] == -1)
    {
        // Solves x^3 + a*x^2 + b*x + c = 0 in double precision. Substituting x = y - A removes the
        // square term and leaves y^3 + 3*B*y + 2*D = 0; the sign of disc then tells one real root
        // from three.
        const double third = 0.3333333333333333;
        const double A = double(a) * third;
        const double B = double(b) * third - A * A;
        const double D = A * A * A - A * double(b) * 0.5 + double(c) * 0.5;
        const double disc = B * B * B + D * D;
        double chosen;
        if (disc > 0.0)
        {
            // One real root. With a = 0, b = 0, c = -8, B is 0 and D is -4, so disc is 16, s is 8,
            // E is 2 and the root is 2.
            const double s = std::sqrt(disc) - D;
            // pow returns NaN for a negative base with a fractional exponent, so the sign is taken
            // out and put back.
            const double E = s > 0.0 ? std::pow(s, third) : -std::pow(-s, third);
            chosen = E - A - B / E;
        }
        else
        {
            // Three real roots, found through the cosine of a third of an angle; the two constants
            // added to theta are one and two full turns.
            const double R = std::sqrt(-B * B * B);
            const double theta = std::acos(-D / R);
            const double cubeRoot = std::pow(R, third);
            const double M = cubeRoot - B / cubeRoot;
            const double roots[3] = {M * std::cos(theta * third) - A,
                                     M * std::cos((theta + double(6.2831854820251465)) * third) - A,
                                     M * std::cos((theta + double(12.566370964050293)) * third) - A};
            // Prefers the smallest root that is not negative, the first place where the triangle
            // moving outwards meets X. For a = 0, b = -7, c = 6 the roots are -3, 1 and 2, and 1
            // is taken. If all are negative, the largest is used, the one nearest the hull.
            bool found = false;
            double smallest = 0.0;
            double largest = roots[0];
            for (double r : roots)
            {
                largest = std::max(largest, r);
                if (r >= 0.0 && (!found || r < smallest))
                {
                    smallest = r;
                    found = true;
                }
            }
            chosen = found ? smallest : largest;
        }
        root = float(chosen);
    }
    else if (std::fabs(a) < 1e-5f)
        root = std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    else
    {
        // The quadratic case, a*x^2 + b*x + c = 0, using the root with the added square root: a =
        // 1, b = 1, c = -6 gives disc 25 and root 2. A negative disc falls back to 0, which leaves
        // the hull triangle where it is.
        const float disc = b * b - 4.0f * a * c;
        root = disc < 0.0f ? 0.0f : (0.5f / a) * (std::sqrt(disc) - b);
    }
    // Replaces the side value stored above, so t is the distance along the rays only when X is not
    // on the inner side.
    t = root;
    const dynamic_array<SerializedVector3f>& rays = m_Tetrahedralization.m_HullRays;
    const Vector3f Q0 = P0 + rays[cell.indices[0]] * root;
    const Vector3f Q1 = P1 + rays[cell.indices[1]] * root;
    const Vector3f Q2 = P2 + rays[cell.indices[2]] * root;
    const Vector3f w = TriangleBarycentricWeights(Q0, Q1, Q2, X);
    weights[0] = w.x;
    weights[1] = w.y;
    weights[2] = w.z;
    // A zero here never counts as the smallest when another weight is negative, so the walk then
    // leaves through one of the slots 0 to 2.
    weights[3] = 0.0f;
}

namespace LightProbes_cpp
{
// First entry whose key is not less than the hash.
template <class Entry, class Key>
const Entry* LowerBound(const Entry* begin, size_t count, const Hash128& hash, Key key)
{
    // Halves the range and needs ascending keys. With 5 entries the middle is entry 2; if its key
    // is less than the hash, the search goes on at entry 3 with 2 left. When all keys are less,
    // the result is one past the last entry and must not be read.
    while (count > 0)
    {
        const size_t half = count / 2;
        const Entry* middle = begin + half;
        if (key(*middle) < hash)
        {
            begin = middle + 1;
            count -= half + 1;
        }
        else
            count = half;
    }
    return begin;
}

// Where a renderer samples the scene's probes; a scene without cells leaves
// the coordinates empty.
void LocateRendererCell(const Vector3f& position, LightProbeSamplingCoordinates& coordinates)
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr || probes->GetCellCount() < 1)
        return;
    // Starting from the cell found last time keeps the walk short for a renderer that moved
    // little.
    int cell = coordinates.tetrahedronHint;
    float t = 0.0f;
    probes->GetData().LocateCell(position, cell, coordinates.weights, t);
    coordinates.tetrahedronIndex = cell;
    coordinates.tetrahedronHint = cell;
}
} // namespace LightProbes_cpp

LightProbes::LightProbes(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

LightProbes::~LightProbes() = default;

void LightProbes::InitializeClass()
{
    GetLightmapSettingsHooks().lightProbeCounts = &LightProbes_cpp::ProbeCounts;
    SetRenderNodeLightProbeLocator(&LightProbes_cpp::LocateRendererCell);
}

void LightProbes::CleanupClass()
{
    // Clears a hook only while it is still this class's own, so one installed later by other code
    // survives.
    if (GetLightmapSettingsHooks().lightProbeCounts == &LightProbes_cpp::ProbeCounts)
        GetLightmapSettingsHooks().lightProbeCounts = nullptr;
    if (GetRenderNodeLightProbeLocator() == &LightProbes_cpp::LocateRendererCell)
        SetRenderNodeLightProbeLocator(nullptr);
}

template <class TransferFunction> void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
    transfer.Transfer(m_BakedLightOcclusion, "m_BakedLightOcclusion");
    if constexpr (TransferFunction::kIsReading)
    {
        // A damaged record would light every renderer near its probe with NaN:
        // it samples as no baked light instead.
        size_t damaged = 0;
        for (SphericalHarmonicsL2& sh : m_BakedCoefficients)
            if (!std::all_of(sh.sh, sh.sh + SphericalHarmonicsL2::kFloatCount,
                             [](float v) { return std::isfinite(v); }))
            {
                // Zeroing keeps the record in its place; removing it would shift the coefficients
                // of all later probes.
                sh.SetZero();
                ++damaged;
            }
        if (damaged != 0)
            StoredValueCheck::Refuse(
                StoredValueSite(*this), "m_BakedCoefficients",
                FormatString("holds %zu records that are not finite; they are read as zero", damaged).c_str());
    }
    // Comes after the repair, so listeners never see the damaged records.
    LightProbes_cpp::RaiseChanged();
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

SphericalHarmonicsL2 LightProbes::GetBakedProbe(SInt32 probe) const
{
    // Tested against the records, not the probe count, because SetBakedCoefficients accepts any
    // length.
    if (probe >= 0 && size_t(probe) < m_BakedCoefficients.size())
        return m_BakedCoefficients[probe];
    SphericalHarmonicsL2 zero;
    zero.SetZero();
    return zero;
}

// Fills out with pointers into this object's arrays and into cells, so neither may be resized
// while out is in use.
void LightProbes::GetLightingArrays(dynamic_array<LightProbeTetrahedron>& cells, LightProbeArrays& out) const
{
    out = LightProbeArrays();
    const dynamic_array<Tetrahedron>& tetrahedra = m_Data.m_Tetrahedralization.m_Tetrahedra;
    cells.resize_uninitialized(tetrahedra.size());
    for (size_t i = 0; i < tetrahedra.size(); ++i)
    {
        // Copies the negative fourth index of outer cells as well, so they stay recognisable in
        // the copy.
        std::memcpy(cells[i].indices, tetrahedra[i].indices, sizeof(cells[i].indices));
        cells[i].extra = 0;
    }
    // Corners index the baked records: probes past them have no SH to give.
    const size_t probes = std::min<size_t>(GetProbeCount(), m_BakedCoefficients.size());
    out.tetrahedra = cells.data();
    out.tetrahedronCount = int(cells.size());
    out.probeSH = probes > 0 ? m_BakedCoefficients.data()->sh : nullptr;
    out.probeCount = int(probes);
    // Occlusion is given only if it covers every probe that is handed out; with 8 probes and 6
    // occlusion records it is null, so no lookup runs past the end.
    out.probeOcclusion = m_BakedLightOcclusion.size() >= probes ? m_BakedLightOcclusion.data() : nullptr;
    if (m_RealtimeCoefficients != nullptr && !m_RealtimeCoefficients->empty())
    {
        out.realtimeProbeSH = m_RealtimeCoefficients->data()->sh;
        out.realtimeProbeCount = int(m_RealtimeCoefficients->size());
    }
}

// Copies the records, so the caller keeps its buffer. A negative count is treated as zero, and
// records is not read then.
void LightProbes::SetBakedCoefficients(const SphericalHarmonicsL2* records, int count)
{
    const size_t size = count > 0 ? size_t(count) : 0;
    if (m_BakedCoefficients.capacity() < size)
        m_BakedCoefficients.reserve(size);
    m_BakedCoefficients.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(m_BakedCoefficients.data(), records, size * sizeof(SphericalHarmonicsL2));
    LightProbes_cpp::RaiseChanged();
}

// Keeps the pointer and not a copy: the caller's array must live until the link is cleared or
// replaced.
void LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients)
{
    // Null skips the length test and goes on to clear the link.
    if (coefficients != nullptr && coefficients->size() != GetProbeCount())
        return;
    // Render jobs read the linked array.
    if (IsGfxDeviceActive())
        GetGfxDevice().ReleaseAsyncWriteResources();
    m_RealtimeCoefficients = coefficients;
    LightProbes_cpp::RaiseChanged();
}

void LightProbes::BuildProbeSetMap(ProbeSetMap& map) const
{
    // Emptied first, so a map that is used again does not keep entries of an earlier build.
    map.entries.resize_uninitialized(0);
    for (const ProbeSetIndex& set : m_Data.m_ProbeSets)
        map.entries.push_back({set.m_Hash, set});
    std::sort(map.entries.begin(), map.entries.end(),
              [](const ProbeSetMap::Entry& a, const ProbeSetMap::Entry& b) { return a.key < b.key; });
}

std::pair<SInt32, SInt32> LightProbes::FindNonTetrahedralizedProbeSet(const Hash128& hash) const
{
    const auto& map = m_Data.m_NonTetrahedralizedProbeSetIndexMap;
    using Entry = StoredPair<Hash128, SInt32>;
    const Entry* found =
        LightProbes_cpp::LowerBound(map.data(), map.size(), hash, [](const Entry& e) { return e.first; });
    // The lower bound may be the next larger hash or the end of the map, so equality is confirmed
    // before the entry is used.
    if (found == map.data() + map.size() || hash < found->first)
        return {-1, 0};
    const SInt32 index = found->second;
    // Stored indices are not checked when the map is read, so a bad one is turned into "not found"
    // here.
    if (index < 0 || size_t(index) >= m_Data.m_ProbeSets.size())
        return {-1, 0};
    return {m_Data.m_ProbeSets[index].m_Offset, m_Data.m_ProbeSets[index].m_Size};
}

void InterpolateLightProbes(const LightProbes* probes, const float ambientSH[27], const Vector3f& position, int& cell,
                            float outSH[27])
{
    if (probes == nullptr || probes->GetCellCount() < 1)
    {
        // cell is left as it was, so the caller's start for a later walk is not lost.
        std::copy(ambientSH, ambientSH + 27, outSH);
        return;
    }
    float w[4] = {0, 0, 0, 0};
    float t = 0.0f;
    probes->GetData().LocateCell(position, cell, w, t);
    const Tetrahedron& tet = probes->GetData().m_Tetrahedralization.m_Tetrahedra[cell];
    const int corners = tet.indices[3] < 0 ? 3 : 4;
    // Corners are added up one after another, so the sums must start at zero. Coefficients 4 and 8
    // with weights 0.25 and 0.75 give 1 + 6 = 7.
    std::fill(outSH, outSH + 27, 0.0f);
    const dynamic_array<SphericalHarmonicsL2>* realtime = probes->GetRealtimeCoefficients();
    for (int k = 0; k < corners; ++k)
    {
        // A corner without a baked record adds zero and the other weights are not scaled up, so
        // the result gets darker instead of failing.
        const SphericalHarmonicsL2 baked = probes->GetBakedProbe(tet.indices[k]);
        for (int i = 0; i < 27; ++i)
            outSH[i] += baked.sh[i] * w[k];
        // The linked array belongs to others and its length was only compared when it was linked,
        // so each corner is checked again.
        if (realtime != nullptr && size_t(tet.indices[k]) < realtime->size())
            for (int i = 0; i < 27; ++i)
                outSH[i] += (*realtime)[tet.indices[k]].sh[i] * w[k];
    }
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return nullptr;
    // The cast gives null for an empty slot as well as for an object of another type.
    return dynamic_cast<LightProbes*>(settings->GetLightProbes());
}
