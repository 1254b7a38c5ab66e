#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"

// Outlines of the opaque pixels of an image, in pixel units of that image
// (x to the right, y along increasing rows), and their triangulation.

struct OutlinePoint
{
    Vector2f pos;
    Vector2f normal;
    SInt32 side;           // +1 cut, -1 push
    float accumulatedCost; // costs of neighbours removed next to this point
    float cost;            // -1: not removable
    float pushDistance;
};
static_assert(sizeof(OutlinePoint) == 32, "OutlinePoint is 32 bytes");

// One bit per pixel corner, (width + 1) x (height + 1) of them.
class CornerGrid
{
public:
    void Resize(int pixelWidth, int pixelHeight);
    bool Get(int x, int y) const;
    void Set(int x, int y, bool value);
    void Toggle(int x, int y);
    // Lowest set index, or -1.
    int FindFirstSet() const;
    int GetColumns() const { return m_Columns; }

private:
    int m_Columns = 0;
    int m_Rows = 0;
    dynamic_array<UInt64> m_Bits;
};

struct OutlineCorner
{
    int x, y;
    bool operator==(const OutlineCorner& o) const { return x == o.x && y == o.y; }
};

class SpriteOutline
{
public:
    enum
    {
        kOuter = '+',
        kHole = '-'
    };

    SpriteOutline();
    // Fits a traced contour and pushes it out by offset along its normals.
    SpriteOutline(const dynamic_array<OutlineCorner>& contour, int imageWidth, int imageHeight, int sign, float area,
                  float offset);

    void SetImageSize(int width, int height);
    void Simplify(int mode, float reduction);
    void ClipToBounds();
    void ComputeBounds();
    void SnapToWholeNumbers();

    dynamic_array<OutlinePoint> points;
    int imageWidth = 0;
    int imageHeight = 0;
    int sign = kOuter;
    float area = 0.0f;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    dynamic_array<OutlinePoint> sourcePoints;
    dynamic_array<int> workList;

private:
    void FitToContour(const dynamic_array<OutlineCorner>& contour, float offset);
    void SubdivideSpan(const dynamic_array<OutlineCorner>& contour, int a, int b, dynamic_array<int>& kept);
    void ComputeNormal(int i);
    void ComputeSide(int i);
    void CutCost(int i);
    void PushCost(int i);
    int CheapestVertex() const;
    bool RemoveCheapest();
    bool SegmentCrossesOutline(const Vector2f& u, const Vector2f& v) const;
    void ReduceTight(int target);
    int FarthestFrom(int from) const;
    void ReduceByFarthestPoints(int target);
};

// Removes points lying within 1e-4 of the segment joining their neighbours.
void RemoveCollinearPoints(dynamic_array<OutlinePoint>& points);

class SpriteOutlineGenerator
{
public:
    // pixels: width x height 4-byte pixels, alpha in the fourth byte. A pixel
    // is opaque when its alpha is above alphaTolerance. reduction < 0 picks the
    // detail from the image.
    void Generate(const UInt8* pixels, int width, int height, int alphaTolerance, bool detectHoles, int extrude,
                  int mode, float reduction, float offset);

    int GetOutlineCount() const { return static_cast<int>(m_Outlines.size()); }
    // Outline i without its collinear points.
    SpriteOutline GetOutline(int i) const;
    const dynamic_array<SpriteOutline>& GetOutlines() const { return m_Outlines; }
    bool GetBoundsRect(Rectf& rect) const;

private:
    void BuildCornerGrid(const UInt8* pixels, int alphaTolerance, int extrude);
    bool TraceNextContour(dynamic_array<OutlineCorner>& contour, int& sign, float& area);
    bool NextContourPoint(const OutlineCorner& previous, const OutlineCorner& current, OutlineCorner& next) const;
    void EraseContour(const dynamic_array<OutlineCorner>& contour);
    float AutoDetail(float signedTotal) const;

    int m_Width = 0;
    int m_Height = 0;
    CornerGrid m_Reference;
    CornerGrid m_Working;
    dynamic_array<SpriteOutline> m_Outlines;
};

// Triangulates the outlines (non-zero winding), welding vertices within 1e-5.
// Indices are 16-bit: more than 65536 distinct vertices is refused with an
// error and empty outputs (false).
bool TessellateOutlines(const dynamic_array<SpriteOutline>& outlines, dynamic_array<Vector2f>& vertices,
                        dynamic_array<UInt16>& indices, bool snapVertices);
