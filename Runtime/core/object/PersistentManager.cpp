#include "Runtime/core/object/PersistentManager.h"

#include "Runtime/core/strings/CoreString.h"

namespace
{
PersistentManager* gPersistentManager = nullptr;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

void SetPersistentManager(PersistentManager* manager)
{
    gPersistentManager = manager;
}

core::string PersistentManager::GetStoredPath(InstanceID)
{
    return core::string();
}

core::string PersistentManager::GetReadingPath()
{
    return core::string();
}

void PersistentManager::ReportReferenceOfAnotherClass(InstanceID, const TypeRecord*, const TypeRecord*) {}
