/*
 * Keeps a polygon as a list of point paths and fills it from copied points, a sprite's outlines, a
 * regular n-gon or a box. Fills of the whole polygon first settle the number of paths and then
 * write the points. Storage is tied to a memory label, so a buffer is released before its label
 * changes.
 */
#include "Runtime/2D/Polygon2D.h"

#include <cmath>
#include <cstring>

#include "Runtime/2D/Sprite.h"
#include "Runtime/core/log/LogMessage.h"

Polygon2D::Polygon2D(MemoryLabel label) : m_Label(label), m_Paths(label) {}

// A path's buffer is given back before the label changes: storage keeps the
// label it was allocated under.
static void Polygon2DResetPath(Polygon2D::TPath& path, MemoryLabel label)
{
    path.clear_dealloc();
    path.set_memory_label(label);
}

void Polygon2D::SetPoints(const Vector2f* points, size_t count)
{
    // The points must not lie in this polygon's own paths, since the first path's buffer is freed
    // before the copy.
    SetPathCount(1);
    TPath& path = m_Paths[0];
    Polygon2DResetPath(path, m_Label);
    path.reserve(count);
    for (size_t i = 0; i < count; ++i)
        path.push_back(points[i]);
}

void Polygon2D::SetPathCount(int count)
{
    if (count < 0)
        count = 0;
    size_t oldCount = m_Paths.size();
    m_Paths.resize(static_cast<size_t>(count), TPath(m_Label));
    // Growing from 2 paths to 5 labels paths 2, 3 and 4.
    for (size_t i = oldCount; i < m_Paths.size(); ++i)
        m_Paths[i].set_memory_label(m_Label);
}

void Polygon2D::SetPath(int index, const TPath& path)
{
    // An empty polygon accepts index 0 by making that path; any other index must already exist.
    if (index == 0 && m_Paths.empty())
        SetPathCount(1);
    if (index < 0 || index >= GetPathCount())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    TPath& target = m_Paths[index];
    // Resetting the target would free the source's points before they are copied.
    if (&target == &path)
        return;
    Polygon2DResetPath(target, m_Label);
    target.assign(path.begin(), path.end());
}

void Polygon2D::GenerateFromSprite(const Sprite* sprite, const Vector2f& offset, int alphaTolerance, bool detectHoles,
                                   float detail)
{
    // Comes before the null check, so a null sprite leaves the polygon without paths.
    Clear();
    if (sprite == nullptr)
        return;
    SpriteOutlineList outlines(kMemTempAlloc);
    sprite->GenerateOutline(alphaTolerance, detectHoles, outlines, 1, detail);
    SetPathCount(static_cast<int>(outlines.size()));
    for (size_t i = 0; i < outlines.size(); ++i)
    {
        TPath& path = m_Paths[i];
        path.assign(outlines[i].begin(), outlines[i].end());
        if (offset.x != 0.0f || offset.y != 0.0f)
            for (Vector2f& point : path)
                point += offset;
    }
}

void Polygon2D::GenerateNGon(int count, const Vector2f& radius, const Vector2f& center)
{
    Clear();
    SetPathCount(1);
    // A count below 1 leaves one empty path.
    if (count < 1)
        return;
    TPath& path = m_Paths[0];
    path.reserve(static_cast<size_t>(count));
    // A full turn in radians, split evenly. Points start above the centre and run
    // counterclockwise: 4 of radius 1 about the origin give roughly (0, 1), (-1, 0), (0, -1), (1,
    // 0).
    const float step = 6.2831855f / static_cast<float>(count);
    float angle = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        path.push_back(Vector2f(center.x - radius.x * std::sin(angle), center.y + radius.y * std::cos(angle)));
        angle += step;
    }
}

void Polygon2D::SetDefaultBox()
{
    static const Vector2f kBox[4] = {Vector2f(-1.0f, -1.0f), Vector2f(1.0f, -1.0f), Vector2f(1.0f, 1.0f),
                                     Vector2f(-1.0f, 1.0f)};
    SetPoints(kBox, 4);
}

void Polygon2D::SanitizePoints()
{
    // One bad coordinate replaces the whole point; points are not removed, so the counts stay.
    for (TPath& path : m_Paths)
        for (Vector2f& point : path)
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                point = Vector2f(0.0f, 0.0f);
}

void Polygon2D::Clear()
{
    m_Paths.clear_dealloc();
    m_Paths.set_memory_label(m_Label);
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const TPath& path : m_Paths)
        total += path.size();
    return total;
}
