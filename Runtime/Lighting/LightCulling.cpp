/*
 * Culls a set of lights against one camera and builds the ordered light list that rendering reads.
 * CullCameraLights drives the sequence: gather candidates, ask the callbacks for extra records,
 * add directional lights, run the sphere tests as a job, wait for it, then assemble spot and point
 * records. Candidates and job results are tied together by light index, so their arrays must keep
 * the same order and size until assembly ends. Candidates hold plain pointers, while records in
 * the finished list each hold a count on their light data.
 */
#include "Runtime/Lighting/LightCulling.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace LightCullingDetail
{
const int kMinimumLightsPerJob = 16;

// The vector is built on first call, so a callback can be registered during static initialization
// of another file without depending on initialization order.
std::vector<LightCullingCallback>& Callbacks()
{
    static std::vector<LightCullingCallback> callbacks;
    return callbacks;
}

// Keeps the part of a convex polygon in front of the plane.
int ClipPolygon(const Vector3f* in, int count, const Plane& plane, Vector3f* out)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& a = in[i];
        // The modulo closes the polygon: the last vertex is paired with the first.
        const Vector3f& b = in[(i + 1) % count];
        const float da = plane.GetDistanceToPoint(a);
        const float db = plane.GetDistanceToPoint(b);
        if (da >= 0.0f)
            out[n++] = a;
        // The edge crosses the plane, so the crossing point is added. With da = 3 and db = -1 it
        // lies 3 / 4 of the way from a to b. The signs differ here, so da - db cannot be zero.
        if ((da >= 0.0f) != (db >= 0.0f))
            out[n++] = a + (b - a) * (da / (da - db));
    }
    // One plane adds at most one vertex to a convex polygon, so a quad yields up to 5 points. The
    // caller's out array must have room for count + 1.
    return n;
}

// Starts inverted, so the first point sets both ends. If no point is added, min stays above max
// and the caller's test sees an empty rectangle.
struct ScreenBounds
{
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
};

// Clips the face in world space first and projects afterwards, because a point behind the eye
// would land mirrored on the wrong side of the screen. Bounds only grow, so calling this for each
// face of a hull gives the rectangle of the whole hull.
void AddFace(const Vector3f* face, int count, const Plane& plane, const Matrix4x4f& viewProjection,
             ScreenBounds& bounds)
{
    Vector3f clipped[8];
    const int n = ClipPolygon(face, count, plane, clipped);
    for (int i = 0; i < n; ++i)
    {
        const Vector3f& p = clipped[i];
        float v[4];
        for (int r = 0; r < 4; ++r)
            v[r] = viewProjection.Get(r, 0) * p.x + viewProjection.Get(r, 1) * p.y + viewProjection.Get(r, 2) * p.z +
                   viewProjection.Get(r, 3);
        // The divide below needs a positive w; zero or negative values would give infinite or
        // flipped coordinates.
        if (v[3] <= 0.0f)
            continue;
        // After the divide, the visible screen spans -1 to 1 on both axes.
        const float x = v[0] / v[3], y = v[1] / v[3];
        bounds.minX = std::min(bounds.minX, x);
        bounds.minY = std::min(bounds.minY, y);
        bounds.maxX = std::max(bounds.maxX, x);
        bounds.maxY = std::max(bounds.maxY, y);
    }
}

// Shared by all ranges of one culling job. Each range appends only to the vectors at its own
// index, and writes results only at the light indices it covers, so the ranges need no lock. It is
// allocated by ScheduleLightCullingJob and freed by CombineRanges.
struct CullJob
{
    const LightCullCameraInputs* camera;
    const LightCandidates* candidates;
    LightCullingResults* results;
    JobRange ranges[kMaxJobRanges];
    std::vector<int> inRange[kMaxJobRanges];
    std::vector<int> fade[kMaxJobRanges];
    std::vector<float> fadeValues[kMaxJobRanges];
    int rangeCount;
};

