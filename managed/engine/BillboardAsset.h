#pragma once

#include <cstdint>

#include "managed/engine/Material.h"
#include "managed/engine/Object.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
// One billboard: its atlas images, its outline and size, and the material
// that draws it. Every property is an internal call; the list forms check
// for a null list and hand the list itself to the engine.
struct BillboardAsset : Object
{
    BillboardAsset() { BillboardAssetConstruct(); }
    void BillboardAssetConstruct();

    float get_width();
    void set_width(float value);
    float get_height();
    void set_height(float value);
    float get_bottom();
    void set_bottom(float value);
    int32_t get_imageCount();
    int32_t get_vertexCount();
    int32_t get_indexCount();
    Material* get_material();
    void set_material(Material* value);

    System::ArrayOf<Vector4>* GetImageTexCoords();
    void SetImageTexCoords(System::ArrayOf<Vector4>* imageTexCoords);
    System::ArrayOf<Vector2>* GetVertices();
    void SetVertices(System::ArrayOf<Vector2>* vertices);
    System::ArrayOf<uint16_t>* GetIndices();
    void SetIndices(System::ArrayOf<uint16_t>* indices);

    void BillboardAssetGetImageTexCoordsList(System::Collections::Generic::List<Vector4>* imageTexCoords);
    void BillboardAssetSetImageTexCoordsList(System::Collections::Generic::List<Vector4>* imageTexCoords);
    void BillboardAssetGetVerticesList(System::Collections::Generic::List<Vector2>* vertices);
    void BillboardAssetSetVerticesList(System::Collections::Generic::List<Vector2>* vertices);
    void BillboardAssetGetIndicesList(System::Collections::Generic::List<uint16_t>* indices);
    void BillboardAssetSetIndicesList(System::Collections::Generic::List<uint16_t>* indices);

    static void DefineClass(ro2ded::ClassBuilder<BillboardAsset>& c);
};

// Draws one billboard asset.
struct BillboardRenderer : Renderer
{
    BillboardAsset* get_billboard();
    void set_billboard(BillboardAsset* value);

    static void DefineClass(ro2ded::ClassBuilder<BillboardRenderer>& c);
};
} // namespace DazazEngine
