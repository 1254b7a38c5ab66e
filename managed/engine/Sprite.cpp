/*
 * Creates sprites, reads their properties and replaces their geometry by forwarding to engine
 * internal calls, and does the same for the nine-slice numbers in Sprites::DataUtility. Structures
 * travel by address: inputs as the address of a by-value parameter, results through a zeroed local
 * that the engine fills and the method returns. Numbers, flags, textures and arrays are returned
 * directly. The shorter Create overloads funnel into the full one, which is the only place that
 * reaches the engine's create call.
 */
#include "managed/engine/Sprite.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace SpriteCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Supplies the class part of the lookup name, which is followed by the method text with its
// managed parameter types. A trailing & in that text marks a structure passed by reference and
// matches a pointer in the C++ signature.
#define SPRITE_CALL(name) "DazazEngine.Sprite::" name
// The rectangle is checked against the texture by the engine; a pivot,
// scale or border that is not a number would reach the bounds and the mesh.
ro2ded::CheckedInternalCall<Sprite*(Texture2D*, Rect*, Vector2*, float, uint32_t, int32_t, Vector4*)> create(
    SPRITE_CALL("INTERNAL_CALL_Create(DazazEngine.Texture2D,DazazEngine.Rect&,DazazEngine.Vector2&,System.Single,"
                "System.UInt32,DazazEngine.SpriteMeshType,DazazEngine.Vector4&)"),
    "Create(pivot)[finite] Create(pixelsPerUnit)[finite] [any] [any] Create(border)[finite]");
Call<void(Sprite*, Bounds*)> getBounds(SPRITE_CALL("INTERNAL_get_bounds(DazazEngine.Bounds&)"));
Call<void(Sprite*, Rect*)> getRect(SPRITE_CALL("INTERNAL_get_rect(DazazEngine.Rect&)"));
Call<void(Sprite*, Rect*)> getTextureRect(SPRITE_CALL("INTERNAL_get_textureRect(DazazEngine.Rect&)"));
Call<void(Sprite*, Vector4*)> getBorder(SPRITE_CALL("INTERNAL_get_border(DazazEngine.Vector4&)"));
// This call and getPivot name the sprite in their text as an explicit argument, while the
// INTERNAL_get_ calls above leave it out. The C++ signatures look alike, so the difference shows
// only in the strings.
Call<void(Sprite*, Vector2*)>
    getTextureRectOffset(SPRITE_CALL("Internal_GetTextureRectOffset(DazazEngine.Sprite,DazazEngine.Vector2&)"));
Call<void(Sprite*, Vector2*)> getPivot(SPRITE_CALL("Internal_GetPivot(DazazEngine.Sprite,DazazEngine.Vector2&)"));
Call<float(Sprite*)> getPixelsPerUnit(SPRITE_CALL("get_pixelsPerUnit()"));
Call<Texture2D*(Sprite*)> getTexture(SPRITE_CALL("get_texture()"));
Call<Texture2D*(Sprite*)> getAlphaTexture(SPRITE_CALL("get_associatedAlphaSplitTexture()"));
Call<bool(Sprite*)> getPacked(SPRITE_CALL("get_packed()"));
Call<int32_t(Sprite*)> getPackingMode(SPRITE_CALL("get_packingMode()"));
Call<int32_t(Sprite*)> getPackingRotation(SPRITE_CALL("get_packingRotation()"));
Call<System::ArrayOf<Vector2>*(Sprite*)> getVertices(SPRITE_CALL("get_vertices()"));
// The entries are 16 bits wide, so the array cannot hold an index above 65535.
Call<System::ArrayOf<uint16_t>*(Sprite*)> getTriangles(SPRITE_CALL("get_triangles()"));
Call<System::ArrayOf<Vector2>*(Sprite*)> getUV(SPRITE_CALL("get_uv()"));
Call<void(Sprite*, System::ArrayOf<Vector2>*, System::ArrayOf<uint16_t>*)>
    overrideGeometry(SPRITE_CALL("OverrideGeometry(DazazEngine.Vector2[],System.UInt16[])"));
#undef SPRITE_CALL
// The remaining calls belong to another managed class in a nested namespace and need their own
// prefix; with the Sprite prefix the names would be wrong.
#define DATA_CALL(name) "DazazEngine.Sprites.DataUtility::" name
Call<void(Sprite*, Vector4*)> innerUV(DATA_CALL("INTERNAL_CALL_GetInnerUV(DazazEngine.Sprite,DazazEngine.Vector4&)"));
Call<void(Sprite*, Vector4*)> outerUV(DATA_CALL("INTERNAL_CALL_GetOuterUV(DazazEngine.Sprite,DazazEngine.Vector4&)"));
Call<void(Sprite*, Vector4*)> padding(DATA_CALL("INTERNAL_CALL_GetPadding(DazazEngine.Sprite,DazazEngine.Vector4&)"));
Call<void(Sprite*, Vector2*)> minSize(DATA_CALL("Internal_GetMinSize(DazazEngine.Sprite,DazazEngine.Vector2&)"));
#undef DATA_CALL
} // namespace SpriteCalls

