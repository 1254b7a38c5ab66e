#pragma once

#include <memory>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector3f.h"

class Camera;
class LODGroup;
struct SceneNode;

const int kMaximumLODLevels = 8;
// Group indices share a 32-bit word with other scene-entry flags.
const UInt32 kMaximumLODGroupRecords = 0x10000000u;

// What a camera contributes to level selection.
struct CameraLODParameters
{
    bool orthographic = false;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
};

// The settings of a group that its record is computed from.
struct LODGroupDesc
{
    struct Level
    {
        float screenRelativeHeight;
        float fadeTransitionWidth;
    };
    // 0 none, 1 cross-fade, 2 in-level fade.
    int fadeMode = 0;
    bool animateCrossFading = false;
    int lodCount = 0;
    Level levels[kMaximumLODLevels] = {};
    // The last level draws with a single billboard renderer only.
    bool lastLevelIsSingleBillboard = false;
    // Attached to the warnings about the group.
    int instanceID = 0;
};

// One group's packed record (record 0 is reserved and never a group).
struct LODGroupRecord
{
    Vector3f worldReferencePoint;
    float worldSize;
    float cullThreshold;
    UInt32 lodCount;
    float thresholds[kMaximumLODLevels];
    // 0 no fade; positive: width of the distance fade band; otherwise one
    // of the marker bit patterns below.
    float fadeParams[kMaximumLODLevels];
    LODGroup* group;
    SInt32 forcedMask;
};

// Marker bit patterns kept in a record's fade parameters.
const UInt32 kLODFadeInLevel = 0x80000000u;
const UInt32 kLODFadeAnimated = 0x80000001u;
const UInt32 kLODFadeAnimatedFromPrevious = 0x80000003u;

// One camera's result: per group record an active level mask and a fade.
struct LODDataArrays
{
    const UInt8* masks = nullptr;
    const float* fades = nullptr;
    int count = 0;
};

// Tells a group (and its renderers' scene entries) that its record moved.
typedef void (*LODGroupMovedFunction)(LODGroup* group, int newIndex);

// Keeps a compact record per enabled LOD group and, per camera, the level
// each group shows. Main thread only.
class LODGroupManager
{
public:
    LODGroupManager();
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    // The new record's index; 0 (no record) when the manager is full.
    int AddGroup(LODGroup* group, const LODGroupDesc& desc, const Vector3f& worldReferencePoint, float worldSize);
    // The last record moves into the freed slot.
    void RemoveGroup(int index);
    void UpdateGroupRecord(int index, LODGroup* group, const LODGroupDesc& desc, const Vector3f& worldReferencePoint,
                           float worldSize);
    void SetWorldReferencePoint(int index, const Vector3f& worldReferencePoint);
    // 0 ends forcing.
    void SetForcedMask(int index, int mask);

    void ComputeLODs(const CameraLODParameters& parameters, UInt8* masks, float* fades, float deltaTime) const;
    // Computes the camera's arrays unless they are younger than a
    // millisecond, and returns them.
    LODDataArrays UpdateCamera(const CameraLODParameters& parameters, const Camera* camera, float deltaTime);
    void RemoveCamera(const Camera* camera);
    // Drops the data of cameras idle for longer than the cross-fade duration.
    void ExpireCameras();
    void Clear();
    void Reserve(int count);

    int GetRecordCount() const { return int(m_Records.size()); }
    const LODGroupRecord& GetRecord(int index) const { return m_Records[index]; }
    int GetCameraCount() const { return int(m_Cameras.size()); }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    float GetCrossFadeAnimationDuration() const { return m_CrossFadeAnimationDuration; }
    void SetCrossFadeAnimationDuration(float seconds) { m_CrossFadeAnimationDuration = seconds; }
    int GetProviderNumber() const { return m_ProviderNumber; }
    void SetProviderNumber(int number) { m_ProviderNumber = number; }

    void SetGroupMovedFunction(LODGroupMovedFunction function) { m_GroupMoved = function; }

private:
    struct CameraData
    {
        const Camera* camera;
        double lastComputeTime;
        dynamic_array<UInt8> masks;
        dynamic_array<float> fades;
    };

    CameraData& GetCameraData(const Camera* camera);

    dynamic_array<LODGroupRecord> m_Records;
    std::vector<std::unique_ptr<CameraData>> m_Cameras;
    float m_LODBias;
    int m_MaximumLODLevel;
    float m_CrossFadeAnimationDuration;
    int m_ProviderNumber;
    LODGroupMovedFunction m_GroupMoved;
};

// Picks one group's levels. m and f hold the previous frame's values.
void SelectLOD(const LODGroupRecord& record, int first, UInt32 mask, UInt8& m, float& f, float metric, float step);
// Advances an animated cross-fade; false when it does not apply.
bool StepCrossFade(UInt32 fadeBits, UInt32 mask, UInt32& m, float& f, float step);
// The fade a renderer's node receives for its group's active levels.
float ComputeLODFade(UInt32 rendererMask, UInt32 activeMask, float fade);

// The process's manager (LOD data provider 0); null outside engine
// start-up and shutdown.
LODGroupManager* GetLODGroupManagerPtr();
LODGroupManager& GetLODGroupManager();
void InitializeLODGroupManager();
void CleanupLODGroupManager();

// The managers a camera's culling queries, the process's manager first.
void CollectLODDataProviders(const Camera* camera, std::vector<LODGroupManager*>& providers, bool skipTerrain);

// Culling's LOD step for one camera: computes every provider's arrays
// (indexed by provider number) and expires idle cameras. Returns the number
// of providers written, at most maxProviders.
int PrepareCameraLODData(const CameraLODParameters& parameters, const Camera* camera, float deltaTime,
                         LODDataArrays* arrays, int maxProviders);
// The LOD fade of a visible entry's render node (0 outside any group).
float GetSceneNodeLODFade(const SceneNode& node, const LODDataArrays* arrays, int providerCount);
