/*
 * Solves realtime lighting on the CPU as one flat colour per system and probe set. Callers queue
 * changes as closures, and MultithreadCpuUpdateManager::Update runs them before it solves, so the
 * lists hold still while worker threads walk them. The solve takes the environment's mean colour
 * times the output scale. A system tints that by its mean albedo and hands it to its current
 * SolutionSpace, which encodes one texel and fills its textures with it; a probe set writes it
 * straight into the caller's buffer. Adding a system or probe set takes effect at once, while
 * removal waits for the next Update.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gi/EnlightenKit.h"

namespace Enlighten
{
namespace
{
// RGBM with range 5, as the host decodes realtime lightmaps.
void EncodeRGBM(const float colour[3], uint8_t out[4])
{
    const float range = 5.0f;
    // The 1e-6 floor keeps the later division away from zero: black gets m = 1/255, so its alpha
    // is 1.
    float m = std::max(std::max(colour[0], colour[1]), std::max(colour[2], 1e-6f)) / range;
    // Rounding m up, not to nearest, keeps colour / (m * range) at or below 1 for colours within
    // the range. For (2.5, 1, 0), m is 0.5, rises to 128/255, and the texel is (254, 102, 0, 128).
    // Above 5, m stays at 1 and the bright channels clip one by one.
    m = std::min(1.0f, std::ceil(m * 255.0f) / 255.0f);
    for (int c = 0; c < 3; ++c)
        out[c] = uint8_t(std::clamp(colour[c] / (m * range), 0.0f, 1.0f) * 255.0f + 0.5f);
    out[3] = uint8_t(m * 255.0f + 0.5f);
}

// The shared-exponent float format: 9 bits of mantissa a channel, 5 of
// exponent (bias 15).
void EncodeRGB9E5(const float colour[3], uint8_t out[4])
{
    // 65408 is 511 * 2^7, the largest value the format holds, so the biased exponent ends at 31 at
    // most and fits its 5 bits.
    const float maxValue = 65408.0f;
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::clamp(std::isfinite(colour[i]) ? colour[i] : 0.0f, 0.0f, maxValue);
    const float largest = std::max(c[0], std::max(c[1], c[2]));
    // The brightest channel picks the exponent shared by all three. For 1.0, log2 is 0, the stored
    // exponent 16 and the scale 2^-8, which gives a mantissa of 256.
    int exponent = largest > 0 ? std::max(-16, int(std::floor(std::log2(largest)))) + 16 : 0;
    float scale = std::ldexp(1.0f, exponent - 15 - 9);
    // Rounding can carry the mantissa to 512, one more than 9 bits hold. 1.999 gives 511.7, which
    // rounds to 512, so the exponent goes from 16 to 17 and the mantissa becomes 256.
    if (int(std::floor(largest / scale + 0.5f)) == 512)
    {
        ++exponent;
        scale *= 2.0f;
    }
    // The exponent takes the top 5 bits; red sits in the lowest 9, then green, then blue.
    uint32_t word = uint32_t(exponent) << 27;
    for (int i = 0; i < 3; ++i)
        word |= uint32_t(std::min(511.0f, std::floor(c[i] / scale + 0.5f))) << (9 * i);
    memcpy(out, &word, 4);
}
} // namespace

// --- Solution spaces and systems -------------------------------------------

SolutionSpace::SolutionSpace(const RadSystemCore& core, IGpuTexture* irradiance, IGpuTexture* directionality,
                             int32_t format)
    : m_Textures{irradiance, directionality}, m_Format(format), m_Width(std::max(0, core.GetOutputWidth())),
      m_Height(std::max(0, core.GetOutputHeight()))
{
}

// The space holds a reference on each texture it was given and drops it here; either texture may
// be null.
SolutionSpace::~SolutionSpace()
{
    for (IGpuTexture*& texture : m_Textures)
    {
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
}

// Only stores the colour; the textures change when CommitOutputs runs. A second result before that
// replaces the first.
void SolutionSpace::SetResult(const float colour[3])
{
    memcpy(m_Result, colour, sizeof(m_Result));
    m_PendingOutput = true;
}

// Index 0 is irradiance and index 1 directionality. A missing texture, missing pixels, a short row
// pitch or a wrong format skips that output without keeping the result pending, since waiting is
// set only for a busy texture. When one output waits, the next commit goes through both again, so
// the other may be written twice with the same colour.
void SolutionSpace::CommitOutputs()
{
    static const float kNeutralDirection[3] = {0.5f, 0.5f, 0.5f};
    // An output whose texture is still uploading an earlier result waits, and
    // the result stays pending for the next commit; one whose texture holds
    // another format is never written.
    bool waiting = false;
    for (int index = 0; index < 2; ++index)
    {
        IGpuTextureUpdater* updater = m_Textures[index] != nullptr ? m_Textures[index]->GetUpdater() : nullptr;
        uint8_t* pixels = updater != nullptr ? static_cast<uint8_t*>(updater->GetPixelData()) : nullptr;
        if (pixels == nullptr || updater->GetRowPitch() < m_Width * 4)
            continue;
        const bool rgb9e5 = index == 0 && m_Format == kOutputFormatRGB9E5;
        if (!updater->HasFormat(rgb9e5 ? kUpdaterFormatRGB9E5 : kUpdaterFormatRGBM))
            continue;
        if (!updater->IsReadyForUpdate() || updater->GetPendingUploads() > 0)
        {
            waiting = true;
            continue;
        }
        // The result is the same across the whole output, so one texel is encoded once and copied
        // to each pixel.
        uint8_t texel[4];
        if (index == 1)
        {
            // 0.5 encodes as 128 in each channel, the middle of the byte range, so no direction is
            // favoured.
            for (int c = 0; c < 3; ++c)
                texel[c] = uint8_t(kNeutralDirection[c] * 255.0f + 0.5f);
            texel[3] = 255;
        }
        else if (rgb9e5)
            EncodeRGB9E5(m_Result, texel);
        else
            EncodeRGBM(m_Result, texel);
        updater->OnBeginUpdate();
        updater->OnBeginCommit();
        for (int32_t y = 0; y < m_Height; ++y)
        {
            // Rows are stepped by the updater's pitch in bytes, which may be wider than m_Width *
            // 4; the padding is left untouched.
            uint8_t* row = pixels + size_t(y) * size_t(updater->GetRowPitch());
            for (int32_t x = 0; x < m_Width; ++x)
                memcpy(row + x * 4, texel, 4);
        }
        updater->OnEndCommit();
        updater->OnEndUpdate();
        m_OutputValid[index] = true;
    }
    // Cleared only when no output had to wait.
    m_PendingOutput = waiting;
}

// Reads the workspace, so it must not be null; AllocateSystem turns null away first.
BaseSystem::BaseSystem(const InputWorkspace* workspace, const void* visibilityData) : m_Id(workspace->GetGuid()) {}

BaseSystem::~BaseSystem() {}

// Copies the pointers, not the spaces, so the caller's array may go afterwards. A negative count
// gives an empty list.
void BaseSystem::SetSolutionSpaces(SolutionSpace* const* spaces, int32_t count)
{
    m_Spaces.assign(spaces, spaces + std::max(0, count));
}

void BaseSystem::CommitOutput()
{
    if (SolutionSpace* space = GetCurrentSolutionSpace(); space != nullptr && space->HasPendingOutput())
        space->CommitOutputs();
}

// The colour is multiplied per channel by the mean albedo: 0.8 on an albedo of 0.5 gives 0.4. The
// result is kept in m_Lighting even when the system has no solution space. Nothing reaches a
// texture until CommitOutput, and the requests made by Refresh are cleared here.
void BaseSystem::Solve(const float colour[3])
{
    float albedo[4];
    GetBufferMeanColour(m_Albedo.albedo, albedo);
    float result[3];
    for (int c = 0; c < 3; ++c)
        result[c] = colour[c] * albedo[c];
    memcpy(m_Lighting, result, sizeof(result));
    m_Lighting[3] = 1.0f;
    m_LightingComplete = true;
    if (SolutionSpace* space = GetCurrentSolutionSpace())
        space->SetResult(result);
    m_FullUpdateRequested = false;
    m_PendingUpdates = 0;
}

BaseProbeSet::BaseProbeSet(const RadProbeSetCore& core, const void* positions, int32_t coefficients, void* output,
                           size_t outputSize)
    : m_Id(core.GetGuid()), m_Output(static_cast<float*>(output)), m_ProbeCount(size_t(core.GetProbeCount())),
      m_Coefficients(coefficients)
{
    (void)positions;
    (void)outputSize;
}

void BaseProbeSet::Solve(const float colour[3])
{
    for (size_t probe = 0; m_Output != nullptr && probe < m_ProbeCount; ++probe)
    {
        // A record holds all coefficients of red, then of green, then of blue. With 4 coefficients
        // it is 12 floats long and the colour lands at 0, 4 and 8; the other coefficients are not
        // touched.
        float* record = m_Output + probe * size_t(m_Coefficients) * 3;
        for (int c = 0; c < 3; ++c)
            record[c * m_Coefficients] = colour[c];
    }
    ++m_UpdateCounter;
}

// --- Update managers -------------------------------------------------------

BaseUpdateManager::~BaseUpdateManager() {}

// Returns null for a missing core or an unknown format, and then takes no hold of the textures.
SolutionSpace* BaseUpdateManager::AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* irradiance,
                                                              IGpuTexture* directionality, int32_t format)
{
    if (core == nullptr || (format != kOutputFormatRGB9E5 && format != kOutputFormatRGBM))
        return nullptr;
    return Geo::GeoNew<SolutionSpace>("SolutionSpace", *core, irradiance, directionality, format);
}

// Deleting the space also releases its textures. The list is cleared afterwards so that the system
// keeps no pointer to freed memory.
void BaseUpdateManager::ReleaseSystemSolutionSpaces(BaseSystem* system)
{
    if (system == nullptr)
        return;
    if (SolutionSpace* space = system->GetCurrentSolutionSpace())
        Geo::GeoDelete(space);
    system->ClearSolutionSpaces();
}

void CpuUpdateManager::Update() {}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : m_Properties(properties)
{
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Start();
}

// Deletes the object itself, so it must come from GeoNew and must not be used after this call.
void MultithreadCpuUpdateManager::Release()
{
    Geo::GeoDelete(this);
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    // Queued commands are dropped without running, follow-ups included. Systems and probe sets
    // still listed belong to the manager and are freed here, so a dropped removal leaks nothing.
    m_Commands.clear();
    for (BaseSystem* system : m_Systems)
    {
        ReleaseSystemSolutionSpaces(system);
        DestroySystem(system);
    }
    for (BaseProbeSet* probeSet : m_ProbeSets)
        Geo::GeoDelete(probeSet);
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
}

// The list has no lock of its own, so commands should be queued from the thread that calls Update,
// or with outside synchronisation.
void MultithreadCpuUpdateManager::Enqueue(std::function<void()> command)
{
    m_Commands.push_back(std::move(command));
}

void MultithreadCpuUpdateManager::FlushCommands()
{
    // A command may queue another; those run in the same flush.
    for (size_t i = 0; i < m_Commands.size(); ++i)
    {
        // Moved out before the call because a command that queues another may make the vector
        // reallocate, which would pull the running function from under itself.
        std::function<void()> command = std::move(m_Commands[i]);
        command();
    }
    m_Commands.clear();
}

// The environment mean and the output scale are the only inputs.
void MultithreadCpuUpdateManager::CurrentColour(float colour[3]) const
{
    for (int c = 0; c < 3; ++c)
        colour[c] = m_EnvironmentMean[c] * m_Solver.m_IndirectOutputScale;
}

// May run on a worker thread, and so may the texture writes made by CommitOutput.
void MultithreadCpuUpdateManager::SolveSystem(BaseSystem& system)
{
    float colour[3];
    CurrentColour(colour);
    system.Solve(colour);
    system.CommitOutput();
}

bool MultithreadCpuUpdateManager::WorkerStep(void* context, int32_t argument)
{
    (void)argument;
    MultithreadCpuUpdateManager* manager = static_cast<MultithreadCpuUpdateManager*>(context);
    // The atomic counter hands each index to one caller, so no system is solved twice in a step.
    // With 3 systems, the calls that get 0 and 1 return true, the one that gets 2 solves the last
    // and returns false, and later calls do no work.
    const size_t index = manager->m_NextSystem.fetch_add(1);
    if (index < manager->m_Systems.size())
        manager->SolveSystem(*manager->m_Systems[index]);
    return index + 1 < manager->m_Systems.size();
}

void MultithreadCpuUpdateManager::Update()
{
    FlushCommands();
    CpuUpdateManager::Update();
    // Must be reset before any task starts, or the workers would see the indices as used up from
    // the last step.
    m_NextSystem.store(0);
    IThreadGroup* group = m_Properties.m_ThreadGroup;
    const int32_t threads = group != nullptr ? group->GetThreadCount() : 0;
    if (threads > 0 && !m_Systems.empty())
    {
        std::vector<WorkerTask> tasks(static_cast<size_t>(threads));
        std::vector<WorkerTask*> pointers(static_cast<size_t>(threads));
        for (int32_t i = 0; i < threads; ++i)
        {
            tasks[size_t(i)].function = &WorkerStep;
            tasks[size_t(i)].context = this;
            tasks[size_t(i)].argument = i;
            pointers[size_t(i)] = &tasks[size_t(i)];
        }
        // The tasks and pointers live on this stack frame, so RunTasks has to be finished with
        // them before it returns.
        group->RunTasks(pointers.data());
    }
    // Whatever the workers left (none, or no thread group) runs here.
    while (WorkerStep(this, 0))
    {
    }
    float colour[3];
    CurrentColour(colour);
    // Probe sets are solved on the calling thread, after the systems.
    for (BaseProbeSet* probeSet : m_ProbeSets)
        probeSet->Solve(colour);
    ++m_Steps;
}

// The argument is a position in m_Systems, or -1 for all. Another negative value turns into a huge
// size_t and matches nothing.
void MultithreadCpuUpdateManager::Refresh(int32_t which)
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        if (which == -1 || size_t(which) == i)
        {
            m_Systems[i]->RequestFullUpdate();
            m_Systems[i]->SetPendingUpdateCounter(1);
        }
    }
}

BaseSystem* MultithreadCpuUpdateManager::CreateSystem(const InputWorkspace* workspace, const void* visibilityData)
{
    return Geo::GeoNew<CpuSystem>("CpuSystem", workspace, visibilityData);
}

// ~BaseSystem does not free solution spaces, so ReleaseSystemSolutionSpaces has to run first, as
// the destructor and the removal command do.
void MultithreadCpuUpdateManager::DestroySystem(BaseSystem* system)
{
    Geo::GeoDelete(system);
}

BaseSystem* MultithreadCpuUpdateManager::AllocateSystem(const InputWorkspace* workspace, const void* visibilityData)
{
    if (workspace == nullptr)
        return nullptr;
    return CreateSystem(workspace, visibilityData);
}

// Changes the list at once, so it must not run during Update. On 1 the manager owns the system; on
// 0, for null or a GUID already listed, it stays with the caller. A system whose removal is still
// queued counts as listed.
int32_t MultithreadCpuUpdateManager::AddSystem(BaseSystem* system)
{
    if (system == nullptr || FindSystem(system->GetId()) != nullptr)
        return 0;
    m_Systems.push_back(system);
    return 1;
}

BaseSystem* MultithreadCpuUpdateManager::FindSystem(Geo::GeoGuid id) const
{
    for (BaseSystem* system : m_Systems)
        if (system->GetId() == id)
            return system;
    return nullptr;
}

BaseProbeSet* MultithreadCpuUpdateManager::FindProbeSet(Geo::GeoGuid id) const
{
    for (BaseProbeSet* probeSet : m_ProbeSets)
        if (probeSet->GetId() == id)
            return probeSet;
    return nullptr;
}

// Looks the system up when the command runs, so an unknown GUID or a second removal does nothing.
// The object stays alive until that flush.
void MultithreadCpuUpdateManager::EnqueueRemoveSystem(Geo::GeoGuid id)
{
    Enqueue(
        [this, id]
        {
            auto found = std::find_if(m_Systems.begin(), m_Systems.end(),
                                      [id](BaseSystem* system) { return system->GetId() == id; });
            if (found == m_Systems.end())
                return;
            BaseSystem* system = *found;
            m_Systems.erase(found);
            ReleaseSystemSolutionSpaces(system);
            DestroySystem(system);
        });
}

void MultithreadCpuUpdateManager::EnqueueRemoveProbeSet(Geo::GeoGuid id)
{
    Enqueue(
        [this, id]
        {
            auto found = std::find_if(m_ProbeSets.begin(), m_ProbeSets.end(),
                                      [id](BaseProbeSet* probeSet) { return probeSet->GetId() == id; });
            if (found == m_ProbeSets.end())
                return;
            BaseProbeSet* probeSet = *found;
            m_ProbeSets.erase(found);
            Geo::GeoDelete(probeSet);
        });
}

void MultithreadCpuUpdateManager::EnqueueRemoveLight(Geo::GeoGuid id)
{
    Enqueue(
        [this, id]
        {
            m_Lights.erase(std::remove_if(m_Lights.begin(), m_Lights.end(),
                                          [&](const LightRecord& light) { return light.m_Id == id; }),
                           m_Lights.end());
        });
}

BaseProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, const void* positions,
                                                            int32_t coefficients, void* output, size_t outputSize)
{
    if (core == nullptr || output == nullptr || coefficients < 1 || core->GetProbeCount() < 0)
        return nullptr;
    // Three channels of floats per coefficient: 10 probes with 4 coefficients need 480 bytes. The
    // buffer is kept by pointer and written at each step, so it must outlive the probe set.
    const uint64_t needed = uint64_t(core->GetProbeCount()) * uint64_t(coefficients) * 3 * sizeof(float);
    if (needed > outputSize)
        return nullptr;
    return Geo::GeoNew<BaseProbeSet>("BaseProbeSet", *core, positions, coefficients, output, outputSize);
}

int32_t MultithreadCpuUpdateManager::AddProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr || FindProbeSet(probeSet->GetId()) != nullptr)
        return 0;
    m_ProbeSets.push_back(probeSet);
    return 1;
}

// Deletes at once and leaves m_ProbeSets alone, so it suits only a set that is not in the list;
// one that was added goes through EnqueueRemoveProbeSet.
void MultithreadCpuUpdateManager::ReleaseProbeSet(BaseProbeSet* probeSet)
{
    Geo::GeoDelete(probeSet);
}

// The mean is taken now, not in the command, so the caller's texels may go after the call. The
// buffer is read as six square faces of four floats a texel, the fourth ignored; a resolution of 2
// means 24 texels. Missing texels queue black.
void MultithreadCpuUpdateManager::EnqueueEnvironmentUpdate(const EnvironmentUpdate& update)
{
    float mean[3] = {0, 0, 0};
    const int64_t texels = update.m_Resolution > 0 ? int64_t(update.m_Resolution) * update.m_Resolution * 6 : 0;
    if (update.m_Texels != nullptr && texels > 0)
    {
        double sums[3] = {0, 0, 0};
        for (int64_t i = 0; i < texels; ++i)
            for (int c = 0; c < 3; ++c)
                sums[c] += update.m_Texels[i * 4 + c];
        for (int c = 0; c < 3; ++c)
            mean[c] = float(sums[c] / double(texels));
    }
    Enqueue(
        [this, mean0 = mean[0], mean1 = mean[1], mean2 = mean[2]]
        {
            m_EnvironmentMean[0] = mean0;
            m_EnvironmentMean[1] = mean1;
            m_EnvironmentMean[2] = mean2;
        });
}

void MultithreadCpuUpdateManager::EnqueueEnvironmentReset(Geo::GeoGuid)
{
    Enqueue([this] { memset(m_EnvironmentMean, 0, sizeof(m_EnvironmentMean)); });
}

// Runs after the commands queued before it and ahead of that step's solve.
void MultithreadCpuUpdateManager::EnqueueFollowUp(std::function<void()> function)
{
    Enqueue(std::move(function));
}

namespace
{
// The record of a light, added or replacing the one of the same GUID. The
// falloff table is copied: the caller's may go before the command runs.
void StoreLight(std::vector<LightRecord>& lights, const LightRecord& light)
{
    for (LightRecord& known : lights)
        if (known.m_Id == light.m_Id)
        {
            known = light;
            return;
        }
    lights.push_back(light);
}

void CopyFalloff(LightRecord& record, const LightFalloffTable* falloff)
{
    if (falloff == nullptr)
        return;
    record.m_Falloff = *falloff;
    record.m_HasFalloff = true;
}
} // namespace

// The pointer leads into m_Lights, so a later flush that adds or removes a light can invalidate
// it.
const LightRecord* MultithreadCpuUpdateManager::FindLight(Geo::GeoGuid id) const
{
    for (const LightRecord& light : m_Lights)
        if (light.m_Id == id)
            return &light;
    return nullptr;
}

// The light is flattened into a record held by value, so the closure does not depend on the
// caller's command or falloff table.
void MultithreadCpuUpdateManager::EnqueueCommand(const UpdateLightCommandGeneric<Spotlight>& command)
{
    LightRecord record;
    static_cast<LightBase&>(record) = command.m_Light;
    record.m_Range = command.m_Light.m_Range;
    record.m_Angle = command.m_Light.m_Angle;
    record.m_ConeAngle = command.m_Light.m_ConeAngle;
    CopyFalloff(record, command.m_Light.m_Falloff);
    Enqueue([this, record] { StoreLight(m_Lights, record); });
}

void MultithreadCpuUpdateManager::EnqueueCommand(const UpdateLightCommandGeneric<PointLight>& command)
{
    LightRecord record;
    static_cast<LightBase&>(record) = command.m_Light;
    record.m_Range = command.m_Light.m_Range;
    CopyFalloff(record, command.m_Light.m_Falloff);
    Enqueue([this, record] { StoreLight(m_Lights, record); });
}

void MultithreadCpuUpdateManager::EnqueueCommand(const UpdateLightCommandGeneric<DirectionalLight>& command)
{
    LightRecord record;
    static_cast<LightBase&>(record) = command.m_Light;
    Enqueue([this, record] { StoreLight(m_Lights, record); });
}

// The target is found by GUID when the command runs; if it was removed in the meantime, the value
// is dropped.
void MultithreadCpuUpdateManager::EnqueueCommand(const SetParameterCommand<BaseSystem, SystemAlbedoData>& command)
{
    Enqueue(
        [this, command]
        {
            if (BaseSystem* system = FindSystem(command.m_Target))
                system->SetAlbedoData(command.m_Value);
        });
}

void MultithreadCpuUpdateManager::EnqueueCommand(const SetParameterCommand<BaseSystem, Geo::GeoGuid>& command)
{
    Enqueue(
        [this, command]
        {
            if (BaseSystem* system = FindSystem(command.m_Target))
                system->SetEnvironmentId(command.m_Value);
        });
}

void MultithreadCpuUpdateManager::EnqueueCommand(const SetParameterCommand<BaseProbeSet, Geo::GeoGuid>& command)
{
    Enqueue(
        [this, command]
        {
            if (BaseProbeSet* probeSet = FindProbeSet(command.m_Target))
                probeSet->SetEnvironmentId(command.m_Value);
        });
}

// The destination must stay valid until the next flush. The copy happens before that step's solve,
// so it sees lighting from an earlier one, and takes at most four floats.
void MultithreadCpuUpdateManager::EnqueueCommand(
    const WorkerFunctionParameterCommand<CopyInputLightingBufferInfo>& command)
{
    Enqueue(
        [this, command]
        {
            BaseSystem* system = FindSystem(command.m_Info.system);
            const float* lighting = system != nullptr ? system->GetLightingBuffer() : nullptr;
            if (lighting != nullptr && command.m_Info.destination != nullptr)
                memcpy(command.m_Info.destination, lighting, std::min(command.m_Info.size, sizeof(float) * 4));
        });
}
} // namespace Enlighten
