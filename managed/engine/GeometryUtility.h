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
    void set_normal(Vector3 value) { m_Normal = value; }
    float get_distance() const { return m_Distance; }
    void set_distance(float value) { m_Distance = value; }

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
