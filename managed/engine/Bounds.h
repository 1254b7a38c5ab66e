/*
 * Defines the script-visible box value and its inline accessors. Size, minimum and maximum are not
 * stored: they are computed from centre and extents on reading and turned back into them on
 * writing.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
// An axis-aligned box as centre and extents (half sizes). Nothing is ever
// swapped or clamped: min above max gives negative extents.
struct Bounds
{
    // Comes first in memory; native code reads the struct by address, so the field order matters.
    Vector3 m_Center;
    // Half the size on each axis, so a box 4 wide has an extent of 2.
    Vector3 m_Extents;

    // The constructor's body: the box of that centre and size.
    void BoundsConstruct(Vector3 center, Vector3 size)
    {
        m_Center = center;
        // Halved here and doubled again in get_size.
        m_Extents = size * 0.5f;
    }
    static bool BoundsInternalContains(Bounds bounds, Vector3 point);

    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(Vector3 value) { m_Extents = value; }
    Vector3 get_size() const { return m_Extents * 2.0f; }
    // Resizes about the centre, which stays put, so both corners move.
    void set_size(Vector3 value) { m_Extents = value * 0.5f; }
    Vector3 get_min() const { return m_Center - m_Extents; }
    Vector3 get_max() const { return m_Center + m_Extents; }
    // Keeps the opposite corner, so both centre and extents change: on a box from 0 to 4, a new
    // minimum of 2 gives centre 3 and extent 1.
    void set_min(Vector3 value) { SetMinMax(value, get_max()); }
    void set_max(Vector3 value) { SetMinMax(get_min(), value); }
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 point);
    void Encapsulate(Bounds other);
    void Expand(float amount);
    void Expand(Vector3 amount);
    bool Intersects(Bounds other) const;
    bool Contains(Vector3 point) const;
    float SqrDistance(Vector3 point) const;
    bool IntersectRay(Ray ray) const;
    bool IntersectRay(Ray ray, float& distance) const;
    Vector3 ClosestPoint(Vector3 point) const;

    // Compares with the vectors' own ==, while Equals goes through Vector3::Equals on boxed
    // values.
    friend bool operator==(const Bounds& a, const Bounds& b)
    {
        return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents;
    }
    friend bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
    static bool BoundsEqual(Bounds a, Bounds b) { return a == b; }
    static bool BoundsNotEqual(Bounds a, Bounds b) { return a != b; }
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    System::String* ToString() const;
    System::String* ToString(System::String* format) const;

    static void DefineClass(ro2ded::ClassBuilder<Bounds>& c);
};
} // namespace DazazEngine

// Two vectors of three floats with no padding.
static_assert(sizeof(DazazEngine::Bounds) == 24, "centre then extents");
