#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"

class BaseRenderer;
struct Plane;

// The culling record of one renderer in the scene.
struct SceneNode
{
    enum : UInt32
    {
        // Flags word: the renderer's object hears "OnWillRenderObject".
        kWillRenderObject = 1u << 28,
        // Flags word: the removal of the node waits for the scene's unlock.
        kPendingRemoval = 1u << 29,
        // Flags word: a node never drawn (terrain trees of zero size); the
        // same bit, which render-node preparation passes over.
        kDisabled = kPendingRemoval,
        // Flags word: the renderer's LOD group index (0: none).
        kLODGroupIndexMask = 0x0FFFFFFFu,
        // Culling kernels skip a node whose flags word has both top bits set.
        kSkipCullingMask = 3u << 30,
        // Culling word: render-node preparation passes over the node.
        kPassOver = 0x20,
    };

    // Null: an empty static slot.
    BaseRenderer* renderer;
    UInt32 layer;
    // Scratch for the static-section rebuild; -1 otherwise.
    SInt32 targetIndex;
    UInt32 cullingWord;
    UInt32 flags;
    // Bit i: the renderer draws in level i of its LOD group.
    UInt8 lodMask = 0;
    // The LOD data provider that owns the group (0: the process's manager).
    UInt16 lodProvider = 0;
};

// Renderers made for one frame (intermediate renderers), culled like the
// scene's own: a culling record and a world box per renderer, at the same
// index. The list owns its renderers; clearing destroys them.
struct IntermediateRenderers
{
    IntermediateRenderers();
    ~IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(BaseRenderer* renderer);
    // Destroys the renderers from index first on; those before it stay.
    void Clear(int first);
    int GetCount() const { return int(nodes.size()); }

    dynamic_array<SceneNode> nodes;
    dynamic_array<AABB> bounds;
};

// The culling lists, in the order the culling input and output keep them.
enum SceneCullingList
{
    kCullingListStatic = 0,
    kCullingListDynamic = 1,
    kCullingListAuxiliary = 2,
    kCullingListCamera = 3,
    kCullingListTerrain = 4,
    kCullingListCount = 5
};

struct CullingNodeList
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int count = 0;
};

struct LODDataArrays;
struct SceneCullingInput;
// A node test of the camera culling code (layer and flag filter, LOD).
typedef bool (*SceneNodeTest)(const SceneCullingInput& input, const SceneNode& node);
// A user culling pass over a range's surviving indices: returns how many of
// them survive, compacted to the front.
typedef int (*SceneUserCulling)(void* userData, const CullingNodeList& list, int* indices, int count);

// What one cull reads: filled by the camera culling code.
struct SceneCullingInput
{
    CullingNodeList lists[kCullingListCount];
    const Plane* planes = nullptr;
    int planeCount = 0;
    // Null: every node passes.
    SceneNodeTest nodeFilter = nullptr;
    SceneNodeTest lodTest = nullptr;
    SceneUserCulling userCulling = nullptr;
    void* userCullingData = nullptr;
    // Cleared when the occlusion module cannot serve this cull.
    bool useOcclusion = false;
    // The cull's visibility buffer (the occlusion module's) and what the
    // module culls the non-static lists with; null without occlusion.
    void* occlusionBuffer = nullptr;
    const void* occlusionContext = nullptr;
    // The cull asks for one occlusion job (it carries an occlusion override).
    bool singleOcclusionJob = false;
    // The camera's LOD results per provider number, read for the LOD fades.
    const LODDataArrays* lodData = nullptr;
    int lodDataCount = 0;
};

// What one cull writes: per list an index array as long as the list.
struct SceneCullingOutput
{
    int* visible[kCullingListCount] = {};
    int visibleCount[kCullingListCount] = {};
};

