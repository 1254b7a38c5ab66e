#pragma once

// Frees every loaded asset and every object made at run time that nothing
// live refers to: a mark-and-sweep over the InstanceIDMap. Components (and
// with them their game objects and scenes), global managers, objects flagged
// to stay loaded and whatever the collection-roots callbacks mark are the
// roots; references are followed through each object's reference transfer.
// Unmarked objects go to the batch deletion; an asset deleted here is loaded
// again from its file when it is next asked for.
void GarbageCollectSharedAssets(bool includeManagedReferences);

class Object;
class GarbageCollectorMarker;

// What the scripting layer adds to a collection, installed while scripts can
// run: with managed references included, the engine objects that managed
// objects reach stay loaded.
struct ScriptingGarbageCollectHooks
{
    // Begins the managed liveness calculation: every engine object it reaches
    // from now on is marked with the marker. Null when no managed runtime runs.
    void* (*begin)(GarbageCollectorMarker& marker, int maxObjectsPerReport, void (*onWorldStop)(),
                   void (*onWorldStart)());
    void (*walkStatics)(void* liveness);
    // A script component's references: its script asset and whatever its
    // managed objects reach.
    void (*scanScriptComponent)(Object& behaviour, void* liveness, GarbageCollectorMarker& marker);
    void (*end)(void* liveness);
    // Runs for each unreferenced script component before it is deleted.
    void (*beforeUnload)(Object& behaviour);
};

// Null removes them.
void SetScriptingGarbageCollectHooks(const ScriptingGarbageCollectHooks* hooks);
