#pragma once

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/TypeTreeConverters.h"

// The engine classes (TerrainData among them) as the fuzzer and its seed
// writer need them.
inline void SetUpTerrainFuzzRegistry()
{
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.BuildTypeIndices();
    RegisterDefaultConverters();
}
