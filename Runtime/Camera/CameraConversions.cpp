// The camera's cached matrices, its viewport and target rectangles, frustum
// planes and the conversions between world, viewport and screen points.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/core/modules/IVRModule.h"
#include "Runtime/math/Vector4f.h"

namespace camera_conversions
{
// Camera space looks down its negative z axis.
const Matrix4x4f kFlipZ(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);

// The matrix is stored column by column, so one row's terms sit four apart: row 0 reads d[0],
// d[4], d[8] and d[12]. Row and Get address the same data as (row, column).
Vector4f Multiply(const Matrix4x4f& m, const Vector4f& v)
{
    const float* d = m.m_Data;
    return Vector4f(
        d[0] * v.x + d[4] * v.y + d[8] * v.z + d[12] * v.w, d[1] * v.x + d[5] * v.y + d[9] * v.z + d[13] * v.w,
        d[2] * v.x + d[6] * v.y + d[10] * v.z + d[14] * v.w, d[3] * v.x + d[7] * v.y + d[11] * v.z + d[15] * v.w);
}

// The point (x, y, z, 1) through m, divided by w; false when |w| <= 1e-7.
bool ProjectPoint(const Matrix4x4f& m, const Vector3f& p, Vector3f& out)
{
    const Vector4f r = Multiply(m, Vector4f(p, 1.0f));
    // Only a w close to zero is refused here. A NaN w fails the comparison and goes on to the
    // division, so a caller that needs finite results has to test them, as UnprojectScreenPoint
    // does.
    if (std::fabs(r.w) <= 1e-7f)
    {
        out = Vector3f::zero;
        return false;
    }
    out = Vector3f(r.x / r.w, r.y / r.w, r.z / r.w);
    return true;
}

Vector4f Row(const Matrix4x4f& m, int row)
{
    return Vector4f(m.Get(row, 0), m.Get(row, 1), m.Get(row, 2), m.Get(row, 3));
}

// Divides all four parts by the length of the normal, which turns w into a distance in world
// units: (0, 3, 4, 10) has length 5 and becomes (0, 0.6, 0.8, 2). The normal part must not be
// zero, since the length is used as a divisor unchecked.
Plane NormalizedPlane(const Vector4f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Plane(v.x / length, v.y / length, v.z / length, v.w / length);
}

Vector4f Add(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

Vector4f Subtract(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

// The comparison with zero is exact. GetProjectionNear and GetProjectionFar use it to decide
// whether an explicit projection is plain enough to read its clip distances from the matrix; a
// single skewed or off-centre term, however small, makes it false.
bool IsOffDiagonalZero3x3(const Matrix4x4f& m)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return false;
    return true;
}

// The camera-to-world matrix's position and forward axis (its negated third
// column).
void CameraFrame(const Matrix4x4f& cameraToWorld, Vector3f& position, Vector3f& forward)
{
    position = cameraToWorld.GetPosition();
    forward = -cameraToWorld.GetAxisZ();
}
} // namespace camera_conversions

// Each plane is row 3 plus or minus another row. For a point p, row 3 gives clip w and row 0 gives
// clip x, so (r3 + r0) · p is w + x, which is not negative exactly when x >= -w. Normals therefore
// point inwards. The order is left, right, bottom, top, near, far, and CalculateFrustumPlanes
// relies on near being 4 and far being 5.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    using namespace camera_conversions;
    const Vector4f r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3);
    planes[0] = NormalizedPlane(Add(r3, r0));
    planes[1] = NormalizedPlane(Subtract(r3, r0));
    planes[2] = NormalizedPlane(Add(r3, r1));
    planes[3] = NormalizedPlane(Subtract(r3, r1));
    planes[4] = NormalizedPlane(Add(r3, r2));
    planes[5] = NormalizedPlane(Subtract(r3, r2));
}

// ---- Matrices ----

