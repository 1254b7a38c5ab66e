#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/gi/GeoKit.h"

// The GI kit as the engine calls it: its precomputed data records and their
// readers, the output-texture and thread-group interfaces the host
// implements, systems with solution spaces, probe sets and the update
// manager. The solver is a stand-in: block contents stay opaque and every
// update writes the neutral result (the environment's mean colour, scaled)
// into each system's output and each probe set's first coefficient.
namespace Enlighten
{
// --- Precomputed data ------------------------------------------------------

// Tag of the data files whose records the kit reads.
constexpr uint32_t kDataFileMagic = 0xAD105174u;
constexpr int32_t kInputWorkspaceVersion = 16;
constexpr int32_t kClusterAlbedoVersion = 12;
constexpr int32_t kRadSystemCoreVersion = 37;
constexpr int32_t kRadProbeSetCoreVersion = 40;

// One data block: its two header words and length bytes (no memory when the
// length is below 1).
struct DataBlock
{
    void* m_Data = nullptr;
    int32_t m_Length = 0;
    uint16_t m_Kind = 0;
    uint16_t m_Platform = 0;
};

struct InputWorkspace
{
    static constexpr int kFixedSize = 16;
    static constexpr int kBlockCount = 4;
    Geo::GeoGuid m_Guid{~0ull, ~0ull};
    DataBlock m_Blocks[kBlockCount];
    Geo::GeoGuid GetGuid() const { return m_Guid; }
};

struct ClusterAlbedoWorkspaceMaterialData
{
    static constexpr int kFixedSize = 16;
    static constexpr int kBlockCount = 2;
    Geo::GeoGuid m_Guid{~0ull, ~0ull};
    DataBlock m_Blocks[kBlockCount];
};

// 48 fixed bytes: the system GUID, then output width and height (int32).
struct RadSystemCore
{
    static constexpr int kFixedSize = 48;
    static constexpr int kBlockCount = 4;
    RadSystemCore();
    uint8_t m_Fixed[kFixedSize];
    DataBlock m_Blocks[kBlockCount];
    Geo::GeoGuid GetGuid() const;
    int32_t GetOutputWidth() const;
    int32_t GetOutputHeight() const;
};

// 192 fixed bytes: the probe-set GUID, then the probe count (int32).
struct alignas(16) RadProbeSetCore
{
    static constexpr int kFixedSize = 192;
    static constexpr int kBlockCount = 5;
    RadProbeSetCore();
    uint8_t m_Fixed[kFixedSize];
    DataBlock m_Blocks[kBlockCount];
    Geo::GeoGuid GetGuid() const;
    int32_t GetProbeCount() const;
};

// Optional-block mask bits.
enum
{
    kBlockBit1 = 1,
    kBlockBit2 = 2,
    kBlockBit4 = 4,
    kBlockBit8 = 8,
    kBlockBit16 = 16,
    kAllBlocks = 0xFFFFFFFFu
};

// Each reader answers the record or null. A wrong tag reports "<reader>
// failed : invalid data format" on the error channel, another version gives
// null without a word, and a record whose stream failed, or whose block
// length is negative or beyond what is left of the stream, reports
// "<reader> failed : corrupt data".
InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t blockMask);
ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream, uint32_t blockMask);
RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t blockMask);
RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t blockMask);

// Reads one block header and its bytes into the block, or, when skip is set,
// moves past them. False for a failed stream or a length below 0 or beyond
// what is left of the stream; the block then holds no memory.
bool ReadDataBlock(Geo::IGeoStream& stream, DataBlock& block, bool skip);
// Frees a block's memory and empties it.
void ReleaseDataBlock(DataBlock& block);

void ReleaseInputWorkspace(InputWorkspace* workspace);
void ReleaseClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* data);
void ReleaseRadSystemCore(RadSystemCore* core);
void ReleaseRadProbeSetCore(RadProbeSetCore* core);

