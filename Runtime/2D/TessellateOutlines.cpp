/*
 * Triangulates sprite outlines with the GLU tessellator and welds the result into an indexed mesh.
 * TessellateOutlines feeds each outline as a contour, and the callbacks collect loose triangle
 * corners in an OutlineTessellation passed as polygon data. After the tessellator is deleted, the
 * corners are merged through a grid of small cells into vertices and 16-bit indices, and
 * optionally snapped to whole numbers.
 */
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

#include "Runtime/2D/SpriteOutline.h"
#include "Runtime/core/log/LogMessage.h"

// State the tessellator callbacks share: corner positions as they come out
// (three per triangle) and the vertices made where contours cross.
struct OutlineTessellation
{
    // A deque, because adding at the end leaves existing elements where they are; the tessellator
    // holds pointers to them, which a growing vector would invalidate.
    std::deque<std::array<double, 3>> positions;
    std::vector<Vector2f> corners;
};

// The primitive type can be ignored: with an edge-flag callback registered it is always separate
// triangles, so every three corners form one.
static void OutlineTessBegin(GLenum) {}

static void OutlineTessEdgeFlag(GLboolean)
{
    // Registered so that the tessellator emits separate triangles only.
}

static void OutlineTessVertex(void* vertex, void* userData)
{
    const double* position = static_cast<const double*>(vertex);
    static_cast<OutlineTessellation*>(userData)->corners.push_back(
        Vector2f(static_cast<float>(position[0]), static_cast<float>(position[1])));
}

// Called where contours cross or points coincide. The new point must outlive the polygon, so it
// joins the input points in the deque; the neighbours and weights go unused, as a vertex carries
// nothing but its position.
static void OutlineTessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* userData)
{
    OutlineTessellation* tess = static_cast<OutlineTessellation*>(userData);
    tess->positions.push_back({coords[0], coords[1], 0.0});
    *out = tess->positions.back().data();
}

static void OutlineTessEnd() {}

static void OutlineTessError(GLenum error)
{
    (void)error;
}

bool TessellateOutlines(const dynamic_array<SpriteOutline>& outlines, dynamic_array<Vector2f>& vertices,
                        dynamic_array<UInt16>& indices, bool snapVertices)
{
    // Cleared first, so old contents never survive, and no outlines counts as success with an
    // empty mesh.
    vertices.clear();
    indices.clear();
    if (outlines.empty())
        return true;

    GLUtesselator* tesselator = gluNewTess();
    if (tesselator == nullptr)
        return false;
    OutlineTessellation state;
    gluTessCallback(tesselator, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&OutlineTessBegin));
    gluTessCallback(tesselator, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(&OutlineTessEdgeFlag));
    gluTessCallback(tesselator, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OutlineTessVertex));
    gluTessCallback(tesselator, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OutlineTessCombine));
    gluTessCallback(tesselator, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&OutlineTessEnd));
    gluTessCallback(tesselator, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(&OutlineTessError));
    // Areas with a winding sum other than zero are filled. A hole must therefore run against its
    // outer contour (1 - 1 = 0); in the same direction the sum is 2 and it is filled.
    gluTessProperty(tesselator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);

    gluTessBeginPolygon(tesselator, &state);
    for (const SpriteOutline& outline : outlines)
    {
        // Works on a copy, so dropping collinear points leaves the caller's outline as it was.
        dynamic_array<OutlinePoint> points(outline.points, kMemTempAlloc);
        RemoveCollinearPoints(points);
        if (points.empty())
            continue;
        gluTessBeginContour(tesselator);
        for (const OutlinePoint& point : points)
        {
            // The tessellator keeps the address until the polygon ends.
            state.positions.push_back({point.pos.x, point.pos.y, 0.0});
            gluTessVertex(tesselator, state.positions.back().data(), state.positions.back().data());
        }
        gluTessEndContour(tesselator);
    }
    gluTessEndPolygon(tesselator);
    gluDeleteTess(tesselator);

    // Welding reuses the lowest-numbered vertex within 1e-5 on both axes, as a
    // search from the start would; cells of 1e-4 keep it from being quadratic.
    const size_t cornerCount = state.corners.size() - state.corners.size() % 3;
    std::unordered_map<UInt64, std::vector<UInt32>> cells;
    auto cellOf = [](float value) -> SInt64
    {
        // A coordinate of 0.00025 falls in cell 2. Non-finite or huge values share one far cell
        // that still leaves room for the neighbour steps of 1.
        double scaled = std::floor(static_cast<double>(value) * 1e4);
        return std::isfinite(scaled) && std::fabs(scaled) < 1e15 ? static_cast<SInt64>(scaled) : SInt64(1) << 60;
    };
    // Different cells may yield the same key; that only adds candidates, as the distance test
    // below decides.
    auto key = [](SInt64 cx, SInt64 cy)
    { return static_cast<UInt64>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<UInt64>(cy); };
    indices.reserve(cornerCount);
    for (size_t c = 0; c < cornerCount; ++c)
    {
        const Vector2f& corner = state.corners[c];
        const SInt64 cx = cellOf(corner.x), cy = cellOf(corner.y);
        size_t found = vertices.size();
        // Close points can lie on either side of a cell border: 0.000099 is in cell 0 and 0.000101
        // in cell 1, so the neighbours are searched too.
        for (SInt64 dx = -1; dx <= 1; ++dx)
            for (SInt64 dy = -1; dy <= 1; ++dy)
            {
                auto cell = cells.find(key(cx + dx, cy + dy));
                if (cell == cells.end())
                    continue;
                for (UInt32 v : cell->second)
                    if (v < found && std::fabs(vertices[v].x - corner.x) <= 1e-5f &&
                        std::fabs(vertices[v].y - corner.y) <= 1e-5f)
                        found = v;
            }
        if (found == vertices.size())
        {
            // Indices are 16 bits, so 65535 is the last usable vertex number. Both arrays are
            // emptied to leave no partial mesh.
            if (vertices.size() >= 65536)
            {
                ErrorString("Sprite outline tessellation needs more than 65536 vertices; the mesh was not made.");
                vertices.clear();
                indices.clear();
                return false;
            }
            cells[key(cx, cy)].push_back(static_cast<UInt32>(vertices.size()));
            vertices.push_back(corner);
        }
        indices.push_back(static_cast<UInt16>(found));
    }
    // Snapping follows welding, so vertices that land on the same point stay separate and the
    // indices remain valid. Halves round up: 2.5 becomes 3 and -2.5 becomes -2.
    if (snapVertices)
        for (Vector2f& v : vertices)
            v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
    return true;
}
