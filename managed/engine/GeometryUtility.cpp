/*
 * Bridges managed frustum, plane and bounds queries to the engine. A camera request becomes one
 * world-to-projection matrix, the matrix form allocates the plane array, and the native call fills
 * it; that array can then go to the box test. Bounds of transformed points take a similar path,
 * with the argument checks made before the native call. The ray test against a plane is worked out
 * here without the engine, and the two registration methods publish these functions under their
 * managed names.
 */
#include "managed/engine/GeometryUtility.h"

#include "managed/engine/Camera.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace GeometryUtilityCalls
{
// In these signature strings a trailing & marks a value passed by address, matched by a pointer in
// the template signature. The compiler cannot compare the two, so they have to be changed
// together.
ro2ded::InternalCall<void(System::ArrayOf<Plane>*, Matrix4x4*)>
    extractPlanes("DazazEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes(DazazEngine.Plane[],"
                  "DazazEngine.Matrix4x4&)");
ro2ded::InternalCall<bool(System::ArrayOf<Plane>*, Bounds*)> testPlanesAABB(
    "DazazEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB(DazazEngine.Plane[],DazazEngine.Bounds&)");
ro2ded::InternalCall<void(System::ArrayOf<Vector3>*, Matrix4x4*, Bounds*)>
    calculateBounds("DazazEngine.GeometryUtility::INTERNAL_CALL_Internal_CalculateBounds(DazazEngine.Vector3[],"
                    "DazazEngine.Matrix4x4&,DazazEngine.Bounds&)");
} // namespace GeometryUtilityCalls

void Plane::DefineClass(ro2ded::ClassBuilder<Plane>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Plane")
        .Field("m_Normal", &Plane::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_Distance", &Plane::m_Distance, ro2ded::kFieldPrivate)
        .Method("get_normal", &Plane::get_normal)
        .Method("set_normal", &Plane::set_normal)
        .Method("get_distance", &Plane::get_distance)
        .Method("set_distance", &Plane::set_distance)
        .ConstructorBody(&Plane::PlaneConstruct)
        .ConstructorBody(&Plane::PlaneConstructWithDistance)
        .ConstructorBody(&Plane::PlaneConstructFromPoints)
        .Method("SetNormalAndPosition", &Plane::PlaneSetNormalAndPosition)
        .Method("SetThreePoints", &Plane::PlaneSetThreePoints)
        .Method("DistanceToPoint", &Plane::PlaneDistanceToPoint)
        .Method("GetSide", &Plane::PlaneGetSide)
        .Method("SameSide", &Plane::PlaneSameSide)
        .Method("Raycast", &Plane::PlaneRaycast);
}

// A point p lies on the plane when dot(normal, p) + distance is 0; putting origin + t * direction
// in for p gives t = (-b - distance) / a. With normal (0,1,0), distance 0, origin (0,5,0) and
// direction (0,-1,0), a is -1, b is 5 and enter is 5, a hit. Turn the direction upwards and enter
// is -5, so the result is false.
bool Plane::PlaneRaycast(Ray ray, float& enter) const
{
    const float a = Vector3::Vector3Dot(ray.m_Direction, m_Normal);
    const float b = Vector3::Vector3Dot(ray.m_Origin, m_Normal);
    // Must come before the division: a is the divisor and is near zero for a parallel ray.
    if (Mathf::MathfNearlyEqual(a, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = (-b - m_Distance) / a;
    return enter > 0.0f;
}

System::ArrayOf<Plane>* GeometryUtility::GeometryUtilityCalculateFrustumPlanes(Camera* camera)
{
    if (camera == nullptr)
        ro2ded::raise_null_reference_exception();
    const Matrix4x4 projection = camera->CameraGetProjectionMatrix();
    const Matrix4x4 worldToCamera = camera->CameraGetWorldToCameraMatrix();
    // The order matters: worldToCamera acts on a point first and projection second, so swapping
    // the factors gives another matrix.
    return GeometryUtilityCalculateFrustumPlanesMatrix(Matrix4x4::Matrix4x4Multiply(projection, worldToCamera));
}

System::ArrayOf<Plane>* GeometryUtility::GeometryUtilityCalculateFrustumPlanesMatrix(Matrix4x4 worldToProjectionMatrix)
{
    System::ArrayOf<Plane>* planes = System::ArrayOf<Plane>::New(6);
    Matrix4x4 copy = worldToProjectionMatrix;
    GeometryUtilityCalls::extractPlanes(planes, &copy);
    return planes;
}

bool GeometryUtility::GeometryUtilityTestPlanesAABB(System::ArrayOf<Plane>* planes, Bounds bounds)
{
    Bounds copy = bounds;
    return GeometryUtilityCalls::testPlanesAABB(planes, &copy);
}

Bounds GeometryUtility::GeometryUtilityCalculateBounds(System::ArrayOf<Vector3>* positions, Matrix4x4 transform)
{
    // The null check has to precede get_Length, and both checks precede the native call, so result
    // is only filled for at least one position.
    if (positions == nullptr)
        ro2ded::RaiseArgumentNullException("positions");
    if (positions->get_Length() == 0)
        ro2ded::RaiseArgumentException("Zero-sized array is not allowed.", "positions");
    Matrix4x4 copy = transform;
    Bounds result{};
    GeometryUtilityCalls::calculateBounds(positions, &copy, &result);
    return result;
}

void GeometryUtility::DefineClass(ro2ded::ClassBuilder<GeometryUtility>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GeometryUtility")
        .Method("CalculateFrustumPlanes", &GeometryUtility::GeometryUtilityCalculateFrustumPlanes)
        .Method("CalculateFrustumPlanes", &GeometryUtility::GeometryUtilityCalculateFrustumPlanesMatrix)
        .Method("TestPlanesAABB", &GeometryUtility::GeometryUtilityTestPlanesAABB)
        .Method("CalculateBounds", &GeometryUtility::GeometryUtilityCalculateBounds);
}
} // namespace DazazEngine
