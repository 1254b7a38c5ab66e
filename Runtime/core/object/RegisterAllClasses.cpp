#include "Runtime/core/object/RegisterAllClasses.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"

// The classes of this library itself.
REFERENCE_CLASS_REGISTRATION(18); // EditorExtension

namespace
{
const TypeRecord* FindBaseRecord(const char* baseName)
{
    if (strcmp(baseName, "Object") == 0)
        return Object::GetClassTypeRecord();
    int index = FindEngineClassIndex(baseName);
    return index >= 0 ? GetEngineClassRecord(index) : nullptr;
}

// A listed class whose code is not built yet: its table data and nothing else.
TypeRegistrationDescriptor MakeTableDescriptor(int index)
{
    const EngineClassEntry& entry = kEngineClassTable[index];
    TypeRegistrationDescriptor descriptor;
    TypeRecord& image = descriptor.image;
    image.base = FindBaseRecord(entry.baseName);
    image.className = entry.name;
    image.classNamespace = entry.nameSpace;
    image.persistentTypeID = entry.persistentTypeID;
    image.size = 0;
    image.isAbstract = (entry.flags & kClassAbstract) != 0;
    image.isSealed = (entry.flags & kClassSealed) != 0;
    descriptor.record = GetEngineClassRecord(index);
    return descriptor;
}
} // namespace

void RegisterPlainTypes(TypeRegistry& registry)
{
    for (int i = 0; i < kPlainTypeCount; ++i)
        registry.RegisterPlainType(kPlainTypeTable[i].persistentTypeID, &gPlainTypeRecords[i], kPlainTypeTable[i].name,
                                   "");
}

void RegisterAllClasses(TypeRegistry& registry)
{
    RegisterPlainTypes(registry);

    const ClassRegistration* listed[kEngineClassCount] = {};
    dynamic_array<const ClassRegistration*> unlisted(kMemTempAlloc);
    for (const ClassRegistration* r = ClassRegistration::GetFirst(); r != nullptr; r = r->GetNext())
    {
        if (r->GetEngineClassIndex() >= 0)
            listed[r->GetEngineClassIndex()] = r;
        else
            unlisted.push_back(r);
    }

    for (int i = 0; i < kEngineClassCount; ++i)
        registry.RegisterClass(listed[i] != nullptr ? listed[i]->MakeDescriptor() : MakeTableDescriptor(i));

    std::sort(unlisted.begin(), unlisted.end(),
              [](const ClassRegistration* a, const ClassRegistration* b)
              { return a->GetPersistentTypeID() < b->GetPersistentTypeID(); });
    for (size_t i = 0; i < unlisted.size(); ++i)
        registry.RegisterClass(unlisted[i]->MakeDescriptor());
}

void RegisterAllClasses()
{
    if (TypeRegistry* registry = GetTypeRegistry())
        RegisterAllClasses(*registry);
}
