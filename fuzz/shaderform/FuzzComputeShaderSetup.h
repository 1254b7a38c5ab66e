#pragma once

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/TypeTreeConverters.h"

// The engine classes and the property-name table as the compute-shader
// fuzzer and its seed writer need them.
inline void SetUpComputeShaderFuzzRegistry()
{
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.BuildTypeIndices();
    RegisterDefaultConverters();
    FastPropertyName::InitializeNameTable();
}
