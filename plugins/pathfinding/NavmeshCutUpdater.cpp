/*
 * Polls the navmesh cuts at an interval and has the tile cutter reload the tiles that changed cuts
 * touch. Start creates the cutter from the active recast graph, and Update calls CheckCutsNow when
 * the interval has passed. Destroyed cuts can no longer be polled, so a listener queues their last
 * bounds for the next check. A check reloads the old and new areas inside one batch and only then
 * marks the cuts as updated.
 */
#include "plugins/pathfinding/NavmeshCutUpdater.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/NavmeshCut.h"
#include "plugins/pathfinding/NavmeshTileCutter.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Bounds;

NavmeshCutUpdater::NavmeshCutUpdater()
{
    // Created here so that the list exists before the destroyed listener can add to it.
    pendingReloadBoxes = ro2ded::New<System::Collections::Generic::List<Bounds>>();
}

void NavmeshCutUpdater::OnEnable()
{
    // One delegate is kept for the updater's lifetime, so OnDisable removes exactly what OnEnable
    // added.
    if (destroyedListener == nullptr)
        destroyedListener = NavmeshCutDelegate::Create(this, &NavmeshCutUpdater::OnCutDestroyed);
    NavmeshCut::AddDestroyedListener(destroyedListener);
}

void NavmeshCutUpdater::OnDisable()
{
    if (destroyedListener != nullptr)
        NavmeshCut::RemoveDestroyedListener(destroyedListener);
}

void NavmeshCutUpdater::Start()
{
    // Updaters loaded with one scene all start in the same frame, before a
    // destroyed one leaves the object list: only an updater that finds
    // another one already started gives way, so one always stays.
    System::ArrayOf<NavmeshCutUpdater*>* all = DazazEngine::Object::FindObjectsOfType<NavmeshCutUpdater>();
    bool another = false;
    if (all != nullptr)
        for (NavmeshCutUpdater* other : *all)
            another = another || (other != nullptr && other != this && other->started);
    if (another)
    {
        GameLog::LogError(
            System::String::New("More than one NavmeshCutUpdater is in the scene; the newer one removes itself"));
        DazazEngine::Object::ObjectDestroy(this);
        return;
    }
    // Set before the graph is looked up, so an updater that finds no graph still counts as the one
    // in charge.
    started = true;
    // A cutter that is already set is kept rather than replaced.
    if (cutter != nullptr)
        return;
    AstarPath* astar = AstarPath::active;
    if (astar == nullptr || astar->data == nullptr || astar->data->recastGraph == nullptr)
    {
        GameLog::LogWarning(System::String::New(
            "The NavmeshCutUpdater found no pathfinding manager with a recast graph; navmesh cuts stay inactive"));
        return;
    }
    cutter = ro2ded::New<NavmeshTileCutter>(astar->data->recastGraph);
    cutter->CaptureGraphTiles();
}

void NavmeshCutUpdater::Update()
{
    // An interval of -1 turns automatic checks off; CheckCutsNow can still be called directly. An
    // interval of 0 checks on each Update.
    if (checkInterval == -1)
        return;
    if (DazazEngine::Time::get_realtimeSinceStartup() - lastCheckTime < checkInterval)
        return;
    if (cutter == nullptr)
        return;
    CheckCutsNow();
}

// Marks changed cuts as handled without reloading any tile. Boxes queued by destroyed cuts are
// left for the next check.
void NavmeshCutUpdater::AcceptPendingChanges()
{
    System::Collections::Generic::List<NavmeshCut*>* cuts = NavmeshCut::GetAll();
    for (int32_t i = 0; i < cuts->get_Count(); i++)
        if (cuts->get_Item(i)->RequiresUpdate())
            cuts->get_Item(i)->NotifyUpdated();
}

void NavmeshCutUpdater::OnCutDestroyed(NavmeshCut* cut)
{
    // Uses the bounds stored at the last update, because that is where the tiles still have the
    // hole, even if the cut has moved since.
    pendingReloadBoxes->Add(ro2ded::NullCheck(cut)->GetLastBounds());
    // Makes the next Update due at once: at time 10 the elapsed time reads 1009.
    lastCheckTime = -999;
}

void NavmeshCutUpdater::CheckCutsNow()
{
    if (cutter == nullptr)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "The NavmeshCutUpdater has no tile cutter to check the cuts with");
    // Stamped before the early return below, so a check that finds nothing also waits out the full
    // interval.
    lastCheckTime = DazazEngine::Time::get_realtimeSinceStartup();
    System::Collections::Generic::List<NavmeshCut*>* cuts = NavmeshCut::GetAll();
    // Queued boxes are reason enough to run; only without them must some cut report a change.
    if (pendingReloadBoxes->get_Count() == 0)
    {
        bool any = false;
        for (int32_t i = 0; i < cuts->get_Count() && !any; i++)
            any = cuts->get_Item(i)->RequiresUpdate();
        if (!any)
            return;
    }
    // False means a batch was already open. Whoever opened it closes it, so this method must not.
    const bool started = cutter->BeginBatch();
    try
    {
        for (int32_t i = 0; i < pendingReloadBoxes->get_Count(); i++)
            cutter->ReloadTilesInBox(pendingReloadBoxes->get_Item(i));
        // Cleared only after all boxes were passed on; if a reload throws, they stay queued for
        // the next check.
        pendingReloadBoxes->Clear();
        for (int32_t i = 0; i < cuts->get_Count(); i++)
        {
            NavmeshCut* cut = cuts->get_Item(i);
            const bool enabled = cut->get_enabled();
            if (!cut->RequiresUpdate())
                continue;
            // The old area must be reloaded to close the hole there, and the new one to cut it. A
            // cut moved from x 0 to 1 over to x 5 to 6 touches both places; a disabled one only
            // the old.
            cutter->ReloadTilesInBox(cut->GetLastBounds());
            if (enabled)
                cutter->ReloadTilesInBox(cut->GetBounds());
        }
        // Runs as a separate pass after the reloads. If one of them throws, no cut has been marked
        // yet, so the next check finds the same changes again.
        for (int32_t i = 0; i < cuts->get_Count(); i++)
            if (cuts->get_Item(i)->RequiresUpdate())
                cuts->get_Item(i)->NotifyUpdated();
    }
    catch (const ro2ded::ManagedException&)
    {
        // A batch left open would never be closed by a later check (its
        // BeginBatch answers false) and would drop every repeated reload.
        if (started)
            cutter->EndBatch();
        // The caller still sees the failure; the handler only closes the batch.
        throw;
    }
    if (started)
        cutter->EndBatch();
}

void NavmeshCutUpdater::DefineClass(ro2ded::ClassBuilder<NavmeshCutUpdater>& c)
{
    using U = NavmeshCutUpdater;
    // checkInterval is the one field registered without the private flag; the others are the
    // updater's own working state.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NavmeshCutUpdater")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("cutter", &U::cutter, ro2ded::kFieldPrivate)
        .Field("checkInterval", &U::checkInterval)
        .Field("lastCheckTime", &U::lastCheckTime, ro2ded::kFieldPrivate)
        .Field("pendingReloadBoxes", &U::pendingReloadBoxes, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("UseCutter", &U::UseCutter)
        .Method("OnEnable", &U::OnEnable)
        .Method("OnDisable", &U::OnDisable)
        .Method("Start", &U::Start)
        .Method("Update", &U::Update)
        .Method("AcceptPendingChanges", &U::AcceptPendingChanges)
        .Method("OnCutDestroyed", &U::OnCutDestroyed)
        .Method("CheckCutsNow", &U::CheckCutsNow);
}
} // namespace Pathfinding
