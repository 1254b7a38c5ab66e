#pragma once

#include <limits>

#include "Runtime/math/Vector3f.h"

// An axis-aligned box as centre and half size; stored as "AABB" with
// m_Center and m_Extent.
struct AABB
{
    Vector3f m_Center = Vector3f(0, 0, 0);
    Vector3f m_Extent = Vector3f(0, 0, 0);

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    void FromMinMax(const Vector3f& min, const Vector3f& max)
    {
        m_Center = (min + max) * 0.5f;
        m_Extent = (max - min) * 0.5f;
    }

    bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }

    // The shared empty box: centre and extent (0, 0, 0).
    static const AABB zero;

    static const char* GetTypeString() { return "AABB"; }
    // Defined beside the stored vector form (Graphics/Mesh/MeshSerialize.h).
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

inline constexpr AABB AABB::zero{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};

// A box as its two corners. The empty value has min +inf and max -inf so that
// extending it by any point gives that point.
struct MinMaxBounds
{
    Vector3f min = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::infinity());
    Vector3f max = Vector3f(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity());

    MinMaxBounds() = default;
    constexpr MinMaxBounds(const Vector3f& inMin, const Vector3f& inMax) : min(inMin), max(inMax) {}

    void Encapsulate(const Vector3f& p)
    {
        for (int i = 0; i < 3; ++i)
        {
            min[i] = p[i] < min[i] ? p[i] : min[i];
            max[i] = p[i] > max[i] ? p[i] : max[i];
        }
    }
    Vector3f GetCenter() const { return (min + max) * 0.5f; }
    Vector3f GetExtent() const { return (max - min) * 0.5f; }
};
