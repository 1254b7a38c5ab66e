// The native side of "DazazEngine.Sprite" and "DazazEngine.Sprites.DataUtility":
// creation from a texture rectangle, the sprite's numbers and its mesh.

#include <cstring>

#include "Runtime/2D/Sprite.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Array.h"

namespace SpriteBindings
{
// Returns a reference, so the functions built on it have no null path of their own; a wrapper
// without a native sprite has to be dealt with in GetNativeOrRaise.
Sprite& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Sprite>(self);
}

// A rectangle outside the texture on any side is refused, negative origins
// and sizes included.
ScriptingObjectPtr Create(ScriptingObjectPtr managedTexture, const Rectf* rect, const Vector2f* pivot,
                          float pixelsPerUnit, UInt32 extrude, int meshType, const Vector4f* border)
{
    // A missing texture gives a null result rather than an exception, unlike a bad rectangle or
    // scale below.
    Texture2D* texture = GetNativeOrNull<Texture2D>(managedTexture);
    if (texture == nullptr)
        return nullptr;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    // Written as a negated conjunction so that a NaN, which fails every comparison, is refused
    // too. On a texture 128 wide, x 10 with width 120 reaches 130 and is refused; a rectangle
    // ending exactly at 128, or one of zero size, passes.
    if (!(rect->x >= 0.0f && rect->y >= 0.0f && rect->width >= 0.0f && rect->height >= 0.0f &&
          rect->x + rect->width <= width && rect->y + rect->height <= height))
        RaiseArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", rect->x, rect->y,
                               rect->width, rect->height, width, height);
    // The negated form catches NaN as well as zero and negative values.
    if (!(pixelsPerUnit > 0.0f))
        RaiseArgumentException("PixelToUnits must be set to a positive non-zero value.");
    // All argument checks come before this point, so a refused call leaves no half-made sprite
    // behind. From here the order matters: Reset, then Initialize with the real values, then the
    // awake step, which therefore runs on a filled sprite, and last the wrapper.
    Sprite* sprite = static_cast<Sprite*>(Object::CreateByType(::TypeOf<Sprite>(), kInstanceIDNone, kMemBaseObject));
    sprite->Reset();
    sprite->Initialize(texture, *rect, *pivot, extrude, meshType, *border, false, pixelsPerUnit, -1.0f, nullptr);
    sprite->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return GetOrCreateScriptingWrapper(sprite);
}

void GetBounds(ScriptingObjectPtr self, AABB* result)
{
    *result = Self(self).GetBounds();
}
void GetRect(ScriptingObjectPtr self, Rectf* result)
{
    *result = Self(self).GetRect();
}

