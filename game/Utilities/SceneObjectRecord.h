#pragma once

#include <cstdint>

#include "game/Utilities/VisibilityQuadTree.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// A baked lightmap assignment of one renderer, found by its object's name.
struct LightmapRecord : System::Object
{
    int32_t lightmapIndex = 0;
    // x and y scale, then x and y offset.
    DazazEngine::Vector4 scaleOffset{};
    System::String* rendererName = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<LightmapRecord>& c);
};

// One object of a streamed scene as the scripts describe it; the visibility
// tree indexes it by its bounds. Records are equal only to themselves.
struct SceneObjectRecord : System::Object
{
    using LightmapList = System::Collections::Generic::List<LightmapRecord*>;

    int32_t id = 0;
    System::String* name = nullptr;
    System::String* secondName = nullptr;
    DazazEngine::Vector3 position{};
    DazazEngine::Quaternion rotation{};
    DazazEngine::Vector3 scale{};
    DazazEngine::Bounds bounds{};
    LightmapList* lightmaps = ro2ded::New<LightmapList>();
    // Scripts fill the list through the list binding.
    System::Object* GetLightmaps() { return lightmaps; }
    int32_t layerMask = 1;
    int32_t freeValue = 0;

    DazazEngine::Bounds GetBoundsImpl() { return bounds; }
    int32_t GetFreeValueImpl() { return freeValue; }
    void SetFreeValueImpl(int32_t value) { freeValue = value; }
    int32_t GetLayerMaskImpl() { return layerMask; }
    int32_t GetIdImpl() { return id; }
    int32_t GetHashCodeImpl() { return id; }

    static void DefineClass(ro2ded::ClassBuilder<SceneObjectRecord>& c);
};

// A streamed scene: its name and its objects, indexed by id.
struct SceneObjectList : System::Object
{
    System::String* name = nullptr;
    System::ArrayOf<SceneObjectRecord*>* objects = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<SceneObjectList>& c);
};
