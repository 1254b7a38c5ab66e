/*
 * Connects the script classes for billboards to the engine: each property or geometry method makes
 * one internal call from the table below, with the object as first argument. Geometry can travel
 * in two ways, as an array that is returned or passed in, or through a list that the caller owns.
 * The list methods share one null check that runs before the engine is called, while arrays and
 * materials are passed on unchecked. A renderer only refers to an asset; size, outline and
 * material are set on the asset itself.
 */
#include "managed/engine/BillboardAsset.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace BillboardCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using System::ArrayOf;
using System::Collections::Generic::List;
// Saves repeating the class prefix: ASSET_CALL("get_width()") gives
// "DazazEngine.BillboardAsset::get_width()". It is undefined after the asset entries, as the
// renderer's calls have another prefix.
#define ASSET_CALL(name) "DazazEngine.BillboardAsset::" name
Call<void(BillboardAsset*)> create(ASSET_CALL("Internal_Create(DazazEngine.BillboardAsset)"));
Call<float(BillboardAsset*)> getWidth(ASSET_CALL("get_width()"));
// Width, height and bottom are written through the checked call type with the rule "[finite]";
// their getters and all other entries in this table use the plain type.
ro2ded::CheckedInternalCall<void(BillboardAsset*, float)> setWidth(ASSET_CALL("set_width(System.Single)"), "[finite]");
Call<float(BillboardAsset*)> getHeight(ASSET_CALL("get_height()"));
ro2ded::CheckedInternalCall<void(BillboardAsset*, float)> setHeight(ASSET_CALL("set_height(System.Single)"),
                                                                    "[finite]");
Call<float(BillboardAsset*)> getBottom(ASSET_CALL("get_bottom()"));
ro2ded::CheckedInternalCall<void(BillboardAsset*, float)> setBottom(ASSET_CALL("set_bottom(System.Single)"),
                                                                    "[finite]");
// The three counts have getters only, so a script can read them but not set them.
Call<int32_t(BillboardAsset*)> getImageCount(ASSET_CALL("get_imageCount()"));
Call<int32_t(BillboardAsset*)> getVertexCount(ASSET_CALL("get_vertexCount()"));
Call<int32_t(BillboardAsset*)> getIndexCount(ASSET_CALL("get_indexCount()"));
Call<Material*(BillboardAsset*)> getMaterial(ASSET_CALL("get_material()"));
Call<void(BillboardAsset*, Material*)> setMaterial(ASSET_CALL("set_material(DazazEngine.Material)"));
Call<ArrayOf<Vector4>*(BillboardAsset*)> getImages(ASSET_CALL("GetImageTexCoords()"));
// The text of an array setter names the element type, here Vector4[], so it has to change together
// with the ArrayOf argument.
Call<void(BillboardAsset*, ArrayOf<Vector4>*)> setImages(ASSET_CALL("SetImageTexCoords(DazazEngine.Vector4[])"));
Call<ArrayOf<Vector2>*(BillboardAsset*)> getVertices(ASSET_CALL("GetVertices()"));
Call<void(BillboardAsset*, ArrayOf<Vector2>*)> setVertices(ASSET_CALL("SetVertices(DazazEngine.Vector2[])"));
// Indices are 16 bits wide, so one can name vertices 0 to 65535 at most.
Call<ArrayOf<uint16_t>*(BillboardAsset*)> getIndices(ASSET_CALL("GetIndices()"));
Call<void(BillboardAsset*, ArrayOf<uint16_t>*)> setIndices(ASSET_CALL("SetIndices(System.UInt16[])"));
// The list calls declare their parameter as System.Object, so the signature text says nothing of
// the element type; only the List argument of the template keeps a list of Vector2 from being
// passed where Vector4 is expected. The getters return void, as the result comes back in the
// caller's own list.
Call<void(BillboardAsset*, List<Vector4>*)> getImagesList(ASSET_CALL("GetImageTexCoordsInternal(System.Object)"));
Call<void(BillboardAsset*, List<Vector4>*)> setImagesList(ASSET_CALL("SetImageTexCoordsInternalList(System.Object)"));
Call<void(BillboardAsset*, List<Vector2>*)> getVerticesList(ASSET_CALL("GetVerticesInternal(System.Object)"));
Call<void(BillboardAsset*, List<Vector2>*)> setVerticesList(ASSET_CALL("SetVerticesInternalList(System.Object)"));
Call<void(BillboardAsset*, List<uint16_t>*)> getIndicesList(ASSET_CALL("GetIndicesInternal(System.Object)"));
Call<void(BillboardAsset*, List<uint16_t>*)> setIndicesList(ASSET_CALL("SetIndicesInternalList(System.Object)"));
#undef ASSET_CALL
// Written out in full because these two belong to BillboardRenderer, not to the asset class that
// the macro puts in front.
Call<BillboardAsset*(BillboardRenderer*)> getBillboard("DazazEngine.BillboardRenderer::get_billboard()");
Call<void(BillboardRenderer*, BillboardAsset*)>
    setBillboard("DazazEngine.BillboardRenderer::set_billboard(DazazEngine.BillboardAsset)");