// Tight packing (the mode bit set) leaves no rectangle in the texture to
// report.
void RaiseUnlessRectanglePacked(const Sprite& sprite, const char* message)
{
    // Raises only when both bits are set. An unpacked sprite passes whatever its mode bit says, so
    // its texture rectangle can still be read.
    const UInt32 settings = sprite.GetRenderData().settingsRaw;
    if ((settings & SpriteRenderData::kSettingPacked) != 0 && (settings & SpriteRenderData::kSettingPackingMode) != 0)
        RaiseDazazException("%s", message);
}
void GetTextureRect(ScriptingObjectPtr self, Rectf* result)
{
    // The check precedes the write, so the caller's result is left alone when the call raises.
    Sprite& sprite = Self(self);
    RaiseUnlessRectanglePacked(sprite, "Sprite is not rectangle-packed. TextureRect is invalid.");
    *result = sprite.GetRenderData().textureRect;
}
void GetBorder(ScriptingObjectPtr self, Vector4f* result)
{
    *result = Self(self).GetBorder();
}
void GetTextureRectOffset(ScriptingObjectPtr managed, Vector2f* result)
{
    Sprite& sprite = Self(managed);
    RaiseUnlessRectanglePacked(sprite, "Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    *result = sprite.GetRenderData().textureRectOffset;
}
void GetPivot(ScriptingObjectPtr managed, Vector2f* result)
{
    // The stored pivot is a fraction of the rectangle, while scripts get pixels: a 64 x 32
    // rectangle with pivot (0.5, 0.25) gives (32, 8).
    Sprite& sprite = Self(managed);
    *result = Vector2f(sprite.GetRect().width * sprite.GetPivot().x, sprite.GetRect().height * sprite.GetPivot().y);
}
float GetPixelsPerUnit(ScriptingObjectPtr self)
{
    return Self(self).GetPixelsToUnits();
}
ScriptingObjectPtr GetTexture(ScriptingObjectPtr self)
{
    Texture2D* texture = Self(self).GetRenderData().texture;
    return GetScriptingWrapper(texture);
}
ScriptingObjectPtr GetAlphaTexture(ScriptingObjectPtr self)
{
    Texture2D* texture = Self(self).GetRenderData().alphaTexture;
    return GetScriptingWrapper(texture);
}
// Safe to ask before the packing mode or rotation, which raise for an unpacked sprite instead of
// returning a default.
bool GetPacked(ScriptingObjectPtr self)
{
    return (Self(self).GetRenderData().settingsRaw & SpriteRenderData::kSettingPacked) != 0;
}
// Shared guard of the packing getters. The reference points into the sprite's own render data, so
// it is meant for immediate use.
const SpriteRenderData& PackedOrRaise(ScriptingObjectPtr self)
{
    const SpriteRenderData& rd = Self(self).GetRenderData();
    if ((rd.settingsRaw & SpriteRenderData::kSettingPacked) == 0)
        RaiseDazazException("Sprite is not packed.");
    return rd;
}
int GetPackingMode(ScriptingObjectPtr self)
{
    // Mode 1 is the same bit that makes GetTextureRect and GetTextureRectOffset raise; mode 0 is
    // rectangle packing.
    return (PackedOrRaise(self).settingsRaw & SpriteRenderData::kSettingPackingMode) != 0 ? 1 : 0;
}
int GetPackingRotation(ScriptingObjectPtr self)
{
    return PackedOrRaise(self).GetPackingRotation();
}

// The callers write Vector2f values straight into the elements, so the script type must have the
// same layout of two floats.
ScriptingArrayPtr NewVector2Array(int32_t count)
{
    return NewScriptingArray(ro2ded::FindClassInOpenedImages("DazazEngine", "Vector2"), sizeof(Vector2f), count);
}
ScriptingArrayPtr GetVertices(ScriptingObjectPtr self)
{
    const SpriteRenderData& rd = Self(self).GetRenderData();
    const int32_t count = static_cast<int32_t>(rd.GetVertexCount());
    ScriptingArrayPtr array = NewVector2Array(count);
    Vector2f* out = ScriptingArrayElements<Vector2f>(array);
    for (int32_t i = 0; i < count; ++i)
    {
        // Mesh positions have three components; z is dropped for the two-dimensional script type.
        const Vector3f p = rd.GetPosition(static_cast<UInt32>(i));
        out[i] = Vector2f(p.x, p.y);
    }
    return array;
}
ScriptingArrayPtr GetTriangles(ScriptingObjectPtr self)
{
    // Indices are copied as they are, three to a triangle, into a new array, so changes a script
    // makes to it don't reach the mesh.
    const SharedMeshData& mesh = Self(self).GetRenderData().GetMesh();
    const UInt32 count = mesh.GetIndexCount();
    System::Array* array = System::Array::CreateInstance(ro2ded::ClassOf<uint16_t>(), static_cast<int32_t>(count));
    // An empty array has no element 0 to take the address of, so the copy is skipped. Each index
    // is 2 bytes.
    if (count != 0)
        std::memcpy(array->GetElementAddress(0), mesh.GetIndices(), size_t(count) * 2);
    return array;
}
ScriptingArrayPtr GetUV(ScriptingObjectPtr self)
{
    Sprite& sprite = Self(self);
    // Must run before the render data is read, so that the count and the coordinates below both
    // come from the prepared state.
    sprite.PrepareRenderData();
    const SpriteRenderData& rd = sprite.GetRenderData();
    const int32_t count = static_cast<int32_t>(rd.GetVertexCount());
    ScriptingArrayPtr array = NewVector2Array(count);
    Vector2f* out = ScriptingArrayElements<Vector2f>(array);
    for (int32_t i = 0; i < count; ++i)
        out[i] = rd.GetUV(static_cast<UInt32>(i));
    return array;
}
// Null arrays raise, but a sprite without the tight-mesh bit only logs an error and stays
// unchanged, so a script carries on after that refusal.
void OverrideGeometry(ScriptingObjectPtr self, ScriptingArrayPtr vertices, ScriptingArrayPtr triangles)
{
    Sprite& sprite = Self(self);
    if (vertices == nullptr)
        RaiseArgumentNullException("vertices");
    if (triangles == nullptr)
        RaiseArgumentNullException("triangles");
    if ((sprite.GetRenderData().settingsRaw & SpriteRenderData::kSettingTightMesh) == 0)
    {
        // A fixed buffer: snprintf cuts a long sprite name short instead of writing past the end.
        char message[512];
        std::snprintf(message, sizeof(message), "Not allowed to override geometry on sprite '%s'", sprite.GetName());
        ErrorString(message, sprite.GetInstanceID());
        return;
    }
    // Both lengths are element counts; for triangles that means indices, so two triangles pass 6.
    sprite.OverrideGeometry(ScriptingArrayElements<Vector2f>(vertices), size_t(GetScriptingArrayLength(vertices)),
                            ScriptingArrayElements<UInt16>(triangles), size_t(GetScriptingArrayLength(triangles)));
}

void GetInnerUV(ScriptingObjectPtr managed, Vector4f* result)
{
    *result = Self(managed).GetInnerUV();
}
void GetOuterUV(ScriptingObjectPtr managed, Vector4f* result)
{
    *result = Self(managed).GetOuterUV();
}
void GetPadding(ScriptingObjectPtr managed, Vector4f* result)
{
    *result = Self(managed).GetPadding();
}
void GetMinSize(ScriptingObjectPtr managed, Vector2f* result)
{
    // The border is left, bottom, right, top in pixels, so (4, 6, 8, 10) gives a minimum of (12,
    // 16). Below that size ComputeSliceCells has to shrink the borders.
    const Vector4f& border = Self(managed).GetBorder();
    *result = Vector2f(border.x + border.z, border.y + border.w);
}

namespace
{
// Ties script method names to the functions above. Rectangles, vectors and bounds go out through a
// result pointer, while numbers, objects and arrays are returned directly; a new entry has to
// match its script declaration in both name and parameters, as the name string is not checked
// against the function here.
const ScriptingInternalCall kSpriteCalls[] = {
    {"DazazEngine.Sprite::INTERNAL_CALL_Create", &Create},
    {"DazazEngine.Sprite::INTERNAL_get_bounds", &GetBounds},
    {"DazazEngine.Sprite::INTERNAL_get_rect", &GetRect},
    {"DazazEngine.Sprite::INTERNAL_get_textureRect", &GetTextureRect},
    {"DazazEngine.Sprite::INTERNAL_get_border", &GetBorder},
    {"DazazEngine.Sprite::Internal_GetTextureRectOffset", &GetTextureRectOffset},
    {"DazazEngine.Sprite::Internal_GetPivot", &GetPivot},
    {"DazazEngine.Sprite::get_pixelsPerUnit", &GetPixelsPerUnit},
    {"DazazEngine.Sprite::get_texture", &GetTexture},
    {"DazazEngine.Sprite::get_associatedAlphaSplitTexture", &GetAlphaTexture},
    {"DazazEngine.Sprite::get_packed", &GetPacked},
    {"DazazEngine.Sprite::get_packingMode", &GetPackingMode},
    {"DazazEngine.Sprite::get_packingRotation", &GetPackingRotation},
    {"DazazEngine.Sprite::get_vertices", &GetVertices},
    {"DazazEngine.Sprite::get_triangles", &GetTriangles},
    {"DazazEngine.Sprite::get_uv", &GetUV},
    {"DazazEngine.Sprite::OverrideGeometry", &OverrideGeometry},
};
// The group name equals the part before "::" in its entries. The object is built during static
// initialization, so no function in this file has to be called to set it up.
const InternalCallGroup kSpriteGroup("DazazEngine.Sprite", kSpriteCalls);
// Kept apart from the sprite calls because these belong to another script class, though they take
// the same sprite wrapper.
const ScriptingInternalCall kDataUtilityCalls[] = {
    {"DazazEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", &GetInnerUV},
    {"DazazEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", &GetOuterUV},
    {"DazazEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding", &GetPadding},
    {"DazazEngine.Sprites.DataUtility::Internal_GetMinSize", &GetMinSize},
};
const InternalCallGroup kDataUtilityGroup("DazazEngine.Sprites.DataUtility", kDataUtilityCalls);
} // namespace
} // namespace SpriteBindings
