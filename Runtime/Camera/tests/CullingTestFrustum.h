#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingParameters.h"

namespace culling_test
{
// The view-projection matrix of a perspective camera at the origin looking
// down +z (the view matrix flips z).
inline Matrix4x4f LookDownZViewProjection(float fieldOfView, float aspect, float nearPlane, float farPlane)
{
    Matrix4x4f projection;
    projection.SetPerspective(fieldOfView, aspect, nearPlane, farPlane);
    Matrix4x4f view = Matrix4x4f::identity;
    view.Get(2, 2) = -1.0f;
    return projection * view;
}

// The six planes of that camera as a cull's planes.
inline void SetLookDownZPlanes(CullingParameters& params, float fieldOfView, float aspect, float nearPlane,
                               float farPlane)
{
    ExtractProjectionPlanes(LookDownZViewProjection(fieldOfView, aspect, nearPlane, farPlane), params.cullingPlanes);
    params.cullingPlaneCount = 6;
}
} // namespace culling_test
