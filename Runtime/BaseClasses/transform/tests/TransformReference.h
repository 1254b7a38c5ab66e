#pragma once

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/transform/TransformHierarchy.h"

// Independent reference maths for the transform tests: plain double 4x4
// matrices built from the textbook quaternion formula, multiplied out by hand.
struct RefMatrix
{
    double m[4][4]; // [row][column]

    static RefMatrix Identity()
    {
        RefMatrix r{};
        for (int i = 0; i < 4; ++i)
            r.m[i][i] = 1.0;
        return r;
    }
    RefMatrix operator*(const RefMatrix& b) const
    {
        RefMatrix r{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    r.m[i][j] += m[i][k] * b.m[k][j];
        return r;
    }
};

inline RefMatrix RefTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double rot[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                              {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                              {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    const double scale[3] = {s.x, s.y, s.z};
    RefMatrix r = RefMatrix::Identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = rot[i][j] * scale[j];
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

// The node's local-to-world matrix from its record and its parents' records.
inline RefMatrix RefWorldMatrix(const TransformHierarchy& h, SInt32 index)
{
    RefMatrix m = RefMatrix::Identity();
    for (SInt32 k = index; k >= 0; k = h.parentIndices[k])
    {
        const NodeTRS& n = h.localTransforms[k];
        m = RefTRS(n.t, n.q, n.s) * m;
    }
    return m;
}

inline double RefMaxDifference(const RefMatrix& a, const RefMatrix& b)
{
    double d = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            d = std::fmax(d, std::fabs(a.m[i][j] - b.m[i][j]));
    return d;
}

inline Quaternionf RefAxisAngle(Vector3f axis, float degrees)
{
    const double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    const double half = degrees * 3.14159265358979323846 / 360.0;
    const double s = std::sin(half) / len;
    return Quaternionf(float(axis.x * s), float(axis.y * s), float(axis.z * s), float(std::cos(half)));
}

// Same rotation (q and -q are the same rotation).
inline bool SameRotation(const Quaternionf& a, const Quaternionf& b, float epsilon = 1e-5f)
{
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(d) - 1.0f) <= epsilon;
}

// The used chain from slot 0 after checking that prev mirrors next; empty
// when the links disagree.
inline std::vector<SInt32> ChainOrder(const TransformHierarchy& h)
{
    std::vector<SInt32> order;
    SInt32 prev = -1;
    for (SInt32 k = 0; k != -1 && order.size() <= h.capacity; k = h.nextIndices[k])
    {
        if (h.prevIndices[k] != prev)
            return {};
        order.push_back(k);
        prev = k;
    }
    return order;
}

// Number of slots on the free chain (links checked as for the used chain).
inline int FreeChainLength(const TransformHierarchy& h)
{
    int n = 0;
    SInt32 prev = -1;
    for (SInt32 k = h.firstFreeIndex; k != -1 && UInt32(n) <= h.capacity; k = h.nextIndices[k], ++n)
    {
        if (h.prevIndices[k] != prev)
            return -1;
        prev = k;
    }
    return n;
}

// Checks the depth-first invariants: every node's subtree size equals one
// plus its children's, and each subtree is the contiguous run after the node.
inline bool SubtreeSizesConsistent(const TransformHierarchy& h)
{
    const std::vector<SInt32> order = ChainOrder(h);
    if (order.empty() || order.size() != h.deepChildCount[0])
        return false;
    for (size_t i = 0; i < order.size(); ++i)
    {
        const SInt32 k = order[i];
        const size_t end = i + h.deepChildCount[k];
        if (end > order.size())
            return false;
        UInt32 sum = 1;
        for (size_t j = i + 1; j < end; ++j)
        {
            // Every node of the run must descend from k.
            SInt32 p = h.parentIndices[order[j]];
            while (p != -1 && p != k)
                p = h.parentIndices[p];
            if (p != k)
                return false;
            if (h.parentIndices[order[j]] == k)
                sum += h.deepChildCount[order[j]];
        }
        if (sum != h.deepChildCount[k])
            return false;
    }
    return true;
}
