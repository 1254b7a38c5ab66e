#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/modules/IOcclusion.h"
#include "Runtime/core/object/Object.h"

namespace test_support
{
// An occlusion module that records what the engine asks of it, registered
// through the engine's module slot while alive (the earlier module comes
// back afterwards). Its occlusion data is the double itself, resolved from
// one settings manager; the static renderers are the given ids; the visible
// static indices and the dynamic nodes it hides are set by the test; one job
// index can be made to fail its query. Queries run on job workers, so every
// record is taken under a lock.
class RecordingOcclusionModule : public IOcclusion
{
public:
    struct Buffer
    {
        std::set<int> visible;
    };
    struct ShadowData
    {
        int lightType;
        std::vector<float> casterBounds;
        bool boundsSet = false;
        bool destroyed = false;
    };

    RecordingOcclusionModule() : m_Previous(GetOcclusionModule()) { SetOcclusionModule(this); }
    ~RecordingOcclusionModule() override
    {
        SetOcclusionModule(m_Previous);
        ForgetShadowData();
    }
    RecordingOcclusionModule(const RecordingOcclusionModule&) = delete;
    RecordingOcclusionModule& operator=(const RecordingOcclusionModule&) = delete;

    // What the test sets. The data's static table is staticRendererIDs;
    // without blocks every scene's block is the whole table, filled from it.
    // A block keyed by a scene identifier is filled with the ids given for
    // the settings asking (sceneIDs), further settings resolving to the same
    // data.
    const void* settings = nullptr;
    std::vector<int> staticRendererIDs;
    std::map<std::array<int, 4>, std::pair<int, int>> blocks;
    std::map<const void*, std::vector<int>> sceneIDs;
    std::set<int> visibleStatic;
    // Renderers of the non-static lists the occlusion hides (the rest are
    // culled by the cull's frustum, as a real module would).
    std::set<const BaseRenderer*> hiddenDynamic;
    int failingJob = -1;

    // What the module saw.
    std::vector<std::pair<int, bool>> portalCalls;
    std::vector<std::pair<int, int>> queries; // (job index, job count)
    int merges = 0;
    int liveStates = 0;
    int liveBuffers = 0;
    int cullNodeCalls = 0;
    std::vector<ShadowData*> shadowData;
    int liveShadowData = 0;

    // What the module saw of the table's fills: (settings, count).
    std::vector<std::pair<const void*, int>> fills;

    const void* ResolveOcclusionData(const void* candidate) override
    {
        return candidate != nullptr && (candidate == settings || sceneIDs.count(candidate) != 0) ? this : nullptr;
    }
    bool FindSceneBlock(const void* data, const int (&identifier)[4], int& firstIndex, int& count) override
    {
        if (data != this)
            return false;
        if (blocks.empty())
        {
            firstIndex = 0;
            count = int(staticRendererIDs.size());
            return true;
        }
        const auto found = blocks.find({identifier[0], identifier[1], identifier[2], identifier[3]});
        if (found == blocks.end())
            return false;
        firstIndex = found->second.first;
        count = found->second.second;
        return true;
    }
    void FillStaticRendererIDs(const void* from, const void*, int* ids, int count) override
    {
        fills.emplace_back(from, count);
        const auto own = sceneIDs.find(from);
        const std::vector<int>& source = own != sceneIDs.end() ? own->second : staticRendererIDs;
        for (int i = 0; i < count && i < int(source.size()); ++i)
            ids[i] = source[size_t(i)];
    }
    int GetStaticRendererCount(const void* data) override { return data == this ? int(staticRendererIDs.size()) : 0; }
    void* CreateVisibilityState(const void*) override
    {
        ++liveStates;
        return &m_State;
    }
    void DestroyVisibilityState(void*) override { --liveStates; }
    void SetPortalOpen(void* state, int portalIndex, bool open) override
    {
        if (state == &m_State)
            portalCalls.emplace_back(portalIndex, open);
    }

