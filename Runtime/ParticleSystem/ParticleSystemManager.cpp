/*
 * Drives particle simulation once per frame from two player loop hooks that share one manager
 * instance. Update flags sub-emitters, prepares the listed systems, divides the collision
 * raycasts, then walks each root's sub-emitter tree and schedules one job per system, a child's
 * job depending on its parent's. Finish completes those jobs and unlists systems that are empty
 * and no longer emitting. A system stores its own slot in the manager's list, so adding and
 * removing must go through Add and Remove to keep the two in step.
 */
#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include <algorithm>
#include <ctime>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/core/object/InstanceIDMap.h"

namespace particle_manager_detail
{
ParticleSystemManager* gManager = nullptr;
ParticlesModule* gModule = nullptr;
const char* const kHookOwner = "particles";

void UpdateHook()
{
    if (gManager != nullptr)
        gManager->Update();
}

void FinishHook()
{
    if (gManager != nullptr)
        gManager->Finish();
}

// Runs both halves of a frame back to back, so the jobs scheduled by the first are already
// completed when the callback returns.
void SceneLoadCompleted()
{
    UpdateHook();
    FinishHook();
}

// One scheduled simulation: the update's tables and its inputs; the job
// frees it.
struct UpdateJob
{
    ParticleSystemUpdateContext context;
    SInt64 raycastBudget;
    float deltaTime;
};

// Step works on the context copied into the job, so the job must stay allocated until Step
// returns. The label here has to match the one ScheduleTree allocates with.
void RunUpdateJob(void* userData)
{
    UpdateJob* job = static_cast<UpdateJob*>(userData);
    job->context.system->Step(job->context, 0, job->raycastBudget, job->deltaTime);
    DeleteWithLabel(job, kMemTempJobAlloc);
}

// One placement of a system in the walk. parentFence points into the parent component and is null
// for the root; system becomes null when a deeper placement replaces this one.
struct TreeEntry
{
    ParticleSystem* system;
    JobFence* parentFence;
    int depth;
};

bool OnPath(const dynamic_array<ParticleSystem*>& path, const ParticleSystem* system)
{
    return std::find(path.begin(), path.end(), system) != path.end();
}

// A system met again on its own sub-emitter path: the link is skipped and
// reported once per system.
void ReportCycle(ParticleSystem& system)
{
    if (system.subEmitterCycleLogged)
        return;
    system.subEmitterCycleLogged = 1;
    ErrorString("A particle system is its own sub-emitter; the sub-emitter link is skipped", system.GetInstanceID());
}

// Calls f for each collected child in module order. The callback is a plain function pointer, so
// callers pass their state through user. Nothing happens when the sub module is off.
void ForEachSubEmitter(ParticleSystem& system, void (*f)(ParticleSystem& child, void* user), void* user)
{
    if (!system.GetModules().sub.GetEnabled())
        return;
    // CollectSubEmitterSystems sorts its result into three lists by kind, which loses the module's
    // order. They serve below only as a membership test: a listed emitter missing from all three
    // was not collected and is passed over.
    dynamic_array<ParticleSystem*> children[3] = {dynamic_array<ParticleSystem*>(kMemTempAlloc),
                                                  dynamic_array<ParticleSystem*>(kMemTempAlloc),
                                                  dynamic_array<ParticleSystem*>(kMemTempAlloc)};
    system.CollectSubEmitterSystems(children, nullptr);
    // Children in the order the module lists them, each once.
    dynamic_array<ParticleSystem*> ordered(kMemTempAlloc);
    for (const SubEmitterData& entry : system.GetModules().sub.subEmitters)
    {
        ParticleSystem* child = entry.emitter.Get();
        if (child == nullptr || OnPath(ordered, child))
            continue;
        for (auto& list : children)
            if (OnPath(list, child))
            {
                ordered.push_back(child);
                break;
            }
    }
    for (ParticleSystem* child : ordered)
        f(*child, user);
}

// Flattens the sub-emitter graph so that a parent's entry precedes its children's. path holds the
// chain from the root to the current system, and finding a child on it means a cycle.
struct TreeBuilder
{
    dynamic_array<TreeEntry>& entries;
    dynamic_array<ParticleSystem*>& path;