// The short form Create(texture, rect, pivot) arrives here after the overloads have added 100.0f,
// extrude 0, mesh type 1 and a border of four zeros. The check text given to this call marks
// pivot, pixelsPerUnit and border as finite and lets extrude and meshType be anything.
Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
                       int32_t meshType, Vector4 border)
{
    // The addresses point at this function's own copies, so the caller's structures cannot be
    // changed by the engine; they are valid only until this call returns.
    return SpriteCalls::create(texture, &rect, &pivot, pixelsPerUnit, extrude, meshType, &border);
}
Bounds Sprite::get_bounds()
{
    // The braces zero the result first, so the fields have defined values even if the call does
    // not write them. The other structure getters rely on the same step.
    Bounds result{};
    SpriteCalls::getBounds(this, &result);
    return result;
}
Rect Sprite::get_rect()
{
    Rect result{};
    SpriteCalls::getRect(this, &result);
    return result;
}
Rect Sprite::get_textureRect()
{
    Rect result{};
    SpriteCalls::getTextureRect(this, &result);
    return result;
}
Vector4 Sprite::get_border()
{
    Vector4 result{};
    SpriteCalls::getBorder(this, &result);
    return result;
}
Vector2 Sprite::get_textureRectOffset()
{
    Vector2 result{};
    SpriteCalls::getTextureRectOffset(this, &result);
    return result;
}
Vector2 Sprite::get_pivot()
{
    Vector2 result{};
    SpriteCalls::getPivot(this, &result);
    return result;
}
// Plain numbers fit in the return value, so this and the getters below need no local result.
float Sprite::get_pixelsPerUnit()
{
    return SpriteCalls::getPixelsPerUnit(this);
}
Texture2D* Sprite::get_texture()
{
    return SpriteCalls::getTexture(this);
}
Texture2D* Sprite::get_associatedAlphaSplitTexture()
{
    return SpriteCalls::getAlphaTexture(this);
}
bool Sprite::get_packed()
{
    return SpriteCalls::getPacked(this);
}
int32_t Sprite::get_packingMode()
{
    return SpriteCalls::getPackingMode(this);
}
int32_t Sprite::get_packingRotation()
{
    return SpriteCalls::getPackingRotation(this);
}
System::ArrayOf<Vector2>* Sprite::get_vertices()
{
    return SpriteCalls::getVertices(this);
}
System::ArrayOf<uint16_t>* Sprite::get_triangles()
{
    return SpriteCalls::getTriangles(this);
}
System::ArrayOf<Vector2>* Sprite::get_uv()
{
    return SpriteCalls::getUV(this);
}
// Vertices and triangles go over together in one call, because the triangle entries refer to
// positions in the vertex array. No lengths or indices are compared here.
void Sprite::OverrideGeometry(System::ArrayOf<Vector2>* vertices, System::ArrayOf<uint16_t>* triangles)
{
    SpriteCalls::overrideGeometry(this, vertices, triangles);
}

void Sprite::DefineClass(ro2ded::ClassBuilder<Sprite>& c)
{
    using T = Sprite;
    // Create is overloaded, so its address alone is ambiguous; the cast to an exact function
    // pointer type picks one overload for each registration. The five entries share one managed
    // name and differ in their parameter lists, from seven arguments down to three. A new overload
    // in the header needs its own line here to be visible to managed code.
    c.Name(kEngineAssembly, kEngineNamespace, "Sprite")
        .Parent<Object>()
        .Method("Create", static_cast<T* (*)(Texture2D*, Rect, Vector2, float, uint32_t, int32_t, Vector4)>(&T::Create))
        .Method("Create", static_cast<T* (*)(Texture2D*, Rect, Vector2, float, uint32_t, int32_t)>(&T::Create))
        .Method("Create", static_cast<T* (*)(Texture2D*, Rect, Vector2, float, uint32_t)>(&T::Create))
        .Method("Create", static_cast<T* (*)(Texture2D*, Rect, Vector2, float)>(&T::Create))
        .Method("Create", static_cast<T* (*)(Texture2D*, Rect, Vector2)>(&T::Create))
        .Method("get_bounds", &T::get_bounds)
        .Method("get_rect", &T::get_rect)
        .Method("get_textureRect", &T::get_textureRect)
        .Method("get_border", &T::get_border)
        .Method("get_textureRectOffset", &T::get_textureRectOffset)
        .Method("get_pivot", &T::get_pivot)
        .Method("get_pixelsPerUnit", &T::get_pixelsPerUnit)
        .Method("get_texture", &T::get_texture)
        .Method("get_associatedAlphaSplitTexture", &T::get_associatedAlphaSplitTexture)
        .Method("get_packed", &T::get_packed)
        .Method("get_packingMode", &T::get_packingMode)
        .Method("get_packingRotation", &T::get_packingRotation)
        .Method("get_vertices", &T::get_vertices)
        .Method("get_triangles", &T::get_triangles)
        .Method("get_uv", &T::get_uv)
        .Method("OverrideGeometry", &T::OverrideGeometry);
}

namespace Sprites
{
// The sprite is an ordinary argument here, since these are static helpers of a separate class; it
// is passed on without a null test.
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    Vector4 result{};
    SpriteCalls::innerUV(sprite, &result);
    return result;
}
Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    Vector4 result{};
    SpriteCalls::outerUV(sprite, &result);
    return result;
}
Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    Vector4 result{};
    SpriteCalls::padding(sprite, &result);
    return result;
}
// Returns two numbers, so it uses a Vector2 where the three functions above use a Vector4. The
// local type must match the one named in the call text, because the engine writes through the
// pointer.
Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    Vector2 result{};
    SpriteCalls::minSize(sprite, &result);
    return result;
}

void DataUtility::DefineClass(ro2ded::ClassBuilder<DataUtility>& c)
{
    using T = DataUtility;
    // Registered in the nested managed namespace, written out because kEngineNamespace stands for
    // the outer one. The text must agree with the prefix in DATA_CALL.
    c.Name(kEngineAssembly, "DazazEngine.Sprites", "DataUtility")
        .Method("GetInnerUV", &T::GetInnerUV)
        .Method("GetOuterUV", &T::GetOuterUV)
        .Method("GetPadding", &T::GetPadding)
        .Method("GetMinSize", &T::GetMinSize);
}
} // namespace Sprites
} // namespace DazazEngine
