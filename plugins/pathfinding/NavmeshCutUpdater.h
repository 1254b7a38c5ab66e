#pragma once

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
struct NavmeshCut;
struct NavmeshCutDelegate;
struct NavmeshTileCutter;

// Watches every navmesh cut and, at each check, has the tile cutter reload
// the tiles under the old and new bounds of the cuts that changed, in one
// tile batch. At most one updater is in a scene.
struct NavmeshCutUpdater : DazazEngine::MonoBehaviour
{
    NavmeshTileCutter* cutter = nullptr;
    // Seconds of real time between automatic checks; -1 switches them off.
    float checkInterval = 0;
    float lastCheckTime = -999;
    System::Collections::Generic::List<DazazEngine::Bounds>* pendingReloadBoxes = nullptr;

    NavmeshCutUpdater();

    void UseCutter(NavmeshTileCutter* tileCutter) { cutter = tileCutter; }
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void AcceptPendingChanges();
    void OnCutDestroyed(NavmeshCut* cut);
    void CheckCutsNow();

    static void DefineClass(ro2ded::ClassBuilder<NavmeshCutUpdater>& c);

private:
    NavmeshCutDelegate* destroyedListener = nullptr;
    // Set once Start kept this updater as the scene's one.
    bool started = false;
};
} // namespace Pathfinding
