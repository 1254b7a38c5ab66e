#pragma once

#include "Runtime/core/Types.h"

// The identity of an engine object. 0 means none; objects created at run
// time have negative even ids, objects loaded from serialized files positive
// ones.
typedef SInt32 InstanceID;

const InstanceID kInstanceIDNone = 0;

// How Object::CreateByType registers the new object.
enum ObjectCreationMode
{
    // Registered under the object lock.
    kCreateObjectDefault = 0,
    // Not registered: the loader registers it later (loading threads).
    kCreateObjectFromNonMainThread = 1,
    // Registered without taking the object lock: the caller holds it.
    kCreateObjectDefaultNoLock = 2,
};

// The reason passed to Object::AwakeAfterLoad. The loaders use the values
// 1-3; the object model names the ones it passes itself.
enum AwakeFromLoadMode
{
    kDefaultAwakeFromLoad = 0,
    kInstantiateAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8,
    // Animation wrote a property of the object.
    kAnimationAwakeFromLoad = 16,
};
