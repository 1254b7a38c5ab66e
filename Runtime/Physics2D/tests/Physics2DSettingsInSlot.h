#pragma once

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "tests/support/ObjectWorld.h"

// The 2D settings manager in its slot with its defaults, as a loaded project
// has it; tests of any module that links the 2D physics module use it.
inline Physics2DSettings* StartPhysics2DSettings()
{
    Physics2DSettings* settings = CreateObject<Physics2DSettings>();
    SetManagerPtrInContext(kPhysics2DSettings, settings);
    settings->Reset();
    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return settings;
}

inline void StopPhysics2DSettings(Physics2DSettings*& settings)
{
    SetManagerPtrInContext(kPhysics2DSettings, nullptr);
    Object::Delete(settings);
    settings = nullptr;
}
