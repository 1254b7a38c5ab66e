#pragma once

#include <cstdint>

#include "game/Utilities/SceneObjectHelpers.h"
#include "managed/engine/Component.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/Type.h"

// Generic picks over engine objects for the game's scripts: the marked entry
// of an array, and the components of a type on an object's direct children.
struct GameObjectUtil : System::Object
{
    // The first live entry whose name holds the scene marker; without one
    // the first entry, whatever its state; null for no entries.
    template <typename T> static T* PickMarked(System::ArrayOf<T*>* items)
    {
        if (items == nullptr || items->get_Length() == 0)
            return nullptr;
        for (T* item : *items)
            if (SceneObjectHelpers::NameContainsMarker(item))
                return item;
        return items->Data()[0];
    }

    // The T of each direct child that has one, in child order; null (not an
    // empty list) for a missing or destroyed transform or one without
    // children.
    template <typename T> static System::Collections::Generic::List<T*>* GetChildComponents(DazazEngine::Transform* t)
    {
        if (!DazazEngine::Object::ObjectToBool(t))
            return nullptr;
        const int32_t count = t->get_childCount();
        if (count <= 0)
            return nullptr;
        auto* found = ro2ded::New<System::Collections::Generic::List<T*>>();
        for (int32_t i = 0; i < count; ++i)
        {
            T* c = ro2ded::As<T>(t->GetChild(i)->ComponentGetComponent(System::Type::Of<T>()));
            if (DazazEngine::Object::ObjectNotEqual(c, nullptr))
                found->Add(c);
        }
        return found;
    }
    template <typename T> static System::Collections::Generic::List<T*>* GetChildComponents(DazazEngine::GameObject* go)
    {
        if (!DazazEngine::Object::ObjectToBool(go))
            return nullptr;
        return GetChildComponents<T>(go->get_transform());
    }

    static void DefineClass(ro2ded::ClassBuilder<GameObjectUtil>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "GameObjectUtil").Abstract().Sealed();
    }
};