void CullRange(void* userData, unsigned index)
{
    CullJob& job = *static_cast<CullJob*>(userData);
    const LightCullCameraInputs& camera = *job.camera;
    const JobRange& range = job.ranges[index];
    for (UInt64 i = range.start; i < range.start + range.count; ++i)
    {
        // Cleared for every light, so one that is out of range or only fading reads as seen by no
        // eye.
        job.results->eyeMasks[i] = 0;
        const Sphere& sphere = job.candidates->spheres[i];
        const float d = PointOutsidePlanesDepth(sphere.center, camera.cullingPlanes, camera.cullingPlaneCount);
        const float r = sphere.radius;
        // Sorts the light by d, its centre's depth outside the planes. With radius 10, a depth of
        // 8 is in range, 12 goes to the fade list, and 20 or more is dropped.
        if (r > d)
        {
            job.inRange[index].push_back(int(i));
            // Each light owns two neighbouring rectangles, one per eye, hence i * 2. The mask may
            // still be 0 for a light in range; AssembleCameraLights then treats it as off screen.
            job.results->eyeMasks[i] =
                ComputeLightScreenRects(camera, *job.candidates->lights[i], &job.results->rects[i * 2]);
        }
        else if (d < 2.0f * r)
        {
            job.fade[index].push_back(int(i));
            // Falls from 1 at depth r towards 0 at depth 2r: radius 10 and depth 12 give 1 - 2 /
            // 10 = 0.8.
            job.fadeValues[index].push_back(1.0f - (d - r) / r);
        }
    }
}

// Joins the per-range lists in range order, so the outcome does not depend on which range finished
// first. fadeList and fadeValues are appended in step to keep their entries paired.
void CombineRanges(void* userData)
{
    CullJob* job = static_cast<CullJob*>(userData);
    LightCullingResults& out = *job->results;
    for (int r = 0; r < job->rangeCount; ++r)
        out.inRange.insert(out.inRange.end(), job->inRange[r].begin(), job->inRange[r].end());
    for (int r = 0; r < job->rangeCount; ++r)
    {
        out.fadeList.insert(out.fadeList.end(), job->fade[r].begin(), job->fade[r].end());
        out.fadeValues.insert(out.fadeValues.end(), job->fadeValues[r].begin(), job->fadeValues[r].end());
    }
    // The job is heap allocated and this is its last use, so it is freed here and not by the
    // scheduling code.
    DeleteWithLabel(job, kMemTempJobAlloc);
}
} // namespace LightCullingDetail

// Also resets the counters and flags, so the same list can be filled again for another camera.
void CameraLightList::Clear()
{
    for (CameraLightRecord& record : records)
        if (record.lightData != nullptr)
            ThreadSharedObject::Release(record.lightData, record.lightData->m_Label);
    records.clear();
    hasMainLight = false;
    directionalCount = visibleSpotCount = visiblePointCount = offScreenSpotCount = offScreenPointCount = 0;
    directionalShadows = directionalMask = localMask = false;
}

// The returned reference points into records, so it holds only until the next append or Clear.
CameraLightRecord& CameraLightList::AddRetained(const CameraLightRecord& record)
{
    if (record.lightData != nullptr)
        record.lightData->Retain();
    records.push_back(record);
    return records.back();
}

void SetLightCullCameraInputs(LightCullCameraInputs& inputs, const Matrix4x4f& view, const Matrix4x4f& projection,
                              float nearDistance, float farDistance)
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f::Invert(view, cameraToWorld);
    inputs.position = cameraToWorld.GetPosition();
    // Views look down their negative z axis.
    const Vector3f back = cameraToWorld.GetAxisZ();
    // The axis may carry scale from the view matrix; dividing by its length makes forward a unit
    // vector, so plane distances built from it are in world units.
    inputs.forward = Vector3f(-back.x, -back.y, -back.z) / Magnitude(back);
    // The distances are only stored here. The culling planes come from the projection matrix, so
    // the caller must pass values that agree with it.
    inputs.nearDistance = inputs.projectionNear = nearDistance;
    inputs.farDistance = farDistance;
    // Both eyes get the same matrix, and the stereo flag is left as it was.
    inputs.viewProjection[0] = inputs.viewProjection[1] = projection * view;
    ExtractProjectionPlanes(inputs.viewProjection[0], inputs.cullingPlanes);
    inputs.cullingPlaneCount = 6;
}

