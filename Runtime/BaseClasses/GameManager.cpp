/*
 * Gives managers their common end of life and their names: destruction takes a manager out of the
 * ManagerTable, and the global and per-scene kinds report their class name as the object name.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/core/object/TypeRecord.h"

IMPLEMENT_REGISTER_CLASS(GameManager, 9, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(GlobalGameManager, 6, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(LevelGameManager, 3, kClassAbstract);

GameManager::~GameManager() {}

void GameManager::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    ManagerTable& table = GetManagerTable();
    // The manager does not record its slot, so every slot is compared by address. A slot that
    // another manager has taken over in the meantime is left alone.
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (table.managers[slot] == this)
            table.managers[slot] = nullptr;
    }
}

template <class TransferFunction> void GameManager::Transfer(TransferFunction& transfer)
{
    (void)transfer;
}

GlobalGameManager::~GlobalGameManager() {}

const char* GlobalGameManager::GetName() const
{
    return GetTypeRecord()->className;
}

template <class TransferFunction> void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

LevelGameManager::~LevelGameManager() {}

const char* LevelGameManager::GetName() const
{
    return GetTypeRecord()->className;
}

template <class TransferFunction> void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(GameManager)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)
