// The native side of "DazazEngine.GeometryUtility": frustum planes of a
// matrix, planes against a box and the box of transformed points, over the
// engine's geometry tests.

#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "platform/ro2ded/System/Array.h"

namespace GeometryUtilityBindingsDetail
{
// A script array's elements, checked to be records of the given size; null
// for an empty array.
const void* ElementsOf(ScriptingArrayPtr array, size_t elementSize, const char* name)
{
    // The order matters to callers: null raises, an empty array returns null whatever its element
    // type, and only then is the element size compared. A null result therefore means empty.
    if (array == nullptr)
        RaiseArgumentNullException(name);
    if (array->get_Length() == 0)
        return nullptr;
    // Compares sizes, not types. It stops an array of 4-byte floats from being read as Vector3f
    // records, which would run past its end.
    if (array->GetElementSize() != elementSize)
        RaiseArgumentException("%s does not hold the expected records", name);
    return array->GetElementAddress(0);
}

void InternalExtractPlanes(ScriptingArrayPtr planes, const Matrix4x4f* worldToProjection)
{
    // Called for its checks alone. An empty array passes them and is then refused by the count
    // test, since 0 is below 6.
    ElementsOf(planes, sizeof(Plane), "planes");
    if (planes->get_Length() < 6)
        RaiseArgumentException("The plane array holds %d planes, fewer than 6", int(planes->get_Length()));
    // The planes are built in a local array and copied in one go. Exactly six are written, so in
    // an array of 8 the last two stay as they were.
    Plane extracted[6];
    ExtractProjectionPlanes(*worldToProjection, extracted);
    std::memcpy(planes->GetElementAddress(0), extracted, sizeof(extracted));
}

bool TestPlanesAABB(ScriptingArrayPtr planes, const AABB* bounds)
{
    const Plane* values = static_cast<const Plane*>(ElementsOf(planes, sizeof(Plane), "planes"));
    // With no planes there is nothing the box could fail, so an empty array gives true, and
    // AABBInPlanes is not called with a null pointer.
    return values == nullptr || AABBInPlanes(*bounds, values, int(planes->get_Length()));
}

void InternalCalculateBounds(ScriptingArrayPtr positions, const Matrix4x4f* transform, AABB* result)
{
    const Vector3f* points = static_cast<const Vector3f*>(ElementsOf(positions, sizeof(Vector3f), "positions"));
    // Unlike TestPlanesAABB, an empty array is an error here: no points have no box, and result is
    // left unwritten.
    if (points == nullptr)
        RaiseArgumentException("Zero-sized array is not allowed.");
    *result = BoundsOfPoints(*transform, points, int(positions->get_Length()));
}

const ScriptingInternalCall kGeometryUtilityCalls[] = {
    {"DazazEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes", &InternalExtractPlanes},
    {"DazazEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB", &TestPlanesAABB},
    {"DazazEngine.GeometryUtility::INTERNAL_CALL_Internal_CalculateBounds", &InternalCalculateBounds},
};
// Takes the table above when it is constructed during static initialisation, so the table has to
// be defined first.
const InternalCallGroup kGeometryUtilityGroup("DazazEngine.GeometryUtility", kGeometryUtilityCalls);
} // namespace GeometryUtilityBindingsDetail