void FillLightCullParameters(const LightCullCameraInputs& camera, LightCullParameters& out)
{
    // A plane through the camera position facing forward, so the distance to a point is its depth
    // ahead of the camera. With the camera at z = 5 looking along +z, a point at z = 12 has depth
    // 7.
    out.eyePlane = Plane(camera.forward, -Dot(camera.forward, camera.position));
    out.farDistance = camera.farDistance;
    // A shadow distance that ends at or before the near distance leaves no visible depth to
    // shadow, so FillLocalLightRecord skips its shadow tests.
    out.shadowsPossible = camera.shadowDistance > camera.nearDistance;
    out.cullingMask = camera.cullingMask;
}

bool IsLightValidToRender(const SharedLightData& light, UInt32 layerMask)
{
    // Negative intensities fail the 0.001 limit too. A light needs just one layer in common with
    // the mask to pass.
    if (light.GetLightBakeType() == 2 || (light.m_CullingMask & layerMask) == 0 || light.m_Intensity < 0.001f)
        return false;
    if (light.m_Type == kLightPoint)
        return light.m_Range >= 1e-8f;
    if (light.m_Type == kLightSpot)
        return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    // Types other than point and spot have no range check here; GatherLightCandidates sorts out
    // which of them it supports.
    return true;
}

// No counts are taken, so the pointers are good only while the lights behind them live.
std::vector<SharedLightData*> GetRegisteredLightData()
{
    std::vector<SharedLightData*> out;
    if (!LightList::Exists())
        return out;
    for (Light* light : LightList::GetAll())
        out.push_back(const_cast<SharedLightData*>(&light->GetLightData()));
    return out;
}

void GatherLightCandidates(const std::vector<SharedLightData*>& registered, const LightCullCameraInputs& camera,
                           LightCandidates& out)
{
    for (SharedLightData* light : registered)
    {
        if (!IsLightValidToRender(*light, camera.cullingMask))
            continue;
        const Vector3f position = light->m_LocalToWorld.GetPosition();
        if (light->m_Type == kLightDirectional)
            out.directional.push_back(light);
        else if (light->m_Type == kLightSpot || light->m_Type == kLightPoint)
        {
            // The sphere is centred on the light's position. For a spot, range divided by the
            // cosine of the half angle reaches the rim of a flat-ended cone: range 10 with an
            // inverse cosine of 2 gives radius 20.
            const float radius =
                light->m_Type == kLightPoint ? light->m_Range : light->m_Range * light->m_InvCosHalfSpotAngle;
            // The three arrays grow together, so index i names the same light in each. The culling
            // job and AssembleCameraLights depend on this.
            out.spheres.push_back(Sphere(position, radius));
            out.lights.push_back(light);
            out.shadows.push_back(light->m_Shadows.m_Type != 0 ? 1 : 0);
        }
        else
            ErrorString("Unsupported light type", light->m_OwnerID);
    }
}

float GetLightImportance(const SharedLightData& light)
{
    // The colour weights add up to 1, so a white light's importance equals its intensity.
    return light.m_Intensity * (0.3f * light.m_Color.r + 0.59f * light.m_Color.g + 0.11f * light.m_Color.b);
}

namespace LightCullingDetail
{
// The fields every record copies from its light.
void FillCommon(SharedLightData& light, CameraLightRecord& record)
{
    // A plain pointer, with no count taken; AddRetained takes the count when the record enters a
    // list.
    record.lightData = &light;
    record.probeOcclusionLightIndex = light.probeOcclusionLightIndex;
    record.occlusionMaskChannel = light.occlusionMaskChannel;
    record.lightmappingMask = light.lightmappingMask;
    record.renderIndex = -1;
    record.bakeType = light.GetLightBakeType();
    record.cullingMask = light.m_CullingMask;
    record.hasCookie = light.m_HasCookie;
    record.renderMode = light.m_RenderMode;
    record.lightType = light.m_Type;
    record.importance = GetLightImportance(light);
}
} // namespace LightCullingDetail

