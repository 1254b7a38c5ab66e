#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Object.h"

// What a virtual list knows of one item object: the object, its item type,
// its measured bounds and the data index it shows.
struct ListItemRecord : System::Object
{
    DazazEngine::GameObject* mGameObject = nullptr;
    int32_t itemType = 0;
    DazazEngine::Bounds bounds{};
    int32_t dataIndex = 0;

    ListItemRecord() = default;
    ListItemRecord(DazazEngine::GameObject* go, int32_t type) : mGameObject(go), itemType(type) {}
    void Construct(DazazEngine::GameObject* go, int32_t type)
    {
        mGameObject = go;
        itemType = type;
    }

    DazazEngine::GameObject* get_gameObject() { return mGameObject; }
    void set_gameObject(DazazEngine::GameObject* value) { mGameObject = value; }

    static void DefineClass(ro2ded::ClassBuilder<ListItemRecord>& c);
};
