#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Object.h"

struct SpawnPool;
namespace System
{
struct String;
}

// Walks a spawn pool's instances in use by index at every step, so changes
// made during the walk are seen.
struct SpawnedInstanceEnumerator : System::Object
{
    SpawnPool* pool = nullptr;
    int32_t index = -1;

    bool MoveNextImpl();
    // The instance at the current index; null before the first step or past
    // the end.
    System::Object* get_CurrentImpl();
    void ResetImpl() { index = -1; }

    static System::Collections::IEnumerator* Over(SpawnPool* pool);
    static void DefineClass(ro2ded::ClassBuilder<SpawnedInstanceEnumerator>& c);
};

// Walks (name, value) pairs of a dictionary by name, as boxed key-value
// pairs, over a copy taken when the walk began.
struct NamedEntryEnumerator : System::Object
{
    System::ArrayOf<System::Object*>* pairs = nullptr;
    int32_t index = -1;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl();
    void ResetImpl() { index = -1; }

    template <typename V>
    static System::Collections::IEnumerator* Over(System::Collections::Generic::Dictionary<System::String*, V>* map)
    {
        auto* walk = ro2ded::New<NamedEntryEnumerator>();
        walk->pairs = System::ArrayOf<System::Object*>::New(map->get_Count());
        int32_t at = 0;
        for (System::Collections::Generic::KeyValuePair<System::String*, V> pair : *map)
            walk->pairs->Data()[at++] = ro2ded::Box(pair);
        return reinterpret_cast<System::Collections::IEnumerator*>(walk);
    }
    static void DefineClass(ro2ded::ClassBuilder<NamedEntryEnumerator>& c);
};