// Byte-order fix-ups per record; mode 0 converts nothing (the data is
// already in this machine's order).
void ConvertEndian(int mode, InputWorkspace& workspace);
void ConvertEndian(int mode, ClusterAlbedoWorkspaceMaterialData& data);
void ConvertEndian(int mode, RadSystemCore& core);
void ConvertEndian(int mode, RadProbeSetCore& core);
void ConvertEndian(int mode, void* visibilityData, size_t length);

// Output width and height of a core, each shifted right by shift.
void GetTextureSize(const RadSystemCore& core, int shift, int32_t& width, int32_t& height);
// The points of an input workspace: the stand-in carries none.
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace& workspace);
bool GetInputWorkspaceDebugPoint(const InputWorkspace& workspace, int32_t index, float* position);
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace& workspace, int32_t index, const void* lightingBuffer,
                                    float* colour);

// --- Host interfaces -------------------------------------------------------

// Writes one solver output into host texture memory.
class IGpuTextureUpdater
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() {}
    virtual void* GetPixelData() const = 0;
    virtual int32_t GetRowPitch() const = 0;
    virtual int32_t GetPendingUploads() const = 0;
    virtual bool IsReadyForUpdate() const = 0;
    virtual void OnBeginUpdate() = 0;
    virtual void OnEndUpdate() = 0;
    virtual void OnBeginCommit() = 0;
    virtual void OnEndCommit() = 0;
    virtual bool HasFormat(int32_t formatCode) const = 0;
};

// Updater format codes.
enum
{
    kUpdaterFormatRGBM = 3,
    kUpdaterFormatRGB9E5 = 11
};

class IGpuTexture
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTexture() {}
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

// The kit's work given to one worker thread: the function answers whether
// work remains; the host calls it until none does or the cancel query says
// stop.
typedef bool (*WorkerFunction)(void* context, int32_t argument);
class ICancelQuery
{
public:
    virtual ~ICancelQuery() {}
    virtual bool IsCancelled() const = 0;
};
struct WorkerTask
{
    WorkerFunction function = nullptr;
    void* context = nullptr;
    const ICancelQuery* cancel = nullptr;
    int32_t argument = 0;
};

// The host's worker threads. RunTasks gives thread i the task i and returns
// when every thread has finished its task.
class IThreadGroup
{
public:
    virtual void Release() = 0;
    virtual ~IThreadGroup() {}
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual int32_t GetThreadCount() const = 0;
    virtual void RunTasks(WorkerTask* const* tasks) = 0;
};

// --- Albedo and emission ---------------------------------------------------

// A texture the host hands in: 4 bytes a texel, rows of pitch bytes.
struct InputTextureRGBA
{
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};

// The stand-in buffers keep the mean colour (r, g, b, a in 0..1).
struct DynamicMaterialWorkspace;
struct AlbedoBuffer;
struct EmissiveBuffer;

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& data);
bool InitialiseMaterialEmissiveAsDynamic(const ClusterAlbedoWorkspaceMaterialData& data, void* lookupWorkspace,
                                         uint64_t materialGuid);
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, void* lookupWorkspace, uint64_t materialGuid,
                               const float colour[3]);
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& data);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData& data, void* memory);
size_t CalcAlbedoBufferSize(const InputWorkspace& workspace);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace& workspace, void* memory);
size_t CalcEmissiveBufferSize(const InputWorkspace& workspace);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace& workspace, void* memory);
bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                       const ClusterAlbedoWorkspaceMaterialData& data, const InputTextureRGBA* textures,
                                       int32_t count, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData& data,
                                         const InputTextureRGBA* textures, int32_t count, EmissiveBuffer* buffer,
                                         float rgbmRange);
bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* workspace, AlbedoBuffer* buffer);
bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* workspace, EmissiveBuffer* buffer);
// The mean colour an albedo or emissive buffer holds (the stand-in's).
void GetBufferMeanColour(const AlbedoBuffer* buffer, float colour[4]);

// --- Lights and commands ---------------------------------------------------

