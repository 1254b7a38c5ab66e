#pragma once

#include "Runtime/2D/Polygon2D.h"
#include "Runtime/Physics2D/Physics2DPaths.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"

// The stored "Polygon2D" form over a polygon's paths: "m_Paths", a vector of
// vectors of points (the read checks every count against the bytes left).
struct PolygonCollider2DStoredPaths
{
    Polygon2D::TPaths* paths;
    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(reinterpret_cast<dynamic_array<dynamic_array<Physics2DStoredVector2f>>&>(*paths), "m_Paths");
    }
};

// Convex solver polygons from closed paths (odd winding: a path inside
// another is a hole), transformed by matrix after adding offset. Paths with a
// non-finite point or one beyond 1000000 units are dropped; pieces that fail
// the solver's polygon test are dropped with status 2. Appends to shapes;
// true when it made at least one.
bool BuildPolygonShapesFromPaths(const Polygon2D::TPaths& paths, const Matrix4x4f& matrix, const Vector2f& offset,
                                 float weld, float radius, dynamic_array<b2Shape*>& shapes, int& status);
// The solver's polygon test on a candidate of count vertices (welded within
// sqrt(weldSquared)): 3 to 8 hull vertices, no short edge, some area.
bool IsValidPolygon2D(const Vector2f* points, int count, float weldSquared);

// A collider whose outline is a set of closed paths in its local space, cut
// into convex solver polygons; it can follow its sprite's tiled size.
class PolygonCollider2D : public Collider2D
{
    REGISTER_CLASS(PolygonCollider2D, Collider2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kWeldTolerance = 0.0025f;
    // The most paths, or primitive sides, a script may ask for: each is
    // allocated at once, so a count near the int range exhausts memory.
    static constexpr int kMaxScriptCount = 1000000;

    PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~PolygonCollider2D() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void ResetFromContext() override;
    void CheckConsistency() override;
    int GetShapeKind() const override { return 2; }
    bool BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix) override;
    // An "OnSetPolygon2D" polygon's first path becomes path 0; the other
    // paths stay.
    void SetTiledPath(const Polygon2D& polygon) override;

    const Polygon2D& GetPolygon() const { return m_Points; }
    // Paths are changed here, then RefreshShapes rebuilds the fixtures.
    Polygon2D& GetPolygon() { return m_Points; }
    void RefreshShapes();
    // One path of sides points on an ellipse, from the top counter-clockwise.
    void CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool refresh);
    // The paths in integer form for a composite collider (matrix and offset
    // applied); false without usable paths.
    bool GetCompositePaths(Paths& paths, const Matrix4x4f& matrix);

    bool GetAutoTiling() const { return m_AutoTiling; }
    void SetAutoTiling(bool value);
    const SpriteTilingProperty& GetSpriteTilingProperty() const { return m_SpriteTilingProperty; }

private:
    bool TilingApplies() const { return m_AutoTiling && m_SpriteTilingProperty.drawMode != 0; }
    // The paths laid out over the sprite's tiled size and united; false when
    // nothing is left.
    bool TiledPaths(Polygon2D::TPaths& out);
    void OnSpriteTilingPropertyChange(const SpriteTilingProperty* property);
    void TakeTilingFromRenderer();

    Polygon2D m_Points;
    bool m_AutoTiling;
    SpriteTilingProperty m_SpriteTilingProperty;
};
