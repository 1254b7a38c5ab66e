#pragma once

#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Rectf.h"

// One light of a camera's light list with everything the render loops read.
struct CameraLightRecord
{
    // One count held while the record lives in a list.
    SharedLightData* lightData = nullptr;
    SInt32 probeOcclusionLightIndex = -1;
    SInt32 occlusionMaskChannel = -1;
    SInt32 lightmappingMask = 0;
    // -1 here; the render code numbers the lights it draws.
    SInt32 renderIndex = -1;
    bool castsVisibleShadows = false;
    bool visible = false;
    SInt32 bakeType = 0;
    UInt32 cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    AABB bounds;
    // Viewport units, one per eye; only the first is filled without stereo.
    Rectf screenRects[2];
    bool stereo = false;
    bool hasCookie = false;
    LightCookieBinding cookieBinding;
    SInt32 renderMode = 0;
    SInt32 lightType = kLightPoint;
    // Spot and point: the culling sphere (centre, radius).
    Vector4f boundingSphere = Vector4f(0, 0, 0, 0);
    Vector4f positionAndRange = Vector4f(0, 0, 0, 0);
    float importance = 0.0f;
    bool offScreen = false;
    float fade = 1.0f;
};

// A camera's culled lights: the main directional light first (when there is
// one), the other directional lights, visible spot lights, visible point
// lights, off-screen spot lights, off-screen point lights.
struct CameraLightList
{
    CameraLightList() : records(kMemRenderer) {}
    ~CameraLightList() { Clear(); }
    CameraLightList(const CameraLightList&) = delete;
    CameraLightList& operator=(const CameraLightList&) = delete;

    // Releases every record's light data.
    void Clear();
    // Appends a record and takes a count on its light data.
    CameraLightRecord& AddRetained(const CameraLightRecord& record);

    dynamic_array<CameraLightRecord> records;
    bool hasMainLight = false;
    int directionalCount = 0;
    int visibleSpotCount = 0;
    int visiblePointCount = 0;
    int offScreenSpotCount = 0;
    int offScreenPointCount = 0;
    bool directionalShadows = false;
    bool directionalMask = false;
    bool localMask = false;
};

// Decides whether a light may cast shadows on what the camera sees, given
// the light's bounds. Null: every light passes.
typedef bool (*LightShadowCasterTest)(void* userData, const AABB& lightBounds);

// What light culling needs of the camera. The camera's culling fills it;
// until then callers fill it themselves.
struct LightCullCameraInputs
{
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f forward = Vector3f(0, 0, 1);
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    // The near distance of the projection in use (the screen rectangles clip
    // there).
    float projectionNear = 0.3f;
    Plane cullingPlanes[6];
    int cullingPlaneCount = 0;
    UInt32 cullingMask = 0xFFFFFFFFu;
    float shadowDistance = 0.0f;
    bool hasShadowCullSphere = false;
    Sphere shadowCullSphere;
    LightShadowCasterTest shadowCasterTest = nullptr;
    void* shadowCasterTestData = nullptr;
    bool stereo = false;
    Matrix4x4f viewProjection[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
};

// Fills the view planes and view-projection of a plain camera.
void SetLightCullCameraInputs(LightCullCameraInputs& inputs, const Matrix4x4f& view, const Matrix4x4f& projection,
                              float nearDistance, float farDistance);

struct LightCullParameters
{
    Plane eyePlane;
    float farDistance = 0.0f;
    bool shadowsPossible = false;
    UInt32 cullingMask = 0xFFFFFFFFu;
};

void FillLightCullParameters(const LightCullCameraInputs& camera, LightCullParameters& out);

bool IsLightValidToRender(const SharedLightData& light, UInt32 layerMask);

// Spot and point candidates in parallel arrays; one shadow byte each.
struct LightCandidates
{
    std::vector<SharedLightData*> directional;
    std::vector<Sphere> spheres;
    std::vector<SharedLightData*> lights;
    std::vector<UInt8> shadows;
};

// Walks the given lights in order (the registered ones by default).
void GatherLightCandidates(const std::vector<SharedLightData*>& registered, const LightCullCameraInputs& camera,
                           LightCandidates& out);
std::vector<SharedLightData*> GetRegisteredLightData();

void FillDirectionalLightRecord(SharedLightData& light, CameraLightRecord& record);
void AddDirectionalLights(SharedLightData* const* lights, int count, CameraLightList& list);
// The main directional light among the data records; -1 when none qualifies.
int FindMainLightDataIndex(const SharedLightData* const* lights, int count);

// Returns the eye mask; rectangles of eyes that see nothing are zero.
UInt32 ComputeLightScreenRects(const LightCullCameraInputs& camera, const SharedLightData& light, Rectf rects[2]);
// The apex and the four far corners of a spot light.
void GetSpotLightCorners(const SharedLightData& light, Vector3f corners[5]);
void FillLocalLightRecord(const LightCullParameters& params, const LightCullCameraInputs& camera,
                          SharedLightData& light, const Sphere& sphere, const Rectf rects[2], bool stereo, bool visible,
                          CameraLightRecord& record, float fade);

// A light-culling callback may append extra records of the asked light type
// (each holding a count on its light data) and returns their number.
typedef int (*LightCullingCallback)(const LightCullCameraInputs& camera, int lightType,
                                    std::vector<CameraLightRecord>& extra);
void RegisterLightCullingCallback(LightCullingCallback callback);
void UnregisterLightCullingCallback(LightCullingCallback callback);
bool HasLightCullingCallbacks();
// Extra records per type: [0] spot, [1] point.
void InvokeLightCullingCallbacks(const LightCullCameraInputs& camera, std::vector<CameraLightRecord> extra[2]);

// The job's results: lights in range (with rectangles and eye masks), then
// lights near enough to fade, each with its fade.
struct LightCullingResults
{
    std::vector<int> inRange;
    std::vector<int> fadeList;
    std::vector<float> fadeValues;
    std::vector<Rectf> rects; // two per light
    std::vector<UInt32> eyeMasks;
};

// Tests the spheres against the camera in ranges of at least 16 lights;
// nothing for no lights. The inputs and results must outlive the fence.
void ScheduleLightCullingJob(JobFence& fence, JobFence dependency, const LightCullCameraInputs& camera,
                             const LightCandidates& candidates, LightCullingResults& results);
void AssembleCameraLights(const LightCullParameters& params, const LightCullCameraInputs& camera,
                          const LightCandidates& candidates, LightCullingResults& results,
                          std::vector<CameraLightRecord> extra[2], CameraLightList& list);

// The whole culling of one camera's lights over the given light data.
void CullCameraLights(const LightCullCameraInputs& camera, const std::vector<SharedLightData*>& lights,
                      CameraLightList& list);

float GetLightImportance(const SharedLightData& light);
// The range lights use for reach and attenuation: the area range for area
// lights.
inline float GetLightRange(const SharedLightData& light)
{
    return light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
}
