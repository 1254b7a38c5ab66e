#pragma once

#include "Runtime/core/object/Object.h"
#include "Runtime/serialize/ObjectSerialize.h"

// The base of engine-wide settings and services. A manager sits in a slot
// of the ManagerTable and leaves it when it is destroyed. The three base
// classes add no fields: their serialized form is the root node alone.
class GameManager : public Object
{
    REGISTER_CLASS(GameManager, Object);
    DECLARE_OBJECT_SERIALIZE()

public:
    GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~GameManager() override;

    void CleanupBeforeDestroy() override;

    virtual bool IsEnabledManager() const { return true; }
    virtual void ResetNetworkState() {}
    virtual void NetworkUpdate() {}
};

// A process-wide manager, loaded from the global managers file.
class GlobalGameManager : public GameManager
{
    REGISTER_CLASS(GlobalGameManager, GameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    ~GlobalGameManager() override;

    const char* GetName() const override;
};

// A per-scene manager, installed when its scene becomes the active one.
class LevelGameManager : public GameManager
{
    REGISTER_CLASS(LevelGameManager, GameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    ~LevelGameManager() override;

    const char* GetName() const override;
};