// A null list is refused before the engine sees it.
template <typename T> T* Checked(T* list, const char* name)
{
    // Only null is refused; an empty list goes on to the engine like any other.
    if (list == nullptr)
        ro2ded::RaiseArgumentNullException(name);
    // The same pointer is returned so that the check can wrap an argument in place, with no copy
    // of the list.
    return list;
}
} // namespace BillboardCalls

// Called by the constructor in the header, so the native asset is requested before any property
// can be read or set.
void BillboardAsset::BillboardAssetConstruct()
{
    BillboardCalls::create(this);
}
float BillboardAsset::get_width()
{
    return BillboardCalls::getWidth(this);
}
void BillboardAsset::set_width(float value)
{
    // The value is not tested or clamped here; the rule attached to setWidth in the table is the
    // only condition this side states.
    BillboardCalls::setWidth(this, value);
}
float BillboardAsset::get_height()
{
    return BillboardCalls::getHeight(this);
}
void BillboardAsset::set_height(float value)
{
    BillboardCalls::setHeight(this, value);
}
float BillboardAsset::get_bottom()
{
    return BillboardCalls::getBottom(this);
}
void BillboardAsset::set_bottom(float value)
{
    BillboardCalls::setBottom(this, value);
}
int32_t BillboardAsset::get_imageCount()
{
    return BillboardCalls::getImageCount(this);
}
int32_t BillboardAsset::get_vertexCount()
{
    return BillboardCalls::getVertexCount(this);
}
int32_t BillboardAsset::get_indexCount()
{
    return BillboardCalls::getIndexCount(this);
}
Material* BillboardAsset::get_material()
{
    return BillboardCalls::getMaterial(this);
}
void BillboardAsset::set_material(Material* value)
{
    // A null material is passed on as it is.
    BillboardCalls::setMaterial(this, value);
}
System::ArrayOf<Vector4>* BillboardAsset::GetImageTexCoords()
{
    return BillboardCalls::getImages(this);
}
void BillboardAsset::SetImageTexCoords(System::ArrayOf<Vector4>* imageTexCoords)
{
    // Unlike the list form, this has no null check of its own, so a null array reaches the engine
    // call.
    BillboardCalls::setImages(this, imageTexCoords);
}
System::ArrayOf<Vector2>* BillboardAsset::GetVertices()
{
    return BillboardCalls::getVertices(this);
}
void BillboardAsset::SetVertices(System::ArrayOf<Vector2>* vertices)
{
    BillboardCalls::setVertices(this, vertices);
}
System::ArrayOf<uint16_t>* BillboardAsset::GetIndices()
{
    return BillboardCalls::getIndices(this);
}
void BillboardAsset::SetIndices(System::ArrayOf<uint16_t>* indices)
{
    BillboardCalls::setIndices(this, indices);
}
void BillboardAsset::BillboardAssetGetImageTexCoordsList(System::Collections::Generic::List<Vector4>* imageTexCoords)
{
    // Checked runs while the arguments are evaluated, so a null list raises before the engine call
    // starts. The name given is the managed parameter's, which the exception then reports.
    BillboardCalls::getImagesList(this, BillboardCalls::Checked(imageTexCoords, "imageTexCoords"));
}
void BillboardAsset::BillboardAssetSetImageTexCoordsList(System::Collections::Generic::List<Vector4>* imageTexCoords)
{
    // Uses a different engine entry from the array setter, as the list object itself is handed
    // over rather than an array of its items.
    BillboardCalls::setImagesList(this, BillboardCalls::Checked(imageTexCoords, "imageTexCoords"));
}
void BillboardAsset::BillboardAssetGetVerticesList(System::Collections::Generic::List<Vector2>* vertices)
{
    BillboardCalls::getVerticesList(this, BillboardCalls::Checked(vertices, "vertices"));
}
void BillboardAsset::BillboardAssetSetVerticesList(System::Collections::Generic::List<Vector2>* vertices)
{
    BillboardCalls::setVerticesList(this, BillboardCalls::Checked(vertices, "vertices"));
}
void BillboardAsset::BillboardAssetGetIndicesList(System::Collections::Generic::List<uint16_t>* indices)
{
    BillboardCalls::getIndicesList(this, BillboardCalls::Checked(indices, "indices"));
}
void BillboardAsset::BillboardAssetSetIndicesList(System::Collections::Generic::List<uint16_t>* indices)
{
    // The element type must stay uint16_t: the engine entry accepts any object by its signature,
    // so a list of wider integers would not be caught by the text.
    BillboardCalls::setIndicesList(this, BillboardCalls::Checked(indices, "indices"));
}

