#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
struct Material;
struct Object;
} // namespace DazazEngine

namespace DazazEngine::UI
{
// One cached copy of a base material with its stencil settings.
struct StencilMaterialEntry : System::Object
{
    Material* baseMaterial = nullptr;
    Material* customMaterial = nullptr;
    int32_t referenceCount = 0;
    int32_t stencilId = 0;
    int32_t operation = 0;
    int32_t compareFunction = 8;
    int32_t readMask = 0;
    int32_t writeMask = 0;
    bool useAlphaClip = false;
    int32_t colorMask = 0;

    static void DefineClass(ro2ded::ClassBuilder<StencilMaterialEntry>& c);
};

// Reference-counted stencil copies of UI materials: equal requests share one
// copy, and the copy goes with its last user.
struct StencilMaterialCache : System::Object
{
    typedef System::Collections::Generic::List<StencilMaterialEntry*> EntryList;

    // The property and keyword names the UI shaders carry.
    static constexpr const char* kStencilProperty = "_Stencil";
    static constexpr const char* kStencilOpProperty = "_StencilOp";
    static constexpr const char* kStencilCompProperty = "_StencilComp";
    static constexpr const char* kStencilReadMaskProperty = "_StencilReadMask";
    static constexpr const char* kStencilWriteMaskProperty = "_StencilWriteMask";
    static constexpr const char* kColorMaskProperty = "_ColorMask";
    static constexpr const char* kAlphaClipProperty = "_UseUIAlphaClip";
    static constexpr const char* kAlphaClipKeyword = "DAZAZ_UI_ALPHACLIP";

    static EntryList* s_List;

    static EntryList* Entries();
    static Material* Add(Material* baseMat, int32_t stencilID, int32_t operation, int32_t compareFunction,
                         int32_t colorWriteMask)
    {
        return Add(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255);
    }
    static Material* Add(Material* baseMat, int32_t stencilID, int32_t operation, int32_t compareFunction,
                         int32_t colorWriteMask, int32_t readMask, int32_t writeMask);
    static void Remove(Material* customMat);

    static void DefineClass(ro2ded::ClassBuilder<StencilMaterialCache>& c);
};

// The destroy used across the UI library.
struct Misc : System::Object
{
    // Null or destroyed objects are ignored; the player destroys at the end
    // of the frame.
    static void Destroy(DazazEngine::Object* obj);
    static void DefineClass(ro2ded::ClassBuilder<Misc>& c);
};
} // namespace DazazEngine::UI
