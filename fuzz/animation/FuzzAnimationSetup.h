#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/TypeTreeConverters.h"

// The engine classes (the clip among them) as the clip fuzzer and the seed
// writer need them, with the clip's renamed fields and curve names.
inline void SetUpAnimationFuzzRegistry()
{
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.BuildTypeIndices();
    RegisterDefaultConverters();
    AnimationClip::InitializeClass();
}