// Light kinds as the kit numbers them.
enum LightKind : int32_t
{
    kLightKindSpot = 0,
    kLightKindPoint = 1,
    kLightKindDirectional = 2
};

// Distance falloff of spot and point lights: 16 samples over the light's
// range, nearest first.
struct LightFalloffTable
{
    float m_Values[16] = {};
};

struct LightBase
{
    int32_t m_Kind = kLightKindPoint;
    Geo::GeoGuid m_Id;
    float m_Colour[3] = {0, 0, 0};
    float m_Position[3] = {0, 0, 0};
    float m_Direction[3] = {0, 0, -1};
    // The light's visibility slot: 0, or -1 for lights that have none
    // (directional).
    int32_t m_VisibilityIndex = 0;
};
struct Spotlight : LightBase
{
    float m_Range = 0;
    // The full opening angle and the narrower cone the kit lights at full
    // strength, both in radians.
    float m_Angle = 0;
    float m_ConeAngle = 0;
    const LightFalloffTable* m_Falloff = nullptr;
};
struct PointLight : LightBase
{
    float m_Range = 0;
    const LightFalloffTable* m_Falloff = nullptr;
};
struct DirectionalLight : LightBase
{
};

// What the update manager holds of one light (the fields of every kind;
// those a kind lacks stay zero).
struct LightRecord : LightBase
{
    float m_Range = 0;
    float m_Angle = 0;
    float m_ConeAngle = 0;
    LightFalloffTable m_Falloff;
    bool m_HasFalloff = false;
};

template <typename Light> struct UpdateLightCommandGeneric
{
    Light m_Light;
};

class BaseSystem;
class BaseProbeSet;
struct SystemAlbedoData
{
    AlbedoBuffer* albedo = nullptr;
    EmissiveBuffer* emissive = nullptr;
    DynamicMaterialWorkspace* materials = nullptr;
    // The host's fourth value of the command (1 on an albedo update); the
    // stand-in keeps it as given.
    int32_t fourth = 0;
};

// Sets one parameter of the object named by GUID.
template <typename Owner, typename Parameter> struct SetParameterCommand
{
    Geo::GeoGuid m_Target;
    Parameter m_Value;
};

// Copies a system's input lighting to host memory.
struct CopyInputLightingBufferInfo
{
    Geo::GeoGuid system;
    void* destination = nullptr;
    size_t size = 0;
};
template <typename Info> struct WorkerFunctionParameterCommand
{
    Info m_Info;
};

// An environment: resolution x resolution x 6 texels of four floats.
struct EnvironmentUpdate
{
    Geo::GeoGuid m_Guid;
    int32_t m_Resolution = 0;
    const float* m_Texels = nullptr;
};

// --- Systems ---------------------------------------------------------------

// Solution-space output formats.
enum
{
    kOutputFormatRGB9E5 = 5,
    kOutputFormatRGBM = 6
};

// A system's solved output, written through the host's textures.
class SolutionSpace
{
public:
    SolutionSpace(const RadSystemCore& core, IGpuTexture* irradiance, IGpuTexture* directionality, int32_t format);
    ~SolutionSpace();
    SolutionSpace(const SolutionSpace&) = delete;
    SolutionSpace& operator=(const SolutionSpace&) = delete;

    bool HasPendingOutput() const { return m_PendingOutput; }
    // Writes the pending result into both textures.
    void CommitOutputs();
    bool IsOutputValid(int index) const { return index >= 0 && index < 2 && m_OutputValid[index]; }

    // The solver's side.
    void SetResult(const float colour[3]);

private:
    IGpuTexture* m_Textures[2];
    int32_t m_Format;
    int32_t m_Width;
    int32_t m_Height;
    float m_Result[3] = {0, 0, 0};
    bool m_PendingOutput = false;
    bool m_OutputValid[2] = {false, false};
};

class BaseSystem
{
public:
    BaseSystem(const InputWorkspace* workspace, const void* visibilityData);
    virtual ~BaseSystem();
    BaseSystem(const BaseSystem&) = delete;
    BaseSystem& operator=(const BaseSystem&) = delete;