void FillDirectionalLightRecord(SharedLightData& light, CameraLightRecord& record)
{
    // Callers reuse one record for many lights, so it is reset first to keep the previous light's
    // values from leaking in.
    record = CameraLightRecord();
    LightCullingDetail::FillCommon(light, record);
    record.castsVisibleShadows = true;
    record.visible = true;
    // A directional light reaches everywhere, so it gets unbounded extents and a full-viewport
    // rectangle for both eyes.
    record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(INFINITY, INFINITY, INFINITY));
    record.screenRects[0] = record.screenRects[1] = Rectf(0, 0, 1, 1);
    record.cookieBinding = light.m_CookieBinding;
    if (light.m_HasCookie)
        FillTextureBindingInfo(record.cookieBinding, light.ResolveCookie(), true);
    record.offScreen = false;
    record.fade = 1.0f;
}

int FindMainLightDataIndex(const SharedLightData* const* lights, int count)
{
    int best = -1;
    float bestScore = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const float score = GetMainLightScore(*lights[i]);
        // A negative score rules a light out. The strict comparison keeps the earliest light on a
        // tie: scores 2, 5, 5 return index 1.
        if (score >= 0.0f && score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

// Expects an empty list, because directionalCount is taken from the total number of records at the
// end.
void AddDirectionalLights(SharedLightData* const* lights, int count, CameraLightList& list)
{
    list.directionalShadows = false;
    list.directionalMask = false;
    const int main = FindMainLightDataIndex(lights, count);
    CameraLightRecord record;
    const auto append = [&](SharedLightData& light)
    {
        FillDirectionalLightRecord(light, record);
        list.AddRetained(record);
        list.directionalMask |= (record.lightmappingMask & 8) != 0;
    };
    list.hasMainLight = main >= 0;
    // The main light goes in first, so it is record 0 whenever hasMainLight is set. The loop below
    // skips it to avoid a duplicate.
    if (main >= 0)
        append(*lights[main]);
    for (int i = 0; i < count; ++i)
    {
        // Checked before the main light is skipped, so its shadows count as well.
        if (lights[i]->m_Shadows.m_Type != 0)
            list.directionalShadows = true;
        if (i != main)
            append(*lights[i]);
    }
    list.directionalCount = int(list.records.size());
}

void GetSpotLightCorners(const SharedLightData& light, Vector3f corners[5])
{
    PyramidCorners(light.m_LocalToWorld, GetLightRange(light), light.m_CotanHalfSpotAngle, corners);
}

// Wraps the light in a simple hull, a pyramid for a spot and a cube for other types, then clips
// each face at the near plane and projects what is left. Bit 0 of the result stands for eye 0 and
// bit 1 for eye 1.
UInt32 ComputeLightScreenRects(const LightCullCameraInputs& camera, const SharedLightData& light, Rectf rects[2])
{
    using namespace LightCullingDetail;
    const float range = GetLightRange(light);
    Vector3f faces[6][4];
    int faceSizes[6];
    int faceCount = 0;
    if (light.m_Type == kLightSpot)
    {
        Vector3f c[5];
        GetSpotLightCorners(light, c);
        // The far corners form the base quad. Each side is a triangle from the apex c[0] to two
        // neighbouring corners, and the modulo makes the last one join c[4] back to c[1].
        faces[0][0] = c[1], faces[0][1] = c[2], faces[0][2] = c[3], faces[0][3] = c[4];
        faceSizes[0] = 4;
        for (int i = 0; i < 4; ++i)
        {
            faces[1 + i][0] = c[0], faces[1 + i][1] = c[1 + i], faces[1 + i][2] = c[1 + (i + 1) % 4];
            faceSizes[1 + i] = 3;
        }
        faceCount = 5;
    }
    else
    {
        const Vector3f p = light.m_LocalToWorld.GetPosition();
        const float h = range;
        Vector3f v[8];
        // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
        // therefore +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            v[i] = p + Vector3f((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
        // Corners are listed around each face's edge, as ClipPolygon requires. That is why the
        // first face runs 0, 1, 3, 2: the order 0, 1, 2, 3 would cross itself.
        static const int kQuads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
                faces[f][k] = v[kQuads[f][k]];
            faceSizes[f] = 4;
        }
        faceCount = 6;
    }
    const Vector3f nearPoint = camera.position + camera.forward * camera.projectionNear;
    Plane plane(camera.forward, -Dot(camera.forward, nearPoint));
    // Moves the clip plane slightly forward, so that points kept by the clip do not sit exactly on
    // the near plane. The step scales with the numbers involved, to stay above rounding error:
    // range 10 and distance -5 give 0.0015.
    plane.distance -= 1e-4f * (range + std::fabs(plane.distance));

    UInt32 mask = 0;
    // Without stereo only rects[0] is written; rects[1] keeps what the caller put there.
    const int eyes = camera.stereo ? 2 : 1;
    for (int eye = 0; eye < eyes; ++eye)
    {
        ScreenBounds b;
        for (int f = 0; f < faceCount; ++f)
            AddFace(faces[f], faceSizes[f], plane, camera.viewProjection[eye], b);
        b.minX = std::max(b.minX, -1.0f);
        b.minY = std::max(b.minY, -1.0f);
        b.maxX = std::min(b.maxX, 1.0f);
        b.maxY = std::min(b.maxY, 1.0f);
        // Fails for a hull outside the screen, for one clipped away entirely, whose bounds are
        // still inverted, and for one with no width or height.
        if (b.minX < b.maxX && b.minY < b.maxY)
        {
            // Maps -1..1 to 0..1 viewport units: x from -0.5 to 1 becomes a left edge of 0.25 and
            // a width of 0.75.
            rects[eye] = Rectf((b.minX + 1) / 2, (b.minY + 1) / 2, (b.maxX - b.minX) / 2, (b.maxY - b.minY) / 2);
            mask |= 1u << eye;
        }
        else
            rects[eye] = Rectf(0, 0, 0, 0);
    }
    return mask;
}

void FillLocalLightRecord(const LightCullParameters& params, const LightCullCameraInputs& camera,
                          SharedLightData& light, const Sphere& sphere, const Rectf rects[2], bool stereo, bool visible,
                          CameraLightRecord& record, float fade)
{
    record = CameraLightRecord();
    LightCullingDetail::FillCommon(light, record);
    record.visible = visible;
    record.stereo = stereo;
    record.screenRects[0] = rects[0];
    record.screenRects[1] = stereo ? rects[1] : Rectf();
    record.fade = fade;
    record.boundingSphere = Vector4f(sphere.center.x, sphere.center.y, sphere.center.z, sphere.radius);
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    record.positionAndRange = Vector4f(position.x, position.y, position.z, GetLightRange(light));
    record.offScreen = !visible;
    record.cookieBinding = light.m_CookieBinding;

    const float r = sphere.radius;
    // Signed depth of the sphere's centre along the view direction; negative behind the camera.
    const float c = params.eyePlane.GetDistanceToPoint(sphere.center);
    // The limits are moved inwards by 0.1 percent, so a light that just touches a plane counts as
    // crossing it. Near 0.3 becomes 0.3003 and far 1000 becomes 999.
    const float nearLimit = camera.nearDistance * 1.001f;
    const float farLimit = camera.farDistance * 0.999f;
    float t;
    if (light.m_Type == kLightSpot)
    {
        Vector3f corners[5];
        GetSpotLightCorners(light, corners);
        float m = 1e30f, M = -1e30f;
        // Starts from the apex; the loop then grows the box and the depth range m to M over all
        // five corners.
        Vector3f lo = corners[0], hi = corners[0];
        for (const Vector3f& p : corners)
        {
            const float s = params.eyePlane.GetDistanceToPoint(p);
            m = std::min(m, s);
            M = std::max(M, s);
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        record.crossesNearPlane = m <= nearLimit;
        record.crossesFarPlane = M >= farLimit;
        // Takes the larger of two estimates of the nearest depth. For a spot at depth 20 facing
        // away with radius 10, the sphere alone would say 10, but the corners show that nothing is
        // nearer than 20.
        t = std::max(m, c - r);
        // Nothing of the spot lies within the far distance. The record is still filled and listed,
        // with visible false and empty rectangles.
        if (t > params.farDistance)
        {
            record.visible = false;
            record.screenRects[0] = record.screenRects[1] = Rectf(0, 0, 0, 0);
        }
        record.bounds.FromMinMax(lo, hi);
    }
    else
    {
        t = c - r;
        record.bounds = AABB(sphere.center, Vector3f(r, r, r));
        // Both plane tests widen the sphere by 1.27. With c = 12 and r = 10 the near test sees 12
        // - 12.7 = -0.7 and reports a crossing, though the sphere itself starts at depth 2.
        record.crossesNearPlane = c - 1.27f * r <= nearLimit;
        record.crossesFarPlane = c + 1.27f * r >= farLimit;
    }

    record.castsVisibleShadows = false;
    // t is the light's nearest depth, so a light that starts beyond the shadow distance casts no
    // visible shadows.
    if (t < camera.shadowDistance && params.shadowsPossible)
    {
        record.castsVisibleShadows = record.visible;
        if (record.visible && camera.hasShadowCullSphere)
        {
            const float reach = Magnitude(sphere.center - camera.shadowCullSphere.center);
            // Spheres further apart than the sum of their radii cannot touch: reach 30 against 10
            // + 15 drops the shadows. The caster test is asked only when a cull sphere is present
            // and overlaps, and it reads record.bounds, which must be filled by then.
            if (reach > r + camera.shadowCullSphere.radius)
                record.castsVisibleShadows = false;
            else if (camera.shadowCasterTest != nullptr)
                record.castsVisibleShadows = camera.shadowCasterTest(camera.shadowCasterTestData, record.bounds);
        }
    }
}

void RegisterLightCullingCallback(LightCullingCallback callback)
{
    // Duplicates are not filtered: a callback registered twice runs twice, and one unregister call
    // removes both entries.
    LightCullingDetail::Callbacks().push_back(callback);
}

void UnregisterLightCullingCallback(LightCullingCallback callback)
{
    auto& callbacks = LightCullingDetail::Callbacks();
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

bool HasLightCullingCallbacks()
{
    return !LightCullingDetail::Callbacks().empty();
}

void InvokeLightCullingCallbacks(const LightCullCameraInputs& camera, std::vector<CameraLightRecord> extra[2])
{
    // Each callback runs twice, once per light type. It must not register or unregister callbacks
    // while running, as that would change the vector being walked.
    for (LightCullingCallback callback : LightCullingDetail::Callbacks())
    {
        callback(camera, kLightSpot, extra[0]);
        callback(camera, kLightPoint, extra[1]);
    }
}

void ScheduleLightCullingJob(JobFence& fence, JobFence dependency, const LightCullCameraInputs& camera,
                             const LightCandidates& candidates, LightCullingResults& results)
{
    const int count = int(candidates.spheres.size());
    // With no candidates the fence and results are left as they were, so syncing a default fence
    // afterwards has nothing to wait for.
    if (count == 0)
        return;
    // Sized before the job starts, because the ranges write by index in parallel and must not
    // cause a reallocation.
    results.rects.assign(size_t(count) * 2, Rectf());
    results.eyeMasks.assign(count, 0);
    auto* job = NewWithLabel<LightCullingDetail::CullJob>(kMemTempJobAlloc);
    // Out of memory (reported by the allocator): the lights stay seen by no
    // eye and cover nothing.
    if (job == nullptr)
        return;
    job->camera = &camera;
    job->candidates = &candidates;
    job->results = &results;
    job->rangeCount = SplitIntoJobRanges(job->ranges, count, LightCullingDetail::kMinimumLightsPerJob);
    ScheduleJobForEachDepends(fence, &LightCullingDetail::CullRange, job, job->rangeCount, dependency,
                              &LightCullingDetail::CombineRanges, kJobScheduleImmediate);
}

void AssembleCameraLights(const LightCullParameters& params, const LightCullCameraInputs& camera,
                          const LightCandidates& candidates, LightCullingResults& results,
                          std::vector<CameraLightRecord> extra[2], CameraLightList& list)
{
    list.localMask = false;
    static const int kTypes[2] = {kLightSpot, kLightPoint};
    CameraLightRecord record;
    // The job's list mixes both types, so it is walked once for spots and once for points to keep
    // each type together.
    for (int t = 0; t < 2; ++t)
    {
        const size_t before = list.records.size();
        for (int index : results.inRange)
        {
            SharedLightData& light = *candidates.lights[index];
            if (light.m_Type != kTypes[t])
                continue;
            // The sphere is in range, but no eye sees the light's hull. It joins the fade list at
            // full strength and is emitted by the second loop as an off-screen light.
            if (results.eyeMasks[index] == 0)
            {
                results.fadeList.push_back(index);
                results.fadeValues.push_back(1.0f);
                continue;
            }
            FillLocalLightRecord(params, camera, light, candidates.spheres[index], &results.rects[index * 2],
                                 camera.stereo, true, record, 1.0f);
            list.AddRetained(record);
            list.localMask |= (record.lightmappingMask & 8) != 0;
        }
        // Records from callbacks follow the camera's own lights of that type and are counted as
        // visible.
        for (const CameraLightRecord& added : extra[t])
            list.AddRetained(added);
        (t == 0 ? list.visibleSpotCount : list.visiblePointCount) = int(list.records.size() - before);
    }
    static const Rectf kNoRects[2];
    // Runs after both visible passes, since those may still add to the fade list. The lights here
    // get no rectangles and visible false.
    for (int t = 0; t < 2; ++t)
    {
        const size_t before = list.records.size();
        for (size_t k = 0; k < results.fadeList.size(); ++k)
        {
            SharedLightData& light = *candidates.lights[results.fadeList[k]];
            if (light.m_Type != kTypes[t])
                continue;
            FillLocalLightRecord(params, camera, light, candidates.spheres[results.fadeList[k]], kNoRects, false, false,
                                 record, results.fadeValues[k]);
            list.AddRetained(record);
        }
        (t == 0 ? list.offScreenSpotCount : list.offScreenPointCount) = int(list.records.size() - before);
    }
}

void CullCameraLights(const LightCullCameraInputs& camera, const std::vector<SharedLightData*>& lights,
                      CameraLightList& list)
{
    list.Clear();
    LightCandidates candidates;
    GatherLightCandidates(lights, camera, candidates);
    LightCullParameters params;
    FillLightCullParameters(camera, params);
    std::vector<CameraLightRecord> extra[2];
    InvokeLightCullingCallbacks(camera, extra);
    AddDirectionalLights(candidates.directional.data(), int(candidates.directional.size()), list);
    LightCullingResults results;
    JobFence fence;
    ScheduleLightCullingJob(fence, JobFence(), camera, candidates, results);
    // The job reads candidates and writes results, both locals of this function, so it must be
    // finished before assembly and before they go out of scope.
    SyncJobFence(fence);
    AssembleCameraLights(params, camera, candidates, results, extra, list);
    // The list took its own counts on the callbacks' records.
    for (auto& records : extra)
        for (CameraLightRecord& record : records)
            if (record.lightData != nullptr)
                ThreadSharedObject::Release(record.lightData, record.lightData->m_Label);
}
