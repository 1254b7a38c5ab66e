#pragma once

#include "Runtime/BaseClasses/transform/TransformAccess.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/math/Matrix4x4f.h"

class Renderer;
class RendererScene;

// What one update pass of one renderer type writes into: the scene's bounds
// array and the pass's update index.
struct RendererUpdateJobData
{
    AABB* sceneBounds = nullptr;
    int sceneBoundsCount = 0;
    SInt32 updateIndex = -1;
};

// Refreshes the transform info of the renderers of one type on the given
// transforms (called from jobs over disjoint ranges).
typedef void (*RendererUpdateFunction)(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                       unsigned count);
typedef RendererUpdateJobData* (*RendererUpdateJobDataFactory)(RendererScene* scene, MemoryLabel label);
typedef RendererUpdateJobData* (*RendererUpdateSingleJobDataFactory)(Renderer& renderer, RendererScene* scene);
typedef void (*RendererUpdateJobDataDestructor)(RendererUpdateJobData* data);
typedef void (*RendererPreUpdateCallback)(SInt32 updateIndex);

// The job data every renderer type can use.
RendererUpdateJobData* CreateRendererUpdateJobData(RendererScene* scene, MemoryLabel label);
RendererUpdateJobData* CreateRendererUpdateJobDataForOne(Renderer& renderer, RendererScene* scene);
void DestroyRendererUpdateJobData(RendererUpdateJobData* data);

// Keeps every renderer's world matrix and bounds in step with its transform:
// one transform-change system per renderer type, gathered once per frame in
// jobs.
class RendererTransformUpdater
{
public:
    static constexpr int kTypeCount = 10;

    RendererTransformUpdater();

    void RegisterType(int type, RendererUpdateFunction update, RendererUpdateJobDataFactory batchFactory,
                      RendererUpdateSingleJobDataFactory singleFactory, RendererUpdateJobDataDestructor destructor);
    void SetPreUpdateCallback(int type, RendererPreUpdateCallback callback);

    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);
    void MarkTransformChanged(Renderer& renderer);
    bool IsUpToDate(Renderer& renderer) const;
    void UpdateRenderer(Renderer& renderer, RendererScene* scene);
    void RunPreUpdateCallbacks(RendererScene* scene);
    void UpdateAll(RendererScene* scene);

    SInt32 GetSystem(int type) const { return IsValidType(type) ? m_Entries[type].system : -1; }
    UInt32 GetCombinedSystemMask() const { return m_CombinedSystemMask; }
    // Once per frame while a camera asks for motion vectors.
    void AdvanceUpdateIndex() { ++m_UpdateIndex; }

    // Writes the transform info of one renderer from its node's world
    // matrix: the previous-frame rule, the world bounds (centre M*c, extents
    // |M|*e) and the bounds slot in the scene.
    static void WriteTransformInfo(Renderer& renderer, const Matrix4x4f& world, UInt32 transformType,
                                   const RendererUpdateJobData& data);

private:
    struct Entry
    {
        SInt32 system = -1;
        RendererPreUpdateCallback preUpdate = nullptr;
        RendererUpdateFunction update = nullptr;
        RendererUpdateJobDataFactory batchFactory = nullptr;
        RendererUpdateSingleJobDataFactory singleFactory = nullptr;
        RendererUpdateJobDataDestructor destructor = nullptr;
        bool ownsSystem = false;
    };
    static bool IsValidType(int type) { return type >= 0 && type < kTypeCount; }
    static void BatchCallback(void* userData, unsigned jobIndex, const TransformAccess* items, unsigned count);

    Entry m_Entries[kTypeCount];
    UInt32 m_CombinedSystemMask = 0;
    SInt32 m_LastMotionRefreshIndex = 0;
    SInt32 m_UpdateIndex = 0;
};

// The process's updater: made on first use, freed by the Renderer class's
// clean-up (its systems die with the transform dispatch).
RendererTransformUpdater& GetRendererTransformUpdater();
RendererTransformUpdater* GetRendererTransformUpdaterPtr();
void DestroyRendererTransformUpdater();

// The renderer-transform step of the frame: advances the update index when a
// camera wants motion vectors, runs the pre-update callbacks, then updates
// every changed renderer.
void UpdateRendererTransforms(RendererScene& scene);
// Updates the renderers changed since within a frame (cameras refresh what
// scripts moved while they cull); no index advance, no pre-update callbacks.
void RefreshRendererTransforms();