    Geo::GeoGuid GetId() const { return m_Id; }

    // The system keeps the array's solution spaces; the first is current.
    void SetSolutionSpaces(SolutionSpace* const* spaces, int32_t count);
    SolutionSpace* GetCurrentSolutionSpace() const { return m_Spaces.empty() ? nullptr : m_Spaces.front(); }
    void RequestFullUpdate() { m_FullUpdateRequested = true; }
    int32_t GetPendingUpdateCounter() const { return m_PendingUpdates; }
    void SetPendingUpdateCounter(int32_t value) { m_PendingUpdates = value; }
    void SetEnvironmentId(Geo::GeoGuid id) { m_Environment = id; }
    const SystemAlbedoData& GetAlbedoData() const { return m_Albedo; }
    void SetAlbedoData(const SystemAlbedoData& data) { m_Albedo = data; }
    // Four floats a point of the input workspace; null before the first
    // update.
    const float* GetLightingBuffer() const { return m_LightingComplete ? m_Lighting : nullptr; }
    bool IsLightingBufferComplete(const float* buffer) const { return buffer != nullptr && m_LightingComplete; }

    // Called by the kit after the system's update, on the thread that ran it.
    virtual void CommitOutput();

    // The solver's side.
    void Solve(const float colour[3]);
    void ClearSolutionSpaces() { m_Spaces.clear(); }

private:
    Geo::GeoGuid m_Id;
    std::vector<SolutionSpace*> m_Spaces;
    Geo::GeoGuid m_Environment;
    SystemAlbedoData m_Albedo;
    float m_Lighting[4] = {0, 0, 0, 1};
    int32_t m_PendingUpdates = 0;
    bool m_FullUpdateRequested = false;
    bool m_LightingComplete = false;
};

class CpuSystem : public BaseSystem
{
public:
    using BaseSystem::BaseSystem;
};

// A probe set writes numCoefficients x 3 floats a probe (red coefficients,
// then green, then blue) into host memory.
class BaseProbeSet
{
public:
    BaseProbeSet(const RadProbeSetCore& core, const void* positions, int32_t coefficients, void* output,
                 size_t outputSize);
    Geo::GeoGuid GetId() const { return m_Id; }
    int32_t GetUpdateCounter() const { return m_UpdateCounter; }
    void SetEnvironmentId(Geo::GeoGuid id) { m_Environment = id; }
    void Solve(const float colour[3]);

private:
    Geo::GeoGuid m_Id;
    Geo::GeoGuid m_Environment;
    float* m_Output;
    size_t m_ProbeCount;
    int32_t m_Coefficients;
    int32_t m_UpdateCounter = 0;
};

// --- Update manager --------------------------------------------------------

// How the manager is made (fields in the kit's order).
struct UpdateManagerProperties
{
    int32_t m_OutputFormat = kOutputFormatRGBM;
    int32_t m_Reserved1 = 0;
    int32_t m_DirectionalOutput = 0;
    int32_t m_Reserved3 = 0;
    IThreadGroup* m_ThreadGroup = nullptr;
    int64_t m_Reserved5 = 0;
    int64_t m_Reserved6 = 0;
};

// The solver's settings, pushed by the host.
struct SolverProperties
{
    int32_t m_Mode = 1;
    float m_IndirectOutputScale = 1.0f;
    float m_BounceScale = 0.9f;
    float m_TemporalCoherenceThreshold = 1.0f;
    float m_Fourth = 0.0625f;
    float m_Fifth = 1.0f;
    int32_t m_Zero = 0;
    uint16_t m_Flags = 0x78;
};

class BaseUpdateManager
{
public:
    virtual ~BaseUpdateManager();
    // A solution space over the host's two textures; null for a missing core
    // or an unknown format.
    SolutionSpace* AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* irradiance,
                                               IGpuTexture* directionality, int32_t format);
    // Frees the system's solution spaces and releases their textures.
    void ReleaseSystemSolutionSpaces(BaseSystem* system);
};

