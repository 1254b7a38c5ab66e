/*
 * Binds the managed SparseTexture class to the engine's tile functions. The constructor asks the
 * engine to create the texture for this object, and the remaining methods pass the same object
 * with tile coordinates and a mip level to one internal call apiece. No tile data or size is kept
 * here, and arguments are forwarded without a range check, so their limits are the engine's to
 * decide.
 */
#include "managed/engine/SparseTexture.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace SparseTextureCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define SPARSE_CALL(name) "DazazEngine.SparseTexture::" name
// The name text spells out DazazEngine.TextureFormat while the C++ signature carries the format as
// int32_t, so a caller passes the enum's number. The object is listed in the text here because it
// is an explicit argument of Internal_Create.
Call<void(SparseTexture*, int32_t, int32_t, int32_t, int32_t, bool)>
    create(SPARSE_CALL("Internal_Create(DazazEngine.SparseTexture,System.Int32,System.Int32,DazazEngine.TextureFormat,"
                       "System.Int32,System.Boolean)"));
// From here on the texts leave out the object, yet the C++ signatures start with it:
// get_tileWidth() has no listed parameter but is called with the SparseTexture pointer.
Call<int32_t(SparseTexture*)> getTileWidth(SPARSE_CALL("get_tileWidth()"));
Call<int32_t(SparseTexture*)> getTileHeight(SPARSE_CALL("get_tileHeight()"));
Call<bool(SparseTexture*)> getIsCreated(SPARSE_CALL("get_isCreated()"));
Call<void(SparseTexture*, int32_t, int32_t, int32_t, System::ArrayOf<Color32>*)>
    updateTile(SPARSE_CALL("UpdateTile(System.Int32,System.Int32,System.Int32,DazazEngine.Color32[])"));
Call<void(SparseTexture*, int32_t, int32_t, int32_t, System::ArrayOf<uint8_t>*)>
    updateTileRaw(SPARSE_CALL("UpdateTileRaw(System.Int32,System.Int32,System.Int32,System.Byte[])"));
Call<void(SparseTexture*, int32_t, int32_t, int32_t)>
    unloadTile(SPARSE_CALL("UnloadTile(System.Int32,System.Int32,System.Int32)"));
#undef SPARSE_CALL
} // namespace SparseTextureCalls

SparseTexture::SparseTexture(int32_t width, int32_t height, int32_t format, int32_t mipCount, bool linear)
{
    // The object itself is the first argument, and nothing is returned; get_isCreated asks the
    // engine for the creation state afterwards.
    SparseTextureCalls::create(this, width, height, format, mipCount, linear);
}
int32_t SparseTexture::get_tileWidth()
{
    return SparseTextureCalls::getTileWidth(this);
}
int32_t SparseTexture::get_tileHeight()
{
    return SparseTextureCalls::getTileHeight(this);
}
bool SparseTexture::get_isCreated()
{
    return SparseTextureCalls::getIsCreated(this);
}
void SparseTexture::UpdateTile(int32_t tileX, int32_t tileY, int32_t miplevel, System::ArrayOf<Color32>* data)
{
    SparseTextureCalls::updateTile(this, tileX, tileY, miplevel, data);
}
void SparseTexture::UpdateTileRaw(int32_t tileX, int32_t tileY, int32_t miplevel, System::ArrayOf<uint8_t>* data)
{
    SparseTextureCalls::updateTileRaw(this, tileX, tileY, miplevel, data);
}
void SparseTexture::UnloadTile(int32_t tileX, int32_t tileY, int32_t miplevel)
{
    SparseTextureCalls::unloadTile(this, tileX, tileY, miplevel);
}

void SparseTexture::DefineClass(ro2ded::ClassBuilder<SparseTexture>& c)
{
    using T = SparseTexture;
    // Two constructors are published. The one with four numbers delegates to the one with the
    // extra bool and passes false for linear, so both end in the same create call.
    c.Name(kEngineAssembly, kEngineNamespace, "SparseTexture")
        .Parent<Texture>()
        .Constructor<int32_t, int32_t, int32_t, int32_t>()
        .Constructor<int32_t, int32_t, int32_t, int32_t, bool>()
        .Method("get_tileWidth", &T::get_tileWidth)
        .Method("get_tileHeight", &T::get_tileHeight)
        .Method("get_isCreated", &T::get_isCreated)
        .Method("UpdateTile", &T::UpdateTile)
        .Method("UpdateTileRaw", &T::UpdateTileRaw)
        .Method("UnloadTile", &T::UnloadTile);
}
} // namespace DazazEngine