    void Append(ParticleSystem& system, JobFence* parentFence, int depth)
    {
        // A system already placed at this depth or deeper had its children
        // placed below it then; walking them again adds only entries that are
        // dropped, and shared children (diamonds) would multiply the walk.
        for (const TreeEntry& entry : entries)
            if (entry.system == &system && entry.depth >= depth)
                return;
        // The deeper placement wins, so the system is scheduled after its deepest parent. Say A
        // lists B and C, and C lists B: B is first placed at depth 1, then again at depth 2 below
        // C. The first entry is blanked and the result is A, null, C, B, with B waiting on C's
        // fence.
        for (TreeEntry& entry : entries)
            if (entry.system == &system && entry.depth < depth)
                entry.system = nullptr;
        entries.push_back(TreeEntry{&system, parentFence, depth});
        path.push_back(&system);
        struct Visit
        {
            TreeBuilder* builder;
            ParticleSystem* parent;
            int depth;
        } visit{this, &system, depth};
        ForEachSubEmitter(
            system,
            [](ParticleSystem& child, void* user)
            {
                Visit& v = *static_cast<Visit*>(user);
                if (OnPath(v.builder->path, &child))
                {
                    ReportCycle(child);
                    return;
                }
                v.builder->Append(child, &v.parent->jobFence, v.depth + 1);
            },
            &visit);
        path.pop_back();
    }
};

// Without quality settings the budget is 0, and systems that share it get no raycasts.
SInt64 RaycastBudgetSetting()
{
    QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? SInt64(quality->GetCurrent().particleRaycastBudget) : 0;
}
} // namespace particle_manager_detail

using namespace particle_manager_detail;

ParticleSystemManager* GetParticleSystemManager()
{
    return gManager;
}

void CreateParticleSystemManager()
{
    if (gManager != nullptr)
        return;
    gManager = RequireAllocation(NewWithLabel<ParticleSystemManager>(kMemParticles), "the ParticleSystemManager");
    SetPlayerLoopHook(kParticleUpdateHookSlot, &UpdateHook, kHookOwner);
    SetPlayerLoopHook(kParticleFinishHookSlot, &FinishHook, kHookOwner);
    // Unregistering first keeps a single registration if the callback is already present.
    GetGlobalCallbacks().sceneLoadCompleted.Unregister(&SceneLoadCompleted);
    GetGlobalCallbacks().sceneLoadCompleted.Register(&SceneLoadCompleted);
}

void DestroyParticleSystemManager()
{
    // The slot is cleared only while it still holds this hook, so a hook installed by other code
    // stays in place.
    if (GetPlayerLoopHooks().slots[kParticleUpdateHookSlot] == &UpdateHook)
        SetPlayerLoopHook(kParticleUpdateHookSlot, nullptr, kHookOwner);
    if (GetPlayerLoopHooks().slots[kParticleFinishHookSlot] == &FinishHook)
        SetPlayerLoopHook(kParticleFinishHookSlot, nullptr, kHookOwner);
    GetGlobalCallbacks().sceneLoadCompleted.Unregister(&SceneLoadCompleted);
    if (gManager != nullptr)
    {
        // Add ignores a system whose index is 0 or more, so stale indices would keep these systems
        // out of a manager created later.
        for (ParticleSystem* system : gManager->systems)
            system->managerIndex = -1;
        DeleteWithLabel(gManager, kMemParticles);
    }
    gManager = nullptr;
}

ParticleSystemManager::ParticleSystemManager() : systems(kMemDynamicArray), windZones(kMemParticles)
{
    systems.reserve(32);
    random.Seed(UInt32(std::time(nullptr)));
}

void ParticleSystemManager::Add(ParticleSystem& system)
{
    if (system.managerIndex >= 0)
        return;
    system.managerIndex = SInt32(systems.size());
    systems.push_back(&system);
}