// The registry of everything culling considers: every enabled renderer on an
// active game object owns one node, addressed by the scene handle the
// renderer keeps. While callers iterate (locked), additions and removals are
// queued and applied afterwards. Main thread only; culling jobs read the
// arrays while the scene is locked.
class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The node's handle, or -1 when the renderer was queued (locked).
    int AddRenderer(BaseRenderer* renderer);
    // The removed node's renderer; null for a bad handle.
    BaseRenderer* RemoveRenderer(int handle);
    // A deactivated renderer without a handle drops its queued addition.
    void ForgetPendingRenderer(BaseRenderer* renderer);

    void Lock() { ++m_LockCount; }
    void Unlock() { --m_LockCount; }
    bool IsLocked() const { return m_LockCount > 0; }

    void NotifyVisible(const int* staticIndices, int staticCount, const int* dynamicIndices, int dynamicCount);
    void NotifyInvisibleAndApplyPending();
    void ApplyPendingChanges();
    // Before a camera culls: what was queued since lands in the lists, and
    // stale occlusion data is rebuilt.
    void BeginCameraRender();

    void ClearStaticSection();
    void BuildStaticSection();
    void SetPortalOpen(int portalIndex, bool open);
    // Brings the previous-frame transform of every renderer of this type
    // up to date.
    void RefreshRendererType(int rendererType);

    // Culling input.
    SceneNode* GetNodes() { return m_Nodes.data(); }
    AABB* GetBounds() { return m_Bounds.data(); }
    int GetNodeCount() const { return int(m_Nodes.size()); }
    int GetStaticCount() const;
    SceneNode* GetDynamicNodes() { return m_Nodes.data() + GetStaticCount(); }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + GetStaticCount(); }
    int GetDynamicCount() const { return GetNodeCount() - GetStaticCount(); }
    // The renderers every camera draws this frame (culled as the auxiliary
    // list).
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    // The node lists the scene owns (static, dynamic, auxiliary) as culling
    // lists.
    void FillCullingLists(SceneCullingInput& input);

    // The static occlusion data in use; null without it.
    const void* GetOcclusionData() const { return m_OcclusionData; }

    bool NeedsStaticRebuild() const { return m_RebuildStaticSection; }
    void SetNeedsStaticRebuild(bool value) { m_RebuildStaticSection = value; }

    void ScheduleCullingJobs(JobFence& fence, SceneCullingInput& input, SceneCullingOutput& output);
    // Fills the static list's output from the occlusion data, or clears
    // input.useOcclusion when a query fails (the static list is then frustum
    // culled like the others).
    void ScheduleOcclusionJobs(JobFence& fence, SceneCullingInput& input, SceneCullingOutput& output);

private:
    struct PendingAdd
    {
        BaseRenderer* renderer;
        UInt8 addEarly;
    };

    void RemoveUnlocked(int handle);
    void SwapNodes(int a, int b);

    IntermediateRenderers m_IntermediateRenderers;
    dynamic_array<PendingAdd> m_PendingAdds;
    dynamic_array<SInt32> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    // Bit 0 visible this frame, bit 1 visible last frame, bit 2
    // became-visible sent this frame.
    dynamic_array<UInt8> m_Visibility;
    void* m_OcclusionVisibilityState;
    const void* m_OcclusionData;
    SInt32 m_LockCount;
    bool m_RebuildStaticSection;
};

// The scene of the process; null before engine start-up and after shutdown.
RendererScene* GetRendererScene();
// Engine start-up and shutdown (run from the init/cleanup registry).
void InitializeRendererScene();
void CleanupRendererScene();
// The player loop's end-of-frame step of the scene (installed with the
// camera module): clears the one-frame renderers, then applies what was
// queued.
void RendererSceneFrameEndHook();
// The renderer module's step that brings world matrices and bounds up to date
// before cameras read them; null until that module installs it.
typedef void (*RendererSceneUpdateStep)(RendererScene& scene);
void SetRendererSceneUpdateStep(RendererSceneUpdateStep step);
// Runs the installed step on the process's scene (nothing without either).
void RunRendererSceneUpdateStep();
const int kRendererSceneFrameEndSlot = PlayerLoopSlot::RendererSceneFrameEnd;