BillboardAsset* BillboardRenderer::get_billboard()
{
    return BillboardCalls::getBillboard(this);
}
void BillboardRenderer::set_billboard(BillboardAsset* value)
{
    BillboardCalls::setBillboard(this, value);
}

void BillboardAsset::DefineClass(ro2ded::ClassBuilder<BillboardAsset>& c)
{
    // Each geometry name is registered twice, first for the array form and then for the list form.
    // The C++ functions have distinct names, so each member pointer is unambiguous without a cast,
    // and the managed overloads differ by parameter: GetVertices() returns an array,
    // GetVertices(list) takes a list.
    c.Name(kEngineAssembly, kEngineNamespace, "BillboardAsset")
        .Parent<Object>()
        .Sealed()
        .Constructor<>()
        .Method("get_width", &BillboardAsset::get_width)
        .Method("set_width", &BillboardAsset::set_width)
        .Method("get_height", &BillboardAsset::get_height)
        .Method("set_height", &BillboardAsset::set_height)
        .Method("get_bottom", &BillboardAsset::get_bottom)
        .Method("set_bottom", &BillboardAsset::set_bottom)
        .Method("get_imageCount", &BillboardAsset::get_imageCount)
        .Method("get_vertexCount", &BillboardAsset::get_vertexCount)
        .Method("get_indexCount", &BillboardAsset::get_indexCount)
        .Method("get_material", &BillboardAsset::get_material)
        .Method("set_material", &BillboardAsset::set_material)
        .Method("GetImageTexCoords", &BillboardAsset::GetImageTexCoords)
        .Method("SetImageTexCoords", &BillboardAsset::SetImageTexCoords)
        .Method("GetVertices", &BillboardAsset::GetVertices)
        .Method("SetVertices", &BillboardAsset::SetVertices)
        .Method("GetIndices", &BillboardAsset::GetIndices)
        .Method("SetIndices", &BillboardAsset::SetIndices)
        .Method("GetImageTexCoords", &BillboardAsset::BillboardAssetGetImageTexCoordsList)
        .Method("SetImageTexCoords", &BillboardAsset::BillboardAssetSetImageTexCoordsList)
        .Method("GetVertices", &BillboardAsset::BillboardAssetGetVerticesList)
        .Method("SetVertices", &BillboardAsset::BillboardAssetSetVerticesList)
        .Method("GetIndices", &BillboardAsset::BillboardAssetGetIndicesList)
        .Method("SetIndices", &BillboardAsset::BillboardAssetSetIndicesList);
}

void BillboardRenderer::DefineClass(ro2ded::ClassBuilder<BillboardRenderer>& c)
{
    // BillboardRenderer declares no constructor, so creating one makes no create call from this
    // table, unlike BillboardAsset. Its parent is Renderer, not Object directly.
    c.Name(kEngineAssembly, kEngineNamespace, "BillboardRenderer")
        .Parent<Renderer>()
        .Sealed()
        .Constructor<>()
        .Method("get_billboard", &BillboardRenderer::get_billboard)
        .Method("set_billboard", &BillboardRenderer::set_billboard);
}
} // namespace DazazEngine