// Constant-time removal that moves the last system into the freed slot, so list order is not
// preserved. A system that is not listed, or whose index does not match its slot, is left alone.
void ParticleSystemManager::Remove(ParticleSystem& system)
{
    const SInt32 index = system.managerIndex;
    if (index < 0 || size_t(index) >= systems.size() || systems[size_t(index)] != &system)
        return;
    ParticleSystem* last = systems.back();
    systems[size_t(index)] = last;
    last->managerIndex = index;
    // Must follow the write to last: when the removed system is itself the last one, both lines
    // touch the same index and -1 has to win.
    system.managerIndex = -1;
    systems.pop_back();
}

// Completes the renderer's outstanding work on particle geometry before Update schedules new
// simulation jobs. Without an active device the fence value is dropped without waiting.
void ParticleSystemManager::WaitRendererFences()
{
    for (int i = 0; i < 2; ++i)
    {
        if (geometryFence[i] != 0)
        {
            if (IsGfxDeviceActive())
                GetGfxDevice().WaitOnCPUFence(geometryFence[i]);
            geometryFence[i] = 0;
        }
        SyncJobFence(geometryJobFence[i]);
    }
}

void ParticleSystemManager::SyncAll()
{
    for (size_t i = 0; i < systems.size(); ++i)
        systems[i]->SyncJobs(false);
}

// Flags everything below system as a sub-emitter, turning off its own emission and its culling.
// path must come in holding the ancestors, and is restored on return.
void ParticleSystemManager::MarkSubEmitters(ParticleSystem& system, dynamic_array<ParticleSystem*>& path)
{
    path.push_back(&system);
    struct Visit
    {
        ParticleSystemManager* manager;
        dynamic_array<ParticleSystem*>* path;
    } visit{this, &path};
    ForEachSubEmitter(
        system,
        [](ParticleSystem& child, void* user)
        {
            Visit& v = *static_cast<Visit*>(user);
            if (OnPath(*v.path, &child))
            {
                ReportCycle(child);
                return;
            }
            ParticleSystemState& state = child.GetState();
            state.stopEmitting = 1;
            state.preventCulling = 1;
            const bool seen = state.isSubEmitter != 0;
            state.isSubEmitter = 1;
            // Followed once per update: listed systems come out the same as
            // by their own turn, and a wiring back onto the path is caught.
            if (!seen)
                v.manager->MarkSubEmitters(child, *v.path);
        },
        &visit);
    path.pop_back();
}

// Splits budget in two passes: an equal share capped by each demand, then the remainder handed out
// in list order. With budget 100 and demands 10, 80 and 50, the share is 33 and the first pass
// gives 10, 33, 33. The 24 left over go to the second system, for a final 10, 57, 33.
void ParticleSystemManager::ShareRaycastBudget(SInt64 budget, const SInt64* wanted, SInt64* result, size_t count)
{
    if (count == 0)
        return;
    SInt64 share = budget / SInt64(count);
    // A negative budget counts as 0. A budget smaller than count also gives share 0, so the second
    // pass then serves the earliest systems first.
    if (share < 1)
        share = 0;
    for (size_t i = 0; i < count; ++i)
    {
        result[i] = std::min(share, wanted[i]);
        budget = std::max<SInt64>(budget - result[i], 0);
    }
    for (size_t i = 0; i < count; ++i)
    {
        const SInt64 more = std::min(wanted[i] - result[i], budget);
        result[i] += more;
        budget -= more;
    }
}

