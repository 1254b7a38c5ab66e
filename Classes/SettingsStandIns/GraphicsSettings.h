#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// Slot 6 and slot 11 of the manager table, without fields yet.
class GraphicsSettings : public GlobalGameManager
{
    REGISTER_CLASS(GraphicsSettings, GlobalGameManager);

public:
    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};

class QualitySettings : public GlobalGameManager
{
    REGISTER_CLASS(QualitySettings, GlobalGameManager);

public:
    QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};
