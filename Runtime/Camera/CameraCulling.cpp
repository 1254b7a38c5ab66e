/*
 * Works out what one camera sees and leaves the answer in a CullResults. Cull and
 * CullWithReplacement build a request for CustomCull, which runs the pre-cull callbacks, fills the
 * parameters, gathers the renderer lists and lets RunCulling schedule the jobs and wait for them.
 * The CullResults is the shared state: the jobs receive its address and pointers into it, so it
 * must stay in place until its fences are synced. The order of steps matters, because the lists,
 * LOD selection and shadow data are built from the parameters, and the index arrays must exist
 * before jobs write to them.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IOcclusion.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/strings/FormatString.h"

namespace CameraCulling_cpp
{
MessageIdentifier kOnPreCull("OnPreCull", MessageIdentifier::kSendToScripts);

// Pre-cull callbacks may cull other cameras (or the same one: it is marked
// culling only after them), each running callbacks of its own; the nesting
// is bounded so that cameras rendering each other cannot exhaust the stack.
constexpr int kMaxPreCullDepth = 8;
// One count for all cameras: if A's callbacks cull B and B's callbacks cull C, it stands at 3
// while C's callbacks run.
int gPreCullDepth = 0;
// Ties the count to a block, so it drops on every way out, including an exception from a callback.
// A copy would decrement without having incremented, hence the deleted copy operations.
struct PreCullDepthScope
{
    PreCullDepthScope() { ++gPreCullDepth; }
    ~PreCullDepthScope() { --gPreCullDepth; }
    PreCullDepthScope(const PreCullDepthScope&) = delete;
    PreCullDepthScope& operator=(const PreCullDepthScope&) = delete;
};

// Runs in the scene's culling jobs over the nodes that passed the frustum:
// the layer mask, LOD selection and layer distances, then the caller's own
// callback.
int CullRangeByCamera(void* userData, const CullingNodeList& list, int* indices, int count)
{
    // The pointer is the one GatherCullingLists stores in userCullingData next to this callback;
    // the two must be changed together.
    const CullResults& results = *static_cast<const CullResults*>(userData);
    // The filter works on the caller's index array: the survivors have to end up in the first
    // visible.size entries of indices, because that is the range userCulling and the caller go on
    // to read.
    IndexList visible(indices, count);
    CullNodeListByLayerLODAndDistance(results.parameters, list.nodes, list.bounds, visible);
    int kept = visible.size;
    // The caller's callback sees only nodes that survived the camera's tests and is not called for
    // an empty range. Its answer can only shrink the range: with 10 kept, a return of 12 counts as
    // 10 and a return of -1 as 0.
    if (results.userCulling != nullptr && kept > 0)
        kept = std::clamp(results.userCulling(results.userCullingData, list, indices, kept), 0, kept);
    return kept;
}

// Every LOD data provider selects its levels for this camera; the node
// tests read the active masks through the parameters.
void PrepareLODSelection(Camera& camera, CullResults& results)
{
    CullingParameters& parameters = results.parameters;
    CameraLODParameters lod;
    lod.orthographic = parameters.isOrthographic;
    lod.position = parameters.lodPosition;
    lod.fieldOfView = parameters.lodFieldOfView;
    lod.orthographicSize = parameters.orthographicSize;
    // Without a time manager the providers get a step of zero, so the selection still runs but no
    // time passes for it.
    const TimeManager* time = GetTimeManager();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    results.lodDataCount =
        PrepareCameraLODData(lod, &camera, deltaTime, results.lodData, CullResults::kMaxLODProviders);
    // Both arrays run parallel to lodData, and lodDataCount bounds them: with three providers,
    // entries 0 to 2 are written and later ones keep whatever they held.
    for (int i = 0; i < results.lodDataCount; ++i)
    {
        results.lodSelection[i] = results.lodData[i].masks;
        results.lodSelectionGroupCounts[i] = results.lodData[i].count;
    }
    parameters.lodSelection = results.lodSelection;
    parameters.lodSelectionGroupCounts = results.lodSelectionGroupCounts;
    parameters.lodSelectionCount = results.lodDataCount;
    results.sceneInput.lodData = results.lodData;
    results.sceneInput.lodDataCount = results.lodDataCount;
}

// Whether the frustum of clipToWorld is a plain perspective one: each far
// corner lies where the ray from the camera through its near corner reaches
// the far distance.
bool IsPlainPerspective(const Matrix4x4f& clipToWorld, const Vector3f& position, float nearPlane, float farPlane)
{
    // The ratio of far to near has no use for a near distance of zero or less, so the test is
    // skipped and the caller keeps the camera's own matrix.
    if (nearPlane <= 0.0f)
        return true;
    // Entries 0 to 3 are the near corners and 4 to 7 the far ones, paired by index: corner 1 and
    // corner 5 lie on the same edge.
    Vector3f corners[8];
    FrustumCornersFromInverseMatrix(clipToWorld, corners);
    for (int i = 0; i < 4; ++i)
    {
        // Similar triangles: with near 0.5 and far 100 the ratio is 200, so a near corner offset
        // by (0.1, 0, 0.5) from the camera predicts a far corner offset by (20, 0, 100).
        const Vector3f expected = position + (corners[i] - position) * (farPlane / nearPlane);
        const float edge = SqrMagnitude(corners[i + 4] - corners[i]);
        // Both sides are squared lengths, so 0.01 allows an error of a tenth of the edge: an edge
        // of 100 gives a limit of 100 on the squared error, which is 10 units.
        if (SqrMagnitude(expected - corners[i + 4]) > 0.01f * edge)
            return false;
    }
    return true;
}

// Snapshots the camera for shadow caster culling. It reads the parameters and the stereo flag from
// results, so StartCullResults must have run, and baseDistance must be the value that came with
// those same culling planes.
void FillShadowCullData(Camera& camera, const CullResults& results, float baseDistance, ShadowCullData& data)
{
    const CameraCullingServices& services = GetCameraCullingServices();
    const CullingParameters& parameters = results.parameters;
    data.cameraToWorld = camera.GetCameraToWorldMatrix();
    Matrix4x4f::Invert(camera.GetWorldToClipMatrix(), data.clipToWorld);
    data.cameraCullingMatrix = parameters.cullingMatrix;
    data.cameraProjection = camera.GetProjectionMatrix();
    data.cameraPosition = parameters.position;
    // The camera looks along its negative Z axis, so the view direction is this axis negated and
    // normalised. A degenerate matrix with almost no axis length gives a zero direction instead of
    // a division by zero, and the sphere below is then centred on the camera itself.
    const Vector3f back = data.cameraToWorld.GetAxisZ();
    const float backLength = Magnitude(back);
    data.viewDir = backLength > 0.00001f ? -back / backLength : Vector3f(0, 0, 0);
    // Orthographic cameras skip the test: their corner edges are parallel and do not meet at the
    // camera position, so they would fail it although nothing is bent.
    if (!parameters.isOrthographic &&
        !IsPlainPerspective(data.clipToWorld, data.cameraPosition, camera.GetNear(), camera.GetFar()))
    {
        // An oblique or otherwise bent projection would misplace the shadow
        // range: cull shadows with the plain one of the camera's values.
        Matrix4x4f projection;
        projection.SetPerspective(camera.GetFieldOfView(), camera.GetAspect(), camera.GetNear(), camera.GetFar());
        Matrix4x4f::Invert(projection * camera.GetWorldToCameraMatrix(), data.clipToWorld);
    }
    const Rectf viewport = camera.GetScreenViewportRect();
    data.viewWidth = viewport.width;
    data.viewHeight = viewport.height;
    data.isStereo = results.stereo;
    if (data.isStereo)
        for (int eye = 0; eye < Camera::kStereoEyeCount; ++eye)
            data.stereoWorldToClip[eye] = camera.GetStereoWorldToClipMatrix(eye);
    data.isOrthographic = parameters.isOrthographic;
    // Six planes are copied whatever cullingPlaneCount says, which fits
    // CalculateCullingParametersAndBase because it produces exactly six.
    std::copy(parameters.cullingPlanes, parameters.cullingPlanes + 6, data.shadowCullPlanes);
    data.layerCullPlaneBase = baseDistance;
    const float qualityDistance =
        services.qualityShadowDistance != nullptr ? services.qualityShadowDistance() : camera.GetFar();
    // Shadows never reach past the far plane: far 1000 with a quality distance of 150 gives 150,
    // while far 100 gives 100. Without the service the far distance is used alone.
    data.shadowDistance = std::min(camera.GetFar(), qualityDistance);
    data.projectionNear = camera.GetProjectionNear();
    data.projectionFar = camera.GetProjectionFar();
    data.nearPlaneDistance = camera.GetNear();
    data.farPlaneDistance = camera.GetFar();
    data.fieldOfView = camera.GetFieldOfView();
    data.aspect = camera.GetAspect();
    camera.GetLayerCullDistances(data.layerCullDistances);
    data.layerCullSpherical = camera.GetLayerCullSpherical();
    // Stable-fit cascades cull by the sphere that holds the shadow range.
    const bool sphere = services.qualityShadowProjection != nullptr && services.qualityShadowProjection() == 1;
    if (sphere)
    {
        // h is how far ahead the centre lies, as a fraction of the shadow distance, and 1 - h is
        // the radius, so the sphere's front always touches the shadow distance. At a field of view
        // of 60 h is about 0.267: with a distance of 150 the centre is 40 ahead and the radius
        // 110, reaching from 70 behind the camera to 150 in front. A wider view moves the centre
        // back towards the camera.
        const float h =
            parameters.isOrthographic ? 0.4f : 0.4f * std::clamp(1.0f - data.fieldOfView / 180.0f, 0.0f, 1.0f);
        data.shadowCullCenter = data.cameraPosition + data.viewDir * (h * data.shadowDistance);
        data.shadowCullRadius = (1.0f - h) * data.shadowDistance;
        data.shadowCullSquareRadius = data.shadowCullRadius * data.shadowCullRadius;
        data.useSphereCulling = true;
    }
    else
    {
        // Without sphere culling the radius is practically unbounded. The square is written out to
        // match, and 1e30 still fits in a float.
        data.shadowCullRadius = 1e15f;
        data.shadowCullSquareRadius = 1e30f;
        data.useSphereCulling = false;
    }
}
} // namespace CameraCulling_cpp

// Makes parameters for a caller's own planes and mask while keeping the view values of an existing
// camera setup. The culling matrix, layer distances and LOD selection are not written, so the
// target keeps what it had there.
void InitCullingParametersFromPlanes(CullingParameters& parameters, const CullingParameters& source,
                                     const Plane* planes, int planeCount, UInt32 cullingMask)
{
    parameters.isOrthographic = source.isOrthographic;
    parameters.lodPosition = source.lodPosition;
    parameters.position = source.position;
    parameters.lodFieldOfView = source.lodFieldOfView;
    parameters.orthographicSize = source.orthographicSize;
    parameters.viewportPixelHeight = source.viewportPixelHeight;
    // A negative count copies nothing, and planes beyond kMaxCullingPlanes are dropped from the
    // end. Dropping a plane can only let more nodes through.
    planeCount = std::clamp(planeCount, 0, kMaxCullingPlanes);
    std::copy(planes, planes + planeCount, parameters.cullingPlanes);
    parameters.cullingPlaneCount = planeCount;
    parameters.cullingMask = cullingMask;
    // Layer culling is switched off because layerCullDistances is not filled here.
    parameters.layerCullMode = kLayerCullNone;
}

// For callers with no use for the base distance, which matters only for deriving shadow and layer
// planes.
void Camera::CalculateCullingParameters(CullingParameters& parameters)
{
    float baseDistance = 0.0f;
    CalculateCullingParametersAndBase(parameters, baseDistance);
}

// Reads the camera as it is at this moment, so later changes to it do not reach the parameters.
// baseDistance is an output, set while the frustum planes are computed. LOD selection is left to
// PrepareLODSelection.
void Camera::CalculateCullingParametersAndBase(CullingParameters& parameters, float& baseDistance)
{
    parameters.isOrthographic = m_Orthographic;
    parameters.lodPosition = GetPosition();
    parameters.lodFieldOfView = GetFieldOfView();
    parameters.orthographicSize = m_OrthographicSize;
    // The cast drops the fraction, so a height of 719.8 becomes 719.
    parameters.viewportPixelHeight = SInt32(GetScreenViewportRect().height);
    parameters.cullingMatrix = GetCullingMatrix();
    CalculateFrustumPlanes(parameters.cullingPlanes, parameters.cullingMatrix, baseDistance, false, m_FarClip);
    parameters.cullingPlaneCount = 6;
    parameters.cullingMask = m_CullingMask;
    // The two modes store different things in the same array: spherical mode keeps the plain
    // distances, zeros included, while planar mode stores plane offsets. A reader must check
    // layerCullMode first.
    if (m_LayerCullSpherical)
    {
        std::copy(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, parameters.layerCullDistances);
        parameters.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        // Each entry is the w of a far plane at the layer's distance.
        for (int layer = 0; layer < kLayerCount; ++layer)
        {
            // Zero means the layer has no distance of its own and falls back to the far clip: with
            // a base of 5 and a far clip of 1000, a distance of 50 gives 55 and a distance of 0
            // gives 1005.
            const float d = m_LayerCullDistances[layer];
            parameters.layerCullDistances[layer] = baseDistance + (d != 0.0f ? d : m_FarClip);
        }
        parameters.layerCullMode = kLayerCullPlanar;
    }
    parameters.position = GetPosition();
}

// The extra flags are only added, so a caller cannot switch shadow casters off this way. The
// occlusion flag is a wish: StartCullResults drops it when the scene has no occlusion data.
void Camera::Cull(CullResults& results, int extraFlags)
{
    CameraCullingRequest request;
    request.camera = this;
    request.cullFlags = extraFlags | CameraCullingRequest::kCullShadowCasters |
                        (m_OcclusionCulling ? CameraCullingRequest::kUseOcclusion : 0);
    CustomCull(request, results);
}

// Carries kCullDisabled, so a disabled or inactive camera is culled too. With a null shader the
// request names no replacement and ChooseReplacementShader falls back to the camera's own.
void Camera::CullWithReplacement(Shader* shader, const char* tag, CullResults& results)
{
    CameraCullingRequest request;
    request.camera = this;
    request.cullFlags = CameraCullingRequest::kCullDisabled | CameraCullingRequest::kCullShadowCasters |
                        (m_OcclusionCulling ? CameraCullingRequest::kUseOcclusion : 0);
    if (shader != nullptr)
    {
        request.replacementShader = shader;
        request.replacementTag = GetShaderTagID(tag != nullptr ? tag : "");
    }
    CustomCull(request, results);
}

namespace CameraCulling_cpp
{
// The renderer lists the camera culls: terrains and culling groups first hand
// it their renderers, then the scene's lists, the camera's own and the
// terrain's trees; each list gets its visibility array.
void GatherCullingLists(Camera& camera, CullResults& results)
{
    const CameraCullingServices& services = GetCameraCullingServices();
    RendererScene* scene = GetRendererScene();
    // Terrains hand their patch renderers to this camera before its lists
    // are gathered.
    if (ITerrainManager* terrains = GetTerrainManager(); terrains != nullptr && results.parameters.cullingMask != 0)
        terrains->RenderTerrainsForCamera(camera, results.parameters);
    if (services.cullCullingGroups != nullptr)
        services.cullCullingGroups(camera, results.parameters);
    // Runs after terrains and culling groups have done their part and before the scene's lists are
    // read, so that pending renderer changes are in place when FillCullingLists looks.
    if (services.updateAllRenderers != nullptr)
        services.updateAllRenderers();

    SceneCullingInput& input = results.sceneInput;
    if (scene != nullptr)
        scene->FillCullingLists(input);
    if (services.fillCameraRendererList != nullptr)
        services.fillCameraRendererList(camera, input.lists[kCullingListCamera]);
    if (ITerrainManager* terrains = GetTerrainManager(); terrains != nullptr && results.parameters.cullingMask != 0)
    {
        // The arrays live in results because the list below keeps raw pointers into them; they
        // must not grow or be cleared again before RunCulling has finished.
        results.terrainNodes.clear();
        results.terrainBounds.clear();
        terrains->CollectTreeSceneNodes(camera, results.terrainNodes, results.terrainBounds);
        input.lists[kCullingListTerrain] = CullingNodeList{results.terrainBounds.data(), results.terrainNodes.data(),
                                                           int(results.terrainNodes.size())};
    }
    // Each array has room for the case where every node is visible: 1000 nodes take 4000 bytes
    // with a four-byte int. Empty lists get no array, so readers must go by the count before
    // touching the pointer.
    for (int list = 0; list < kCullingListCount; ++list)
        if (const int count = input.lists[list].count; count > 0 && results.visible.visible[list] == nullptr)
        {
            results.visible.visible[list] =
                static_cast<int*>(AllocateWithLabel(sizeof(int) * size_t(count), 16, kMemTempJobAlloc));
            // Out of memory (reported by the allocator): the list is not
            // culled, so none of its renderers is drawn this time.
            if (results.visible.visible[list] == nullptr)
                input.lists[list].count = 0;
        }
    // A pointer into the parameters, not a copy: the planes must stay unchanged until the scene's
    // culling jobs are done.
    input.planes = results.parameters.cullingPlanes;
    input.planeCount = results.parameters.cullingPlaneCount;
    input.userCulling = &CullRangeByCamera;
    input.userCullingData = &results;
    input.useOcclusion = results.useOcclusion;
    input.occlusionBuffer = results.occlusionData;
    input.singleOcclusionJob = results.occlusionOverride != nullptr;
}

// Afterwards a set cullShadowCasters means that shadowCullData exists. Clearing the flag also
// makes RunCulling skip light culling, not just the casters.
void PrepareShadowCasterCulling(Camera& camera, CullResults& results, float baseDistance)
{
    results.shadowCullData = NewWithLabel<ShadowCullData>(kMemTempJobAlloc);
    // Out of memory (reported by the allocator): no shadow casters are
    // culled this time.
    if (results.shadowCullData == nullptr)
        results.cullShadowCasters = false;
    else
        FillShadowCullData(camera, results, baseDistance, *results.shadowCullData);
}
} // namespace CameraCulling_cpp

// Lets scripts and the host react before the camera is read, and returns whether the cull should
// go on. It runs before StartCullResults, so a camera moved or reconfigured by a callback is
// culled with its new values.
bool Camera::RunPreCull(const CameraCullingRequest& request)
{
    using namespace CameraCulling_cpp;
    CameraManager* manager = GetCameraManager();
    Camera* previousCamera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    CameraStackState* previousState = manager != nullptr ? manager->GetCurrentStackState() : nullptr;

    // Tested before the count goes up, so eight levels of callbacks can be open at once and the
    // ninth cull is refused.
    if (gPreCullDepth >= kMaxPreCullDepth)
    {
        ErrorString(FormatString("Culling is nested too deep: a camera was culled from inside the pre-cull callbacks "
                                 "of %d cameras.",
                                 kMaxPreCullDepth)
                        .c_str(),
                    GetInstanceID());
        return false;
    }
    {
        PreCullDepthScope depth;
        if (GameObject* go = GetGameObjectPtr())
        {
            MessageData data;
            go->SendMessageAny(kOnPreCull, data);
        }
        // The host's callback comes after the object's own scripts and is raised only while
        // scripting runs; a host that sets just one of the two functions gets no call.
        const CameraHostServices& host = GetCameraHostServices();
        if (host.raisePreCull != nullptr && host.isScriptingRunning != nullptr && host.isScriptingRunning())
            host.raisePreCull(*this);
    }

    // The callbacks may have disabled the camera or deactivated its object.
    if ((GetGameObjectPtr() == nullptr || !IsActive() || !GetEnabled()) &&
        (request.cullFlags & CameraCullingRequest::kCullDisabled) == 0)
        return false;
    // A cull or render started by the callbacks may have made another camera current. The camera
    // and its stack state were saved together before the callbacks and go back together.
    if (manager != nullptr && manager->GetCurrentCamera() != previousCamera)
        manager->SetCurrentCamera(previousCamera, previousState);
    return true;
}

// Fills the part of results that the later steps build on, so it comes first once the callbacks
// are done. baseDistance goes back to CustomCull, which passes it on to the shadow data.
void Camera::StartCullResults(const CameraCullingRequest& request, CullResults& results, float& baseDistance)
{
    const CameraCullingServices& services = GetCameraCullingServices();
    // Occlusion needs the module and the scene's static occlusion data; the
    // cull gets its own visibility buffer for it.
    IOcclusion* occlusion = GetOcclusionModule();
    RendererScene* scene = GetRendererScene();
    // The order of the tests matters: the scene is checked for null before its occlusion data is
    // asked for.
    results.useOcclusion = (request.cullFlags & CameraCullingRequest::kUseOcclusion) != 0 && occlusion != nullptr &&
                           scene != nullptr && scene->GetOcclusionData() != nullptr;
    // A buffer already held by results is used again instead of creating another.
    if (results.useOcclusion && results.occlusionData == nullptr)
        results.occlusionData = occlusion->CreateVisibilityBuffer(scene->GetOcclusionData());
    // Covers a failed creation: from here on a set useOcclusion means that there is a buffer to
    // write to.
    if (results.occlusionData == nullptr)
        results.useOcclusion = false;
    baseDistance = 0.0f;
    CalculateCullingParametersAndBase(results.parameters, baseDistance);
    results.occlusionOverride = request.occlusionOverride;
    results.occlusionOverrideData = request.occlusionOverrideData;
    results.cullShadowCasters = (request.cullFlags & CameraCullingRequest::kCullShadowCasters) != 0;
    results.stereo = (request.cullFlags & CameraCullingRequest::kStereoBothEyes) != 0;
    results.lightmapModeOne = services.lightmapMode != nullptr && services.lightmapMode() == 1;
    results.renderingPath = GetRenderingPath();
}

// The request's replacement shader, else the camera's own.
void Camera::ChooseReplacementShader(const CameraCullingRequest& request, CullResults& results)
{
    // Shader and tag are taken as a pair from one source, so a request's shader never meets the
    // camera's tag. With neither source the fields in results are left as they are.
    if (request.replacementShader != nullptr)
    {
        results.replacementShader = request.replacementShader;
        results.replacementTag = request.replacementTag;
    }
    else if (Shader* own = m_ReplacementShader)
    {
        results.replacementShader = own;
        results.replacementTag = GetShaderTagID(m_ReplacementTag.c_str());
    }
}

// On any refusal it returns without touching results.isValid, so the caller has to check that flag
// before using the results.
void Camera::CustomCull(const CameraCullingRequest& request, CullResults& results)
{
    using namespace CameraCulling_cpp;
    // The flag stays set until RunCulling returns, so callbacks raised from there cannot start a
    // second cull of this camera while its results are being filled.
    if (m_IsCulling)
    {
        ErrorString("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    // Validity comes before RunPreCull, so a camera that cannot render triggers no callbacks.
    TellWhetherValidToRender();
    if (!IsValidToRender() || !RunPreCull(request))
        return;

    m_IsCulling = true;
    float baseDistance = 0.0f;
    StartCullResults(request, results, baseDistance);
    GatherCullingLists(*this, results);
    // The occlusion queries write the static list's output, so they start
    // once the lists and their index buffers are gathered.
    if (results.useOcclusion)
        if (RendererScene* scene = GetRendererScene())
            scene->ScheduleOcclusionJobs(results.occlusionFence, results.sceneInput, results.visible);
    PrepareLODSelection(*this, results);
    ChooseReplacementShader(request, results);
    if (results.cullShadowCasters)
        PrepareShadowCasterCulling(*this, results, baseDistance);
    RunCulling(results);
    // Set only once RunCulling has waited for the occlusion, scene, light and gathering fences, so
    // a valid result has no job still writing to it.
    results.isValid = true;
    m_IsCulling = false;
}

// Schedules the culling jobs, waits for them in the order their results are needed, and tells
// listeners what is visible. The scene stays locked from scheduling until casters and gathering
// are done.
void Camera::RunCulling(CullResults& results)
{
    RendererScene* scene = GetRendererScene();
    // A failed occlusion query turns occlusion off before the scene jobs
    // decide how to cull the static list.
    SyncJobFence(results.occlusionFence);
    results.useOcclusion = results.sceneInput.useOcclusion;
    // Jobs read the scene's arrays: hold back additions and removals.
    if (scene != nullptr)
    {
        scene->Lock();
        scene->ScheduleCullingJobs(results.sceneCullingFence, results.sceneInput, results.visible);
    }
    // Scheduled while scene jobs may still be running and waited for through gatheringFence
    // further down. That wait must stay ahead of the unlock and of the first use of visibleByType.
    results.ScheduleVisibleNodeGathering();
    if (results.cullShadowCasters)
    {
        if (GetGlobalCallbacks().event52.GetCount() > 0)
            SyncJobFence(results.lightCullingFence);
        results.ScheduleLightCulling();
    }
    // The callbacks below read the visible indices and counts, which are final only when these
    // jobs have ended.
    SyncJobFence(results.sceneCullingFence);
    // The terrain manager's callback reads the culled tree nodes; the other
    // callbacks see the scene's lists only.
    ITerrainManager* terrains = GetTerrainManager();
    // The manager gets raw pointers into results just for the length of the callback. They are
    // withdrawn right after it, so it keeps nothing that could outlive the results.
    if (terrains != nullptr)
        terrains->SetCulledTreeNodes(results.visible.visible[kCullingListTerrain],
                                     results.visible.visibleCount[kCullingListTerrain], results.terrainNodes.data(),
                                     int(results.terrainNodes.size()));
    GetGlobalCallbacks().afterSceneCulling.Invoke(
        results.visible.visible[kCullingListStatic], results.visible.visibleCount[kCullingListStatic],
        results.visible.visible[kCullingListDynamic], results.visible.visibleCount[kCullingListDynamic]);
    if (terrains != nullptr)
        terrains->SetCulledTreeNodes(nullptr, 0, nullptr, 0);
    // The caster culling below receives the whole results, so the light culling that writes into
    // them has to be finished first.
    SyncJobFence(results.lightCullingFence);
    // The casters are found among the scene's arrays, which stay held until
    // the unlock below.
    const CameraCullingServices& services = GetCameraCullingServices();
    // A quality setting of 0, or no service to ask for it, means no casters are searched for, even
    // though light culling has already run.
    if (results.cullShadowCasters && results.shadowCullData != nullptr && services.cullShadowCasters != nullptr &&
        services.qualityShadows != nullptr && services.qualityShadows() != 0)
        services.cullShadowCasters(results);
    SyncJobFence(results.gatheringFence);
    if (scene != nullptr)
        scene->Unlock();
    // Sent after the unlock, so that objects can add or remove renderers in response. The renderer
    // update that follows takes in such changes before the visibility callbacks go out.
    results.SendWillRenderObject();
    if (GetCameraCullingServices().updateAllRenderers != nullptr)
        GetCameraCullingServices().updateAllRenderers();
    for (int type = 0; type < kCullingRendererTypeCount; ++type)
    {
        const dynamic_array<BaseRenderer*>& visible = results.visibleByType[type];
        // Listeners are not told about a type with nothing visible, so they cannot count on one
        // call per camera.
        if (visible.empty())
            continue;
        const Matrix4x4f& view = GetWorldToCameraMatrix();
        // The array and the view matrix are passed by address and belong to results and the
        // camera; a listener that needs them later must copy them.
        GetVisibleRendererCallbacks(type).Invoke(visible.data(), int(visible.size()), this, &view);
    }
}