void Camera::OnTransformChanged(int changeFlags)
{
    (void)changeFlags;
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Reads the transform, not the view matrix, so after SetWorldToCameraMatrix it can differ from the
// position in GetCameraMatrices. Without a game object or transform the result is the origin.
Vector3f Camera::GetPosition() const
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    // Both flags are needed: dirty alone must not replace a matrix set by SetWorldToCameraMatrix.
    // The returned reference is to the cache, so its contents change with a later rebuild or set.
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        GameObject* go = GetGameObjectPtr();
        Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
        const Matrix4x4f worldToLocal =
            transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
        // The flip is applied after the world-to-local step, so it negates only the resulting z: a
        // point at local (0, 0, 5), in front of the camera, becomes (0, 0, -5).
        MultiplyMatrices4x4(camera_conversions::kFlipZ, worldToLocal, m_WorldToCameraMatrix);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    // The clip matrix has its own cache and does not notice a new view matrix, so each setter of
    // one of its factors has to mark it.
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    // Making the matrix implicit is not enough. The dirty flag may be clear from an earlier
    // rebuild, and the explicit matrix would then continue to be returned.
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

Matrix4x4f Camera::ComputeProjection(float fov) const
{
    return GetProjectionMatrixForRange(m_NearClip, m_FarClip, fov, m_Aspect);
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    // The same two-flag rule as in GetWorldToCameraMatrix: a projection set by the caller is left
    // alone however often the camera is marked dirty.
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        m_ProjectionMatrix = ComputeProjection(GetFieldOfView());
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

// An oblique matrix replaces the projection but leaves m_NonObliqueProjectionMatrix and its
// implicit flag as they were, so the skybox continues with the earlier explicit matrix, or with
// the one computed from the camera's settings.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // Only a matrix without an oblique near plane serves the skybox.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_NonObliqueProjectionMatrix = matrix;
        m_ImplicitNonObliqueProjectionMatrix = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    // Both implicit flags go back together, since SetProjectionMatrix may have cleared both.
    m_ImplicitProjectionMatrix = true;
    m_ImplicitNonObliqueProjectionMatrix = true;
    SetProjectionDirty();
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    if (m_DirtyWorldToClipMatrix)
    {
        // Both factors come through their getters, so a stale view or projection is rebuilt before
        // the product is taken. The product is projection times view: a world point meets the view
        // first.
        const Matrix4x4f& projection = GetProjectionMatrix();
        MultiplyMatrices4x4(projection, GetWorldToCameraMatrix(), m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

// Inverts on each call and returns by value; nothing is cached, so a loop should fetch it once, as
// WorldToScreenPoints does. It follows an explicit view matrix as well as the transform.
Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

// While implicit, the clip matrix is copied at each read, so this cache needs no dirty flag. After
// SetCullingMatrix the stored matrix is returned regardless of camera movement.
const Matrix4x4f& Camera::GetCullingMatrix()
{
    if (m_ImplicitCullingMatrix)
        m_CullingMatrix = GetWorldToClipMatrix();
    return m_CullingMatrix;
}

void Camera::SetCullingMatrix(const Matrix4x4f& matrix)
{
    m_CullingMatrix = matrix;
    m_ImplicitCullingMatrix = false;
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float nearPlane)
{
    if (m_DirtyNonObliqueProjectionMatrix && m_ImplicitNonObliqueProjectionMatrix)
    {
        m_NonObliqueProjectionMatrix = ComputeProjection(GetFieldOfView());
        m_DirtyNonObliqueProjectionMatrix = false;
    }
    // The depth range is adjusted on a copy. Doing it on the cached matrix would apply the
    // adjustment again at each call.
    Matrix4x4f result = m_NonObliqueProjectionMatrix;
    result.AdjustDepthRange(m_NearClip, nearPlane, m_FarClip);
    return result;
}

// m_OrthographicSize is half the view height: a size of 5 with an m_Aspect of 2 spans -10 to 10
// across and -5 to 5 upwards. The field of view plays no part in that case.
Matrix4x4f Camera::GetProjectionMatrixForRange(float nearPlane, float farPlane, float fov, float aspect) const
{
    Matrix4x4f m;
    if (m_Orthographic)
        m.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                   m_OrthographicSize, nearPlane, farPlane);
    else
        m.SetPerspective(fov, aspect, nearPlane, farPlane);
    return m;
}

Matrix4x4f Camera::GetNonJitteredProjectionMatrix()
{
    return m_HasExplicitNonJitteredProjection ? m_NonJitteredProjectionMatrix : GetProjectionMatrix();
}

void Camera::SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix)
{
    m_NonJitteredProjectionMatrix = matrix;
    m_HasExplicitNonJitteredProjection = true;
}

// Stores this moment's view and projection for later comparison and drops the explicit
// non-jittered matrix, after which GetNonJitteredProjectionMatrix returns the ordinary projection.
// Whoever still needs the matrix that was set must read it before this call.
void Camera::UpdatePreviousViewProjectionMatrix()
{
    // A copy on purpose: the device call below changes its argument in place, and the cached
    // projection has to stay in the engine's own form. With no active device that step is left
    // out.
    Matrix4x4f projection = GetProjectionMatrix();
    if (IsGfxDeviceActive())
        GetGfxDevice().CalculateDeviceProjectionMatrix(projection, true, false);
    MultiplyMatrices4x4(projection, GetWorldToCameraMatrix(), m_PreviousViewProjectionMatrix);
    m_HasExplicitNonJitteredProjection = false;
}

// For an explicit projection the near distance is recovered from the near plane, row 3 plus row 2.
// With near 1 and far 3, row 2 is (0, 0, -2, -3) and row 3 is (0, 0, -1, 0); the sum is (0, 0, -3,
// -3), and -(-3) / 3 gives 1. An implicit or skewed matrix falls back to m_NearClip.
float Camera::GetProjectionNear()
{
    if (m_ImplicitProjectionMatrix || !camera_conversions::IsOffDiagonalZero3x3(m_ProjectionMatrix))
        return m_NearClip;
    const Vector4f r2 = camera_conversions::Row(m_ProjectionMatrix, 2);
    const Vector4f r3 = camera_conversions::Row(m_ProjectionMatrix, 3);
    return -(r3.w + r2.w) / Magnitude(Vector3f(r3.x + r2.x, r3.y + r2.y, r3.z + r2.z));
}

// The counterpart for the far plane, row 3 minus row 2. The same matrix gives (0, 0, 1, 3), and 3
// / 1 yields the far distance 3.
float Camera::GetProjectionFar()
{
    if (m_ImplicitProjectionMatrix || !camera_conversions::IsOffDiagonalZero3x3(m_ProjectionMatrix))
        return m_FarClip;
    const Vector4f r2 = camera_conversions::Row(m_ProjectionMatrix, 2);
    const Vector4f r3 = camera_conversions::Row(m_ProjectionMatrix, 3);
    return (r3.w - r2.w) / Magnitude(Vector3f(r3.x - r2.x, r3.y - r2.y, r3.z - r2.z));
}

CameraMatrices Camera::GetCameraMatrices()
{
    CameraMatrices matrices;
    matrices.worldToCamera = GetWorldToCameraMatrix();
    matrices.projection = GetProjectionMatrix();
    // Taken from the inverted view matrix rather than from GetPosition, so that the position
    // agrees with worldToCamera even when that matrix was set explicitly.
    matrices.position = GetCameraToWorldMatrix().GetPosition();
    return matrices;
}

// Copies the caches as they stand, without refreshing them; a stale implicit matrix does no harm
// because RestoreMatrices has it recomputed. Culling, stereo and non-jittered matrices are not
// part of the backup.
CameraMatricesBackup Camera::BackupMatrices() const
{
    return CameraMatricesBackup{m_WorldToCameraMatrix,        m_ProjectionMatrix,
                                m_NonObliqueProjectionMatrix, m_ImplicitWorldToCameraMatrix,
                                m_ImplicitProjectionMatrix,   m_ImplicitNonObliqueProjectionMatrix};
}

void Camera::RestoreMatrices(const CameraMatricesBackup& backup)
{
    m_WorldToCameraMatrix = backup.worldToCamera;
    m_ProjectionMatrix = backup.projection;
    m_NonObliqueProjectionMatrix = backup.nonObliqueProjection;
    m_ImplicitWorldToCameraMatrix = backup.implicitWorldToCamera;
    m_ImplicitProjectionMatrix = backup.implicitProjection;
    m_ImplicitNonObliqueProjectionMatrix = backup.implicitNonObliqueProjection;
    // Everything is marked dirty, yet explicit matrices survive because their getters also test
    // the implicit flag. Implicit ones are rebuilt from the current transform and settings, which
    // may have changed since the backup.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = m_DirtyNonObliqueProjectionMatrix = true;
}

// Eye matrices come from the VR device at every read while implicit; a
// script-set matrix holds until reset.
const Matrix4x4f& Camera::GetStereoViewMatrix(int eye)
{
    // With stereo off or no VR module, the matrix last stored for this eye is returned unchanged.
    // The eye is used directly as an array index.
    if (m_ImplicitStereoViewMatrices && GetStereoEnabled())
        if (const IVRModule* vr = GetVRModule())
            vr->GetStereoViewMatrix(*this, eye, m_StereoViewMatrices[eye]);
    return m_StereoViewMatrices[eye];
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(int eye)
{
    if (m_ImplicitStereoProjectionMatrices && GetStereoEnabled())
        if (const IVRModule* vr = GetVRModule())
            vr->GetStereoProjectionMatrix(*this, eye, m_StereoProjectionMatrices[eye]);
    return m_StereoProjectionMatrices[eye];
}

// Multiplied afresh at each call, without a dirty flag, because the device may supply new eye
// matrices at each read.
const Matrix4x4f& Camera::GetStereoWorldToClipMatrix(int eye)
{
    MultiplyMatrices4x4(GetStereoProjectionMatrix(eye), GetStereoViewMatrix(eye), m_StereoWorldToClipMatrices[eye]);
    return m_StereoWorldToClipMatrices[eye];
}

void Camera::SetStereoViewMatrix(int eye, const Matrix4x4f& matrix)
{
    m_StereoViewMatrices[eye] = matrix;
    // One flag serves all eyes: once a matrix is set for one eye, the device no longer updates the
    // others either.
    m_ImplicitStereoViewMatrices = false;
}

void Camera::SetStereoProjectionMatrix(int eye, const Matrix4x4f& matrix)
{
    m_StereoProjectionMatrices[eye] = matrix;
    m_ImplicitStereoProjectionMatrices = false;
}

// ---- Viewport and target ----

Rectf Camera::GetTargetRect(bool useStereo) const
{
    if (RenderTexture* target = GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(target->GetWidth()), float(target->GetHeight()));
    const RenderSurfaceBase* color = m_TargetColorBuffers[0].object;
    if (m_HasExplicitTargetBuffers && color != nullptr)
        return Rectf(0.0f, 0.0f, float(color->width), float(color->height));
    if (const IVRModule* vr = GetVRModule(); useStereo && vr != nullptr && vr->IsActive())
    {
        int width = 0, height = 0;
        vr->GetEyeTextureSize(width, height);
        return Rectf(0.0f, 0.0f, float(width), float(height));
    }
    // Further displays report no size of their own here: the screen's holds.
    int width = 0, height = 0;
    GetCameraScreenSize(width, height);
    return Rectf(0.0f, 0.0f, float(width), float(height));
}

Rectf Camera::GetScreenViewportRect() const
{
    const Rectf target = GetTargetRect(GetStereoEnabled());
    const Rectf& n = m_NormalizedViewPortRect;
    const Rectf r(target.x + target.width * n.x, target.y + target.height * n.y, target.width * n.width,
                  target.height * n.height);
    const float x = std::max(r.x, target.x);
    const float y = std::max(r.y, target.y);
    const float width = std::max(0.0f, std::min(r.x + r.width, target.x + target.width) - x);
    const float height = std::max(0.0f, std::min(r.y + r.height, target.y + target.height) - y);
    return Rectf(x, y, width, height);
}

// Rounds the edges, not the size, so that neighbouring viewports meet without a gap or overlap.
// With x 0.4 and width 10.2 the left edge becomes 0 and the right edge, 10.6, becomes 11; a
// neighbour starting at 10.6 also begins at 11.
Rectf RoundCameraPixelRect(const Rectf& v)
{
    // The conversion to unsigned cuts off the fraction, and the test before it keeps negative
    // values out, for which that conversion is undefined in C++.
    const auto roundUnsigned = [](float value) { return value > 0.0f ? float(UInt32(value)) : 0.0f; };
    const float left = std::floor(v.x + 0.5f);
    const float bottom = std::floor(v.y + 0.5f);
    const float right = roundUnsigned(v.x + v.width + 0.5f);
    const float top = roundUnsigned(v.y + v.height + 0.5f);
    return Rectf(left, bottom, right - left, top - bottom);
}

Rectf Camera::GetPixelRect()
{
    return RoundCameraPixelRect(GetScreenViewportRect());
}

Rectf Camera::GetRenderRectangle() const
{
    RenderTexture* current = m_CurrentTargetTexture;
    // A current target that is neither the camera's own texture nor its first buffer texture is
    // covered whole, since the camera's viewport describes a part of its own target.
    if (current != nullptr && current != GetTargetTexture() && current != m_TargetBufferTextures[0])
    {
        // While a stereo eye is rendering, a target with a nonzero value here is not covered whole
        // but gets the viewport rectangle below.
        if (current->GetRenderTargetValue() == 0 || !m_IsRenderingStereoEye)
            return Rectf(0.0f, 0.0f, float(current->GetWidth()), float(current->GetHeight()));
    }
    return GetScreenViewportRect();
}

// The side planes come from the matrix. Near and far are replaced by planes built from the
// camera's position and axis unless the view matrix is explicit and the caller does not force it.
// In both cases baseDistance is the far plane's distance less farPlane, so adding another distance
// to it gives a parallel plane that far from the camera.
void Camera::CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& matrix, float& baseDistance,
                                    bool forceCameraPlanes, float farPlane)
{
    ExtractProjectionPlanes(matrix, planes);
    if (!m_ImplicitWorldToCameraMatrix && !forceCameraPlanes)
    {
        baseDistance = planes[5].distance - farPlane;
        return;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f back = cameraToWorld.GetAxisZ();
    const float length = Magnitude(back);
    back = length > 1e-5f ? back / length : Vector3f::zero;
    const Vector3f p = cameraToWorld.GetPosition();
    // For a camera at (0, 0, 10) with back (0, 0, 1), near 1 and far 100, bp is 10; the near plane
    // gets distance 9, the far plane 90, and baseDistance is -10. At z = 9 the near plane gives -9
    // + 9 = 0, as it should.
    const float bp = Dot(back, p);
    planes[4] = Plane(-back, bp - m_NearClip);
    planes[5] = Plane(back, -bp + farPlane);
    baseDistance = -bp;
}

// ---- Conversions ----

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok)
{
    Vector3f out;
    // The batch function returns the number of failed points, so 0 means this single one
    // succeeded. On failure the result is (0, 0, 0).
    const bool done = WorldToScreenPoints(&p, &out, 1) == 0;
    if (ok != nullptr)
        *ok = done;
    return out;
}

// Returns how many points failed. Points with a negative w, behind a perspective camera, do not
// fail; their negative z tells them apart. Each group is loaded in full before its results are
// stored, so in and out may be the same array, but not arrays that overlap at an offset.
size_t Camera::WorldToScreenPoints(const Vector3f* in, Vector3f* out, size_t count)
{
    // Everything but the points is read once and folded into three linear
    // forms: screen x and y times w (the pixel rectangle's scale and centre
    // folded in, so that one division by w finishes them) and the depth
    // along the forward axis; a fourth gives w. Four points go through at a
    // time with one vector division; failed points are masked to (0, 0, 0).
    typedef float Lanes __attribute__((vector_size(16)));
    // Comparing two float or integer vectors yields integer lanes of -1 or 0. All bits set or none
    // makes the result usable directly as a mask.
    typedef int LaneMask __attribute__((vector_size(16)));
    const Matrix4x4f vp = GetWorldToClipMatrix();
    const Rectf r = GetPixelRect();
    Vector3f position, forward;
    camera_conversions::CameraFrame(GetCameraToWorldMatrix(), position, forward);
    const float halfWidth = r.width * 0.5f, halfHeight = r.height * 0.5f;
    const float centreX = r.x + halfWidth, centreY = r.y + halfHeight;
    float forms[4][4]; // [form][coefficient of x, y, z, 1]
    for (int k = 0; k < 4; ++k)
    {
        const float w = vp.Get(3, k);
        // Screen x is centreX + halfWidth * clipX / w, which equals (halfWidth * clipX + centreX *
        // w) / w. For a rectangle 800 wide at 0, clipX / w = 0.5 gives 400 + 400 * 0.5 = 600.
        forms[0][k] = halfWidth * vp.Get(0, k) + centreX * w;
        forms[1][k] = halfHeight * vp.Get(1, k) + centreY * w;
        forms[3][k] = w;
    }
    forms[2][0] = forward.x;
    forms[2][1] = forward.y;
    forms[2][2] = forward.z;
    // The constant term moves the origin to the camera, so the form gives (p - position) ·
    // forward. It is a distance, not a clip depth, and is not divided by w.
    forms[2][3] = -Dot(position, forward);

    const auto broadcast = [](float value) { return Lanes{value, value, value, value}; };
    const Lanes x0 = broadcast(forms[0][0]), x1 = broadcast(forms[0][1]), x2 = broadcast(forms[0][2]),
                x3 = broadcast(forms[0][3]);
    const Lanes y0 = broadcast(forms[1][0]), y1 = broadcast(forms[1][1]), y2 = broadcast(forms[1][2]),
                y3 = broadcast(forms[1][3]);
    const Lanes z0 = broadcast(forms[2][0]), z1 = broadcast(forms[2][1]), z2 = broadcast(forms[2][2]),
                z3 = broadcast(forms[2][3]);
    const Lanes w0 = broadcast(forms[3][0]), w1 = broadcast(forms[3][1]), w2 = broadcast(forms[3][2]),
                w3 = broadcast(forms[3][3]);
    const Lanes one = broadcast(1.0f);
    const LaneMask epsilonBits = std::bit_cast<LaneMask>(broadcast(1e-7f));
    const LaneMask absMask = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    // A w that is not finite (an overflowing or NaN point) fails like a w at
    // the camera plane rather than giving NaN: as integers, |w| below the
    // bits of infinity.
    const LaneMask infinityBits = std::bit_cast<LaneMask>(broadcast(std::numeric_limits<float>::infinity()));
    // Each passing lane adds -1.
    LaneMask passed = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        // Three loads of four packed points (x0 y0 z0 x1 | y1 z1 x2 y2 |
        // z2 x3 y3 z3), regrouped into x, y and z lanes; every shuffle takes
        // two lanes from each source, so each is one instruction.
        const float* source = reinterpret_cast<const float*>(in + i);
        Lanes a, b, c;
        std::memcpy(&a, source, 16);
        std::memcpy(&b, source + 4, 16);
        std::memcpy(&c, source + 8, 16);
        const Lanes x01y1z1 = __builtin_shufflevector(a, b, 0, 3, 4, 5);
        // The lanes hold x2, y2, x3, y3 in that order, which is why px picks indices 4 and 6 below
        // and py picks 5 and 7.
        const Lanes x23y23 = __builtin_shufflevector(b, c, 2, 3, 5, 6);
        const Lanes y0z0y1z1 = __builtin_shufflevector(a, x01y1z1, 1, 2, 6, 7);
        const Lanes px = __builtin_shufflevector(x01y1z1, x23y23, 0, 1, 4, 6);
        const Lanes py = __builtin_shufflevector(y0z0y1z1, x23y23, 0, 2, 5, 7);
        const Lanes pz = __builtin_shufflevector(y0z0y1z1, c, 1, 3, 4, 7);

        const Lanes w = w0 * px + w1 * py + w2 * pz + w3;
        const LaneMask wBits = std::bit_cast<LaneMask>(w) & absMask;
        // Divides before w is tested. A lane with w = 0 gives infinity or NaN here, and the mask
        // below clears it, so no branch is needed.
        const Lanes invW = one / w;
        const Lanes rx = (x0 * px + x1 * py + x2 * pz + x3) * invW;
        const Lanes ry = (y0 * px + y1 * py + y2 * pz + y3) * invW;
        const Lanes rz = z0 * px + z1 * py + z2 * pz + z3;
        // A degenerate projection (an aspect of 0, say) gives screen values
        // that are not finite for a finite w: those fail as well.
        const auto finite = [&](const Lanes& v) { return (std::bit_cast<LaneMask>(v) & absMask) < infinityBits; };
        // With the sign bit removed, the bit patterns of floats sort like integers, and NaN lies
        // above infinity. One integer comparison per value therefore rejects both.
        const LaneMask ok = (wBits > epsilonBits) & finite(w) & finite(rx) & finite(ry) & finite(rz);
        passed += ok;
        const Lanes sx = std::bit_cast<Lanes>(std::bit_cast<LaneMask>(rx) & ok);
        const Lanes sy = std::bit_cast<Lanes>(std::bit_cast<LaneMask>(ry) & ok);
        const Lanes sz = std::bit_cast<Lanes>(std::bit_cast<LaneMask>(rz) & ok);

        // And back into four packed results the same way.
        const Lanes o0 = __builtin_shufflevector(__builtin_shufflevector(sx, sy, 0, 1, 4, 5),
                                                 __builtin_shufflevector(sz, sx, 0, 0, 5, 5), 0, 2, 4, 6);
        const Lanes o1 = __builtin_shufflevector(__builtin_shufflevector(sy, sz, 1, 1, 5, 5),
                                                 __builtin_shufflevector(sx, sy, 2, 2, 6, 6), 0, 2, 4, 6);
        const Lanes o2 = __builtin_shufflevector(__builtin_shufflevector(sz, sx, 2, 2, 7, 7),
                                                 __builtin_shufflevector(sy, sz, 3, 3, 7, 7), 0, 2, 4, 6);
        float* target = reinterpret_cast<float*>(out + i);
        std::memcpy(target, &o0, 16);
        std::memcpy(target + 4, &o1, 16);
        std::memcpy(target + 8, &o2, 16);
    }
    // The lanes of passed hold negative counts: after 8 points of which 7 passed, their sum is -7
    // and failed starts at 1.
    size_t failed = i + size_t(passed[0] + passed[1] + passed[2] + passed[3]);
    // The remaining zero to three points go through the same four forms one by one. The tests must
    // stay in step with the vector loop, or a point's outcome would depend on its place in the
    // array.
    for (; i < count; ++i)
    {
        const Vector3f p = in[i];
        float v[4];
        for (int f = 0; f < 4; ++f)
            v[f] = forms[f][0] * p.x + forms[f][1] * p.y + forms[f][2] * p.z + forms[f][3];
        const float invW = 1.0f / v[3];
        const Vector3f screen(v[0] * invW, v[1] * invW, v[2]);
        // Written as a negated greater-than so that a NaN w counts as a failure too.
        if (!(std::fabs(v[3]) > 1e-7f) || !std::isfinite(v[3]) || !std::isfinite(screen.x) ||
            !std::isfinite(screen.y) || !std::isfinite(screen.z))
        {
            out[i] = Vector3f::zero;
            ++failed;
            continue;
        }
        out[i] = screen;
    }
    return failed;
}

// Finds one point on the pixel's line through the inverse clip matrix, then moves it along that
// line until its depth along the forward axis is s.z. The result stays (0, 0, 0) whenever false is
// returned.
bool Camera::UnprojectScreenPoint(const Vector3f& s, const Rectf& r, Vector3f& out)
{
    out = Vector3f::zero;
    // An empty viewport has no screen points: dividing by its size would
    // give NaN that reads as a success.
    if (!(r.width > 0.0f) || !(r.height > 0.0f))
        return false;
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetWorldToClipMatrix(), inverse);
    // The reverse of the mapping in WorldToScreenPoints: x 600 in a rectangle 800 wide at 0 gives
    // 600 * 2 / 800 - 1 = 0.5. The depth 0.95 merely picks a sample on the line; the step to s.z
    // below replaces it.
    const Vector3f ndc((s.x - r.x) * 2.0f / r.width - 1.0f, (s.y - r.y) * 2.0f / r.height - 1.0f, 0.95f);
    Vector3f q;
    if (!camera_conversions::ProjectPoint(inverse, ndc, q))
        return false;
    Vector3f position, forward;
    camera_conversions::CameraFrame(GetCameraToWorldMatrix(), position, forward);
    const float t = Dot(q - position, forward);
    // t is a divisor in the perspective case, so a sample level with the camera cannot be scaled
    // to a depth.
    if (std::fabs(t) < 1e-6f)
        return false;
    // The inverse of an orthographic clip matrix has (0, 0, 0, 1) as its last row; anything else
    // is treated as perspective.
    const bool perspective = inverse.Get(3, 0) != 0.0f || inverse.Get(3, 1) != 0.0f || inverse.Get(3, 2) != 0.0f ||
                             inverse.Get(3, 3) != 1.0f;
    // Perspective lines meet at the camera, so the offset from it is scaled: with t = 5 and s.z =
    // 10 it doubles. Orthographic lines run parallel to forward, so the same numbers move q by 5
    // along that axis.
    const Vector3f result = perspective ? position + (q - position) * (s.z / t) : q - forward * (t - s.z);
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z))
        return false;
    out = result;
    return true;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& s, bool* ok)
{
    Vector3f out;
    const bool done = UnprojectScreenPoint(s, GetPixelRect(), out);
    if (ok != nullptr)
        *ok = done;
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p)
{
    // The success flag is dropped on this path; a caller that must recognise a failed point should
    // use WorldToScreenPoint with ok.
    return ScreenToViewportPoint(WorldToScreenPoint(p));
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& s) const
{
    // An axis of an empty viewport gives 0 rather than an infinity or NaN.
    const Rectf v = GetScreenViewportRect();
    return Vector3f(v.width > 0.0f ? (s.x - v.x) / v.width : 0.0f, v.height > 0.0f ? (s.y - v.y) / v.height : 0.0f,
                    s.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& p) const
{
    const Rectf v = GetScreenViewportRect();
    return Vector3f(p.x * v.width + v.x, p.y * v.height + v.y, p.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& v)
{
    return ScreenToWorldPoint(ViewportToScreenPoint(v));
}

Ray Camera::ScreenPointToRay(const Vector3f& s)
{
    // farDone starts as true because the orthographic branch computes no far point and must not
    // end up in the fallback below.
    bool nearDone = false, farDone = true;
    Ray ray;
    // The ray starts on the near plane, not at the camera. In perspective its direction comes from
    // a second point on the same pixel 1000 units deeper.
    ray.origin = ScreenToWorldPoint(Vector3f(s.x, s.y, m_NearClip), &nearDone);
    if (m_Orthographic)
        ray.direction = -GetCameraToWorldMatrix().GetAxisZ();
    else
    {
        const Vector3f farPoint = ScreenToWorldPoint(Vector3f(s.x, s.y, m_NearClip + 1000.0f), &farDone);
        ray.direction = NormalizeSafe(farPoint - ray.origin);
    }
    // If either point failed, the ray starts at the camera's position and runs along the world's z
    // axis, whatever way the camera faces.
    if (!nearDone || !farDone)
        ray = Ray(GetCameraToWorldMatrix().GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    return ray;
}

Ray Camera::ViewportPointToRay(const Vector3f& v)
{
    return ScreenPointToRay(ViewportToScreenPoint(v));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& v)
{
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetProjectionMatrix(), inverse);
    const Vector3f ndc(2.0f * v.x - 1.0f, 2.0f * v.y - 1.0f, 2.0f * (v.z - m_NearClip) / m_FarClip - 1.0f);
    Vector3f q;
    // The outcome is not checked: on failure q is (0, 0, 0), so x and y come back as 0 while the
    // given depth is kept.
    camera_conversions::ProjectPoint(inverse, ndc, q);
    return Vector3f(q.x, q.y, v.z);
}

// Takes a rectangle in viewport units from 0 to 1 and gives the corners in the order bottom left,
// top left, top right, bottom right. Eye 2 stands for the camera's own projection; other values
// index the stereo matrices.
void Camera::CalculateFrustumCorners(const Rectf& v, float distance, int eye, Vector3f out[4])
{
    const Matrix4x4f& projection = eye == 2 ? GetProjectionMatrix() : GetStereoProjectionMatrix(eye);
    Matrix4x4f inverse;
    Matrix4x4f::Invert(projection, inverse);
    const float left = 2.0f * v.x - 1.0f, right = 2.0f * (v.x + v.width) - 1.0f;
    const float bottom = 2.0f * v.y - 1.0f, top = 2.0f * (v.y + v.height) - 1.0f;
    const Vector3f ndc[4] = {Vector3f(left, bottom, 0.95f), Vector3f(left, top, 0.95f), Vector3f(right, top, 0.95f),
                             Vector3f(right, bottom, 0.95f)};
    for (int i = 0; i < 4; ++i)
    {
        Vector3f corner;
        camera_conversions::ProjectPoint(inverse, ndc[i], corner);
        // Camera space has negative z in front, so the sign is turned to make depth positive. The
        // scaling that follows brings z to distance: a corner (1, 1, 2) with distance 10 is
        // multiplied by 5 and becomes (5, 5, 10).
        corner.z = -corner.z;
        // A corner that did not project stays at the origin.
        out[i] = corner.z != 0.0f ? corner * (distance / corner.z) : corner;
    }
}

// Measures between the two lower corners of the viewport at far-clip depth. Passing the same
// unrounded rectangle to both calls puts the corners exactly at -1 and 1. If neither can be
// unprojected, as with an empty viewport, both stay at the origin and the width is 0.
float Camera::GetFarPlaneWorldWidth()
{
    const Rectf r = GetScreenViewportRect();
    Vector3f a, b;
    UnprojectScreenPoint(Vector3f(r.x, r.y, m_FarClip), r, a);
    UnprojectScreenPoint(Vector3f(r.x + r.width, r.y, m_FarClip), r, b);
    return Magnitude(b - a);
}
