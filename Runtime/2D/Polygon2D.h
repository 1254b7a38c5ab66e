#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/math/Vector2f.h"

// Several closed paths (the last point joins the first). Paths keep the order
// they were written in and carry the polygon's memory label.
class Sprite;

class Polygon2D
{
public:
    typedef dynamic_array<Vector2f> TPath;
    typedef dynamic_array<TPath> TPaths;

    explicit Polygon2D(MemoryLabel label = kMemPhysics2D);

    void SetPoints(const Vector2f* points, size_t count);
    void SetPathCount(int count);
    void SetPath(int index, const TPath& path);
    // The sprite's physics outlines (traced with an extrusion of 1 pixel), in
    // its local units, moved by offset.
    void GenerateFromSprite(const Sprite* sprite, const Vector2f& offset, int alphaTolerance, bool detectHoles,
                            float detail);
    void GenerateNGon(int count, const Vector2f& radius, const Vector2f& center);
    void SetDefaultBox();
    // Non-finite coordinates (infinity, NaN) become (0, 0).
    void SanitizePoints();
    void Clear();

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    const TPath& GetPath(int index) const { return m_Paths[index]; }
    TPath& GetPath(int index) { return m_Paths[index]; }
    const TPaths& GetPaths() const { return m_Paths; }
    TPaths& GetPaths() { return m_Paths; }
    size_t GetTotalPointCount() const;

private:
    MemoryLabel m_Label;
    TPaths m_Paths;
};