void ParticleSystemManager::PaceCollisions()
{
    dynamic_array<ParticleSystem*> budgeted(kMemTempAlloc);
    for (ParticleSystem* system : systems)
    {
        const CollisionModule& collision = system->GetModules().collision;
        if (collision.quality != system->collisionQualitySeen)
        {
            // An interval of 4 lets a system take part in one update out of five: the countdown
            // goes 4, 3, 2, 1, 0, and only at 0 does it collide. A change of quality restarts the
            // countdown.
            system->collisionSkipInterval = collision.quality == 2 ? 4 : 0;
            system->collisionSkipCountdown = system->collisionSkipInterval;
            system->collisionQualitySeen = collision.quality;
        }
        system->raycastBudget = 0;
        const bool takesPart =
            collision.IsWorldCollision() && system->collisionSkipCountdown == 0 && system->IsActive();
        if (takesPart)
        {
            // Quality 0 gets one ray per particle outside the shared budget; the other qualities
            // compete for it.
            if (collision.quality == 0)
                system->raycastBudget = SInt32(system->GetParticleCount());
            else
                budgeted.push_back(system);
        }
        system->collisionSkipCountdown =
            system->collisionSkipCountdown == 0 ? system->collisionSkipInterval : system->collisionSkipCountdown - 1;
    }
    if (budgeted.empty())
        return;
    dynamic_array<SInt64> wanted(kMemTempAlloc), result(kMemTempAlloc);
    wanted.resize_uninitialized(budgeted.size());
    result.resize_uninitialized(budgeted.size());
    for (size_t i = 0; i < budgeted.size(); ++i)
        wanted[i] = SInt64(budgeted[i]->GetParticleCount());
    ShareRaycastBudget(RaycastBudgetSetting(), wanted.data(), result.data(), budgeted.size());
    for (size_t i = 0; i < budgeted.size(); ++i)
        budgeted[i]->raycastBudget = SInt32(result[i]);
}

// Schedules root and the systems below it. Fences that Update must wait on itself are appended to
// waitFences.
void ParticleSystemManager::ScheduleTree(ParticleSystem& root, double now, dynamic_array<JobFence*>& waitFences)
{
    dynamic_array<TreeEntry> entries(kMemTempAlloc);
    dynamic_array<ParticleSystem*> path(kMemTempAlloc);
    TreeBuilder{entries, path}.Append(root, nullptr, 0);
    for (size_t e = 0; e < entries.size(); ++e)
    {
        ParticleSystem* system = entries[e].system;
        if (system == nullptr)
            continue;
        ParticleSystemState& state = system->GetState();
        // Entry 0 is the root, which keeps its own play state. The others are put into play with
        // their own emission off, so that particles spawned by a parent are still simulated. Add
        // may grow the list here because Update is iterating over roots, not systems.
        if (e != 0)
        {
            if (system->IsActive())
            {
                if (state.playState != 1)
                {
                    state.playState = 1;
                    state.stopEmitting = 1;
                }
                Add(*system);
            }
            state.stopEmitting = 1;
            state.stopTime = now;
        }
        UpdateJob* job = NewWithLabel<UpdateJob>(
            kMemTempJobAlloc, UpdateJob{ParticleSystemUpdateContext(system, &system->GetSettings(), &state),
                                        SInt64(system->raycastBudget), deltaTime});
        if (job == nullptr)
            continue;
        system->PrepareModules(job->context);
        SubEmitterTarget* targets = job->context.subEmitterTargets;
        for (size_t t = 0; t < job->context.subEmitterTargetCount; ++t)
        {
            ParticleSystem* child = targets[t].child;
            // The target already has a job in flight, for example from another root's tree, and
            // this system's job may emit into it. That job is completed before this one is
            // scheduled.
            if (child != nullptr && child->jobScheduled)
            {
                ErrorString("Sub-emitters must be children of the system that spawns them", system->GetInstanceID());
                child->jobScheduled = 0;
                SyncJobFence(child->jobFence);
            }
        }
        system->jobScheduled = 1;
        // The fence is copied by value only now, since the parent's earlier entry has scheduled
        // its job by this point.
        const JobFence dependency = entries[e].parentFence != nullptr ? *entries[e].parentFence : JobFence();
        ScheduleJobDepends(system->jobFence, &RunUpdateJob, job, dependency, 0);
        const ParticleSystemModules& modules = system->GetModules();
        // Jobs of systems with triggers or world collision are completed before Update returns;
        // the rest may run on until Finish.
        if (modules.trigger.GetEnabled() || modules.collision.IsWorldCollision())
            waitFences.push_back(&system->jobFence);
    }
}

