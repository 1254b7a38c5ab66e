/*
 * Declares small managed classes that carry data for the toolkit's list and for scripts, and a
 * formatter that joins a value with a number. The data classes take their main values in the
 * constructor and keep them in open fields. Each class lists its members by name in its
 * DefineClass, so a renamed member needs a matching change there.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

namespace DazazEngine
{
struct GameObject;
}

// One visible row of the toolkit's recycled list.
struct UiListItem : System::Object
{
    DazazEngine::GameObject* Item = nullptr;
    int32_t Slot = 0;
    DazazEngine::Bounds ItemBounds{};
    int32_t DataIndex = 0;

    // Takes only the object and its slot; ItemBounds and DataIndex keep their defaults until they
    // are set.
    UiListItem(DazazEngine::GameObject* item, int32_t slot) : Item(item), Slot(slot) {}

    DazazEngine::GameObject* get_Item() { return Item; }
    void set_Item(DazazEngine::GameObject* v) { Item = v; }
    int32_t get_Slot() { return Slot; }
    void set_Slot(int32_t v) { Slot = v; }
    DazazEngine::Bounds get_ItemBounds() { return ItemBounds; }
    void set_ItemBounds(DazazEngine::Bounds v) { ItemBounds = v; }
    int32_t get_DataIndex() { return DataIndex; }
    void set_DataIndex(int32_t v) { DataIndex = v; }

    static void DefineClass(ro2ded::ClassBuilder<UiListItem>& c);
};

// A label with three numbers.
struct LabelledTriple : System::Object
{
    System::String* Label = nullptr;
    int32_t First = 0;
    int32_t Second = 0;
    int32_t Third = 0;

    LabelledTriple(System::String* label, int32_t first, int32_t second, int32_t third)
        : Label(label), First(first), Second(second), Third(third)
    {
    }

    System::String* ToString();
    // A null other raises NullReferenceException.
    bool Matches(LabelledTriple* other, bool ignoreThird);

    static void DefineClass(ro2ded::ClassBuilder<LabelledTriple>& c);
};

// Writes an object with a number.
struct PairFormatter : System::Object
{
    using Map = System::Collections::Generic::Dictionary<System::String*, System::Object*>;

    static constexpr const char* kFormat = "{0}:{1}";
    // Class-wide; made empty with the class and used by nothing else.
    static Map* SharedMap();

    static System::String* FormatPair(System::Object* value, int32_t number);
    // Forwards to FormatPair, so both give the same text. The separate C++ name keeps the member
    // pointers in DefineClass unambiguous; scripts see this one as FormatPair too.
    static System::String* FormatPairText(System::String* value, int32_t number)
    {
        return FormatPair(reinterpret_cast<System::Object*>(value), number);
    }

    static void DefineClass(ro2ded::ClassBuilder<PairFormatter>& c);
};
