#pragma once

#include <unistd.h>

#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

// The class the serialized-file fuzzer reads every object into: numbers, an
// aligned bool, a string and arrays.
class FuzzFileAsset : public NamedObject
{
    REGISTER_CLASS(FuzzFileAsset, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    FuzzFileAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    SInt32 m_Count = 0;
    bool m_Flag = false;
    core::string m_Text;
    dynamic_array<float> m_Values = dynamic_array<float>(kMemTempAlloc);
    std::vector<core::string> m_Tags;
    SInt64 m_Big = 0;
};

template <class TransferFunction> void FuzzFileAsset::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Count);
    TRANSFER(m_Flag);
    transfer.Align();
    TRANSFER(m_Text);
    TRANSFER(m_Values);
    TRANSFER(m_Tags);
    TRANSFER(m_Big);
}

const SInt32 kFuzzFileAssetClassID = 9901;

inline void SetUpFuzzRegistry()
{
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.RegisterClass(MakeClassDescriptor<FuzzFileAsset>(kFuzzFileAssetClassID, kClassFlagNone));
    registry.BuildTypeIndices();
    RegisterDefaultConverters();
}