    void* CreateVisibilityBuffer(const void*) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++liveBuffers;
        return new Buffer;
    }
    void DestroyVisibilityBuffer(void* buffer) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        --liveBuffers;
        delete static_cast<Buffer*>(buffer);
    }
    // Job j of n finds the visible static indices i with i % n == j.
    bool QueryVisibility(void* state, const SceneCullingInput&, void* buffer, int jobIndex, int jobCount) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        queries.emplace_back(jobIndex, jobCount);
        if (state != &m_State || jobIndex == failingJob)
            return false;
        for (int i : visibleStatic)
            if (i % jobCount == jobIndex)
                static_cast<Buffer*>(buffer)->visible.insert(i);
        return true;
    }
    int MergeVisibilityBuffers(void* target, void* const* others, int otherCount, int* out, int staticCount) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++merges;
        Buffer& merged = *static_cast<Buffer*>(target);
        for (int j = 0; j < otherCount; ++j)
            merged.visible.insert(static_cast<Buffer*>(others[j])->visible.begin(),
                                  static_cast<Buffer*>(others[j])->visible.end());
        int count = 0;
        for (int i : merged.visible)
            if (i < staticCount)
                out[count++] = i;
        return count;
    }
    const void* GetCullingContext(void* buffer) override { return buffer; }
    int CullNodes(const void*, const SceneCullingInput& input, int list, int* indices, int count) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++cullNodeCalls;
        int kept = 0;
        const CullingNodeList& nodes = input.lists[list];
        for (int k = 0; k < count; ++k)
            if (hiddenDynamic.count(nodes.nodes[indices[k]].renderer) == 0 &&
                (input.planes == nullptr || AABBInPlanes(nodes.bounds[indices[k]], input.planes, input.planeCount)))
                indices[kept++] = indices[k];
        return kept;
    }

    void* CreateShadowData(void*, int lightType) override
    {
        ShadowData* data = new ShadowData{lightType, {}, false, false};
        shadowData.push_back(data);
        ++liveShadowData;
        return data;
    }
    void DestroyShadowData(void* data) override
    {
        // Kept for the test to read; freed with the double.
        --liveShadowData;
        static_cast<ShadowData*>(data)->destroyed = true;
    }
    void SetShadowCasterBounds(void* data, const float* minMax, int boundsCount) override
    {
        ShadowData& shadow = *static_cast<ShadowData*>(data);
        shadow.casterBounds.assign(minMax, minMax + size_t(boundsCount) * 6);
        shadow.boundsSet = true;
    }

    // Frees the shadow records the test read.
    void ForgetShadowData()
    {
        for (ShadowData* data : shadowData)
            delete data;
        shadowData.clear();
    }

private:
    IOcclusion* m_Previous;
    int m_State = 0;
    std::mutex m_Mutex;
};
// A loaded scene of the scene manager (made for the scene's life when there
// is none) whose own occlusion-culling settings are the given object: the
// renderer scene's static rebuild copies the static renderers of each such
// scene into its block.
class OcclusionSettingsScene
{
public:
    explicit OcclusionSettingsScene(const Object& settings, const DazazScene::Identifier& identifier = {})
    {
        if (GetRuntimeSceneManagerPtr() == nullptr)
        {
            CreateRuntimeSceneManager();
            m_MadeManager = true;
        }
        m_Scene = GetRuntimeSceneManager().CreateScene("occlusion");
        m_Scene->SetIdentifier(identifier);
        m_Scene->SetLevelManagerID(kOcclusionCullingSettings - DazazScene::kFirstLevelManagerSlot,
                                   settings.GetInstanceID());
    }
    ~OcclusionSettingsScene()
    {
        GetRuntimeSceneManager().RemoveScene(m_Scene);
        if (m_MadeManager)
            DestroyRuntimeSceneManager();
    }
    OcclusionSettingsScene(const OcclusionSettingsScene&) = delete;
    OcclusionSettingsScene& operator=(const OcclusionSettingsScene&) = delete;

    DazazScene* m_Scene = nullptr;

private:
    bool m_MadeManager = false;
};
} // namespace test_support
