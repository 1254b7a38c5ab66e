#pragma once

#include "Runtime/SceneManager/LoadOperation.h"

// An asynchronous resource load: the resources listed under one path with
// everything they depend on, loaded sorted by file.
class LoadResourceOperation : public LoadOperation
{
public:
    LoadResourceOperation() { m_KeepListOrder = false; }
};

// What the resource table offers the asynchronous resource load: appends the
// instance id of every resource whose path equals path (every resource when
// path is empty), each followed by the ids of the assets it depends on. The
// resource layer installs it; null finds nothing.
typedef void (*CollectResourceInstanceIDsFunction)(const core::string& path, dynamic_array<InstanceID>& ids);
void SetCollectResourceInstanceIDsFunction(CollectResourceInstanceIDsFunction function);

// Builds the operation for path (already normalised by the caller), lists
// each id at most once, queues it and returns it with the caller's
// reference.
LoadResourceOperation* CreateLoadResourceOperation(const core::string& path);
