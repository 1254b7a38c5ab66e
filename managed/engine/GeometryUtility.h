#pragma once

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

// Frustum planes from a camera or a matrix, planes against a box and the box
// of transformed points. The engine does the work; the managed side builds
// the matrix, makes the plane array and checks arguments.
namespace DazazEngine
{
struct Camera;

// A plane as the engine reads arrays of it: normal, then distance (16 bytes).
struct Plane
{
    Vector3 m_Normal;
    float m_Distance;

    Vector3 get_normal() const { return m_Normal; }
    // Taken as given: not normalised.
    void set_normal(Vector3 value) { m_Normal = value; }
    float get_distance() const { return m_Distance; }
    void set_distance(float value) { m_Distance = value; }

    // Constructor bodies and setters; every one keeps the normal unit length
    // (or zero when it is too short to normalise).
    void PlaneConstruct(Vector3 inNormal, Vector3 inPoint)
    {
        m_Normal = Vector3::Vector3NormalizeOf(inNormal);
        m_Distance = -Vector3::Vector3Dot(m_Normal, inPoint);
    }
    void PlaneConstructWithDistance(Vector3 inNormal, float d)
    {
        m_Normal = Vector3::Vector3NormalizeOf(inNormal);
        m_Distance = d;
    }
    void PlaneConstructFromPoints(Vector3 a, Vector3 b, Vector3 c)
    {
        m_Normal = Vector3::Vector3NormalizeOf(
            Vector3::Vector3Cross(Vector3::Vector3Subtract(b, a), Vector3::Vector3Subtract(c, a)));
        m_Distance = -Vector3::Vector3Dot(m_Normal, a);
    }
    void PlaneSetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { PlaneConstruct(inNormal, inPoint); }
    void PlaneSetThreePoints(Vector3 a, Vector3 b, Vector3 c) { PlaneConstructFromPoints(a, b, c); }
    // Signed: positive on the side the normal points to.
    float PlaneDistanceToPoint(Vector3 point) const { return Vector3::Vector3Dot(m_Normal, point) + m_Distance; }
    bool PlaneGetSide(Vector3 point) const { return PlaneDistanceToPoint(point) > 0.0f; }
    bool PlaneSameSide(Vector3 p0, Vector3 p1) const
    {
        const float d0 = PlaneDistanceToPoint(p0), d1 = PlaneDistanceToPoint(p1);
        return (d0 > 0.0f && d1 > 0.0f) || (d0 <= 0.0f && d1 <= 0.0f);
    }
    // enter is written also for a plane behind the origin (negative); a ray
    // parallel to the plane gives false and 0.
    bool PlaneRaycast(Ray ray, float& enter) const;

    static void DefineClass(ro2ded::ClassBuilder<Plane>& c);
};
static_assert(sizeof(Plane) == 16, "the plane record the engine reads");

struct GeometryUtility : System::Object
{
    static System::ArrayOf<Plane>* GeometryUtilityCalculateFrustumPlanes(Camera* camera);
    // Always six planes.
    static System::ArrayOf<Plane>* GeometryUtilityCalculateFrustumPlanesMatrix(Matrix4x4 worldToProjectionMatrix);
    static bool GeometryUtilityTestPlanesAABB(System::ArrayOf<Plane>* planes, Bounds bounds);
    // Raises for a null or empty positions array rather than answering an
    // empty box.
    static Bounds GeometryUtilityCalculateBounds(System::ArrayOf<Vector3>* positions, Matrix4x4 transform);

    static void DefineClass(ro2ded::ClassBuilder<GeometryUtility>& c);
};
} // namespace DazazEngine