class CpuUpdateManager : public BaseUpdateManager
{
public:
    // One solver step over every system and probe set.
    virtual void Update();
};

class MultithreadCpuUpdateManager : public CpuUpdateManager
{
public:
    MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    virtual void Release();
    ~MultithreadCpuUpdateManager() override;

    // Runs every queued command.
    void FlushCommands();
    void RunPendingCommands() { FlushCommands(); }
    void Update() override;
    bool IsBusy() const { return false; }
    void SetProperties(const SolverProperties& properties) { m_Solver = properties; }
    const SolverProperties& GetProperties() const { return m_Solver; }
    // Marks every system for a full update (-1) or the one of that index.
    void Refresh(int32_t which);

    BaseSystem* AllocateSystem(const InputWorkspace* workspace, const void* visibilityData);
    // 1 when added; 0 for null or a GUID already added.
    int32_t AddSystem(BaseSystem* system);
    void EnqueueRemoveSystem(Geo::GeoGuid id);
    void EnqueueRemoveProbeSet(Geo::GeoGuid id);
    void EnqueueRemoveLight(Geo::GeoGuid id);
    BaseProbeSet* AllocateProbeSet(const RadProbeSetCore* core, const void* positions, int32_t coefficients,
                                   void* output, size_t outputSize);
    int32_t AddProbeSet(BaseProbeSet* probeSet);
    void ReleaseProbeSet(BaseProbeSet* probeSet);
    void EnqueueEnvironmentUpdate(const EnvironmentUpdate& update);
    void EnqueueEnvironmentReset(Geo::GeoGuid id);
    // Queued after an environment update; runs once it is applied.
    void EnqueueFollowUp(std::function<void()> function);

    void EnqueueCommand(const UpdateLightCommandGeneric<Spotlight>& command);
    void EnqueueCommand(const UpdateLightCommandGeneric<PointLight>& command);
    void EnqueueCommand(const UpdateLightCommandGeneric<DirectionalLight>& command);
    void EnqueueCommand(const SetParameterCommand<BaseSystem, SystemAlbedoData>& command);
    void EnqueueCommand(const SetParameterCommand<BaseSystem, Geo::GeoGuid>& command);
    void EnqueueCommand(const SetParameterCommand<BaseProbeSet, Geo::GeoGuid>& command);
    void EnqueueCommand(const WorkerFunctionParameterCommand<CopyInputLightingBufferInfo>& command);

    int32_t GetSystemCount() const { return int32_t(m_Systems.size()); }
    int32_t GetProbeSetCount() const { return int32_t(m_ProbeSets.size()); }
    int32_t GetLightCount() const { return int32_t(m_Lights.size()); }
    // The light's last update, or null.
    const LightRecord* FindLight(Geo::GeoGuid id) const;
    BaseSystem* FindSystem(Geo::GeoGuid id) const;
    BaseProbeSet* FindProbeSet(Geo::GeoGuid id) const;
    uint64_t GetStepCount() const { return m_Steps; }

protected:
    // The factory of AllocateSystem.
    virtual BaseSystem* CreateSystem(const InputWorkspace* workspace, const void* visibilityData);
    virtual void DestroySystem(BaseSystem* system);

private:
    static bool WorkerStep(void* context, int32_t argument);
    void Enqueue(std::function<void()> command);
    void SolveSystem(BaseSystem& system);
    void CurrentColour(float colour[3]) const;

    UpdateManagerProperties m_Properties;
    SolverProperties m_Solver;
    std::vector<BaseSystem*> m_Systems;
    std::vector<BaseProbeSet*> m_ProbeSets;
    std::vector<LightRecord> m_Lights;
    std::vector<std::function<void()>> m_Commands;
    float m_EnvironmentMean[3] = {0, 0, 0};
    uint64_t m_Steps = 0;
    // Next system index a worker takes during a step.
    std::atomic<size_t> m_NextSystem{0};
};
} // namespace Enlighten
