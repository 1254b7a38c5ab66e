#include "Runtime/core/object/PersistentManager.h"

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