// Rebuilt on each update, and left empty when no listed system uses external forces. The zones
// form a circular list whose head is a sentinel without a zone.
void ParticleSystemManager::GatherWindZones()
{
    windZones.clear();
    bool wanted = false;
    for (ParticleSystem* system : systems)
        wanted |= system->GetModules().externalForces.GetEnabled();
    if (!wanted)
        return;
    WindZone::ListNodeType& head = GetActiveWindZones();
    for (WindZone::ListNodeType* node = head.next; node != &head; node = node->next)
        windZones.push_back(node->owner);
}

void ParticleSystemManager::Update()
{
    TimeManager* time = GetTimeManager();
    const float frameDelta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // A missing time manager reads as a delta of 0 and leaves here, which is why time can be used
    // unchecked further down.
    if (frameDelta == 0.0f || !IsWorldPlaying())
        return;
    deltaTime = frameDelta;
    // All flags are cleared before any marking, because MarkSubEmitters descends only into
    // children not yet flagged.
    for (ParticleSystem* system : systems)
        system->GetState().isSubEmitter = 0;
    dynamic_array<ParticleSystem*> path(kMemTempAlloc);
    for (size_t i = 0; i < systems.size(); ++i)
        MarkSubEmitters(*systems[i], path);
    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    for (ParticleSystem* system : systems)
    {
        system->PrepareStep();
        if (!system->GetState().isSubEmitter)
            roots.push_back(system);
    }
    GatherWindZones();
    PaceCollisions();
    WaitRendererFences();
    const double now = time->GetCurTime();
    dynamic_array<JobFence*> waitFences(kMemTempAlloc);
    for (ParticleSystem* root : roots)
        ScheduleTree(*root, now, waitFences);
    // Waits from the last scheduled job back, so children come before the parents they depend on.
    // The fences stay set for the later SyncJobs in Finish.
    for (size_t i = waitFences.size(); i-- > 0;)
        SyncJobFenceNoClear(*waitFences[i]);
}

void ParticleSystemManager::Finish()
{
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        system.SyncJobs(false);
        ParticleSystemState& state = system.GetState();
        // Readable only after SyncJobs. Sub-emitters always have stopEmitting set, so an empty one
        // leaves the list here and ScheduleTree lists it again while its parent still runs.
        if (system.GetParticleCount() == 0 && state.stopEmitting)
        {
            state.playState = 0;
            system.GetModules().lights.ReleaseActiveNodes();
            Remove(system);
            // Remove moved the last system into slot i, so i must not advance or that system would
            // be skipped this frame.
            continue;
        }
        ++i;
    }
}

void ParticlesModule::SyncAllSystems()
{
    if (gManager != nullptr)
        gManager->SyncAll();
}

void ParticlesModuleCreate()
{
    if (gModule == nullptr)
        gModule = RequireAllocation(NewWithLabel<ParticlesModule>(kMemParticles), "the ParticlesModule");
    SetParticleSystemModule(gModule);
}

void ParticlesModuleDestroy()
{
    // Clears the global pointer only if it still refers to this module, and does so before the
    // object is freed.
    if (GetParticleSystemModule() == gModule)
        SetParticleSystemModule(nullptr);
    DeleteWithLabel(gModule, kMemParticles);
    gModule = nullptr;
}

namespace particle_manager_detail
{
void ModuleNoOp() {}

void RegisterModule(void*)
{
    ModuleCallbacks* callbacks = GetModuleCallbacks();
    callbacks->unused.Register(&ModuleNoOp);
    callbacks->initialize.Register(&ParticlesModuleCreate);
    callbacks->cleanup.Register(&ParticlesModuleDestroy);
}
const InitCleanupRegistration kModuleRegistration(&RegisterModule, nullptr, 0);
} // namespace particle_manager_detail
