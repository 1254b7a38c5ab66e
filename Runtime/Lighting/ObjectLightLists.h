#pragma once

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"

// One light of a node's list: its index in the camera's light list and how
// much it matters to the node.
struct ObjectLightEntry
{
    SInt32 lightIndex;
    float score;
};
static_assert(sizeof(ObjectLightEntry) == 8, "light entries are two words");

// Every node's lights, best first. offsets holds one word per node plus a
// final one: bits 0-30 the node's first entry, bit 31 set when the node got
// an off-screen light. A node's entries run to the next offset.
struct ObjectLightLists
{
    enum : UInt32
    {
        kOffsetMask = 0x7FFFFFFFu,
        kOffScreenBit = 0x80000000u
    };
    ObjectLightLists() : entries(kMemRenderer), offsets(kMemRenderer) {}
    dynamic_array<ObjectLightEntry> entries;
    dynamic_array<UInt32> offsets;

    int GetCount(int node) const { return int((offsets[node + 1] & kOffsetMask) - (offsets[node] & kOffsetMask)); }
    const ObjectLightEntry* GetEntries(int node) const { return entries.data() + (offsets[node] & kOffsetMask); }
};

// Whether a node drawn by a deferred path still needs forward lights for
// its materials (forward flags, transparent queues, missing deferred pass).
typedef bool (*ObjectNeedsForwardLights)(void* userData, const RenderNode& node, int renderingPath);

// Inputs the camera's culling and the device give to the list jobs.
struct ObjectLightListInputs
{
    // Paths 0 and 1 list every node; 2 and 3 only the forward-drawn ones.
    int renderingPath = 0;
    int maxSimultaneousRenderTargets = 8;
    ObjectNeedsForwardLights needsForward = nullptr;
    void* needsForwardData = nullptr;
};

// Appends the scored entry of light lightIndex for an object at centre.
void AddObjectLight(const CameraLightRecord* lights, const Vector3f& objectCentre, int lightIndex,
                    dynamic_array<ObjectLightEntry>& list);
bool SpotLightMissesObject(const CameraLightRecord& light, UInt32 layerMask, bool isLightmapped,
                           const RenderNode& node);

// Starts the list jobs; returns at once, the lists are ready when the fence
// completes. Nodes, lights and output must outlive the fence. Nothing runs
// (and the output is left empty) without nodes or lights.
void ScheduleObjectLightLists(JobFence& fence, const ObjectLightListInputs& inputs, const RenderNode* nodes,
                              int nodeCount, const CameraLightList& lights, ObjectLightLists& out);
