#pragma once

// What script components add to unloading unused assets: with managed
// references included, the engine objects their managed objects (and the
// managed static fields) reach stay loaded; unreferenced scriptable objects
// get their disable calls before they are deleted.
void InstallScriptingGarbageCollectHooks();
void RemoveScriptingGarbageCollectHooks();
