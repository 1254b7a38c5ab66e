#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

namespace DazazEngine
{
// A handle on one sorting layer by its unique id (not its position); the
// value orders the layers. Unknown ids and names are answered by the tag
// manager.
struct SortingLayer
{
    int32_t m_Id = 0;

    int32_t SortingLayerId() const { return m_Id; }
    System::String* SortingLayerName() const;
    int32_t SortingLayerValue() const;
    // One handle per layer, in the project's layer order.
    static System::ArrayOf<SortingLayer>* SortingLayerLayers();

    static int32_t GetLayerValueFromID(int32_t id);
    static int32_t GetLayerValueFromName(System::String* name);
    static int32_t NameToID(System::String* name);
    static System::String* IDToName(int32_t id);
    static bool IsValid(int32_t id);
    static System::ArrayOf<int32_t>* GetSortingLayerIDsInternal();

    static void DefineClass(ro2ded::ClassBuilder<SortingLayer>& c);
};
static_assert(sizeof(SortingLayer) == 4, "one 32-bit id");
} // namespace DazazEngine
