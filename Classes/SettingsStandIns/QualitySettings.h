#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// Slot 11 of the manager table, without fields yet.
class QualitySettings : public GlobalGameManager
{
    REGISTER_CLASS(QualitySettings, GlobalGameManager);

public:
    QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};
