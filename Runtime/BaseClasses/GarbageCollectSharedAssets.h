#pragma once

// Frees every loaded asset and every object made at run time that nothing
// live refers to: a mark-and-sweep over the InstanceIDMap. Components (and
// with them their game objects and scenes), global managers, objects flagged
// to stay loaded and whatever the collection-roots callbacks mark are the
// roots; references are followed through each object's reference transfer.
// Unmarked objects go to the batch deletion; an asset deleted here is loaded
// again from its file when it is next asked for.
void GarbageCollectSharedAssets(bool includeManagedReferences);
