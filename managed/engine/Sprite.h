#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Object.h"
#include "managed/engine/Texture.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine
{
// A rectangle of a texture drawn as a 2D picture. Made only by Create or by
// the engine (assets); every other member is an internal call.
struct Sprite : Object
{
    static constexpr int32_t kMeshTypeFullRect = 0;
    static constexpr int32_t kMeshTypeTight = 1;

    // Full form and the overloads that fill in 100 pixels per unit, no
    // extrusion, a tight mesh and no border.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
                          int32_t meshType, Vector4 border);
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
                          int32_t meshType)
    {
        return Create(texture, rect, pivot, pixelsPerUnit, extrude, meshType, Vector4{0, 0, 0, 0});
    }
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude)
    {
        return Create(texture, rect, pivot, pixelsPerUnit, extrude, kMeshTypeTight);
    }
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    {
        return Create(texture, rect, pivot, pixelsPerUnit, 0);
    }
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot) { return Create(texture, rect, pivot, 100.0f); }

    Bounds get_bounds();
    Rect get_rect();
    Rect get_textureRect();
    Vector4 get_border();
    Vector2 get_textureRectOffset();
    // The pivot in pixels of the rectangle.
    Vector2 get_pivot();
    float get_pixelsPerUnit();
    Texture2D* get_texture();
    Texture2D* get_associatedAlphaSplitTexture();
    bool get_packed();
    int32_t get_packingMode();
    int32_t get_packingRotation();
    System::ArrayOf<Vector2>* get_vertices();
    System::ArrayOf<uint16_t>* get_triangles();
    System::ArrayOf<Vector2>* get_uv();
    void OverrideGeometry(System::ArrayOf<Vector2>* vertices, System::ArrayOf<uint16_t>* triangles);

    static void DefineClass(ro2ded::ClassBuilder<Sprite>& c);
};

namespace Sprites
{
// Texture-space and pixel-space numbers of a sprite for nine-slicing.
struct DataUtility : System::Object
{
    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    static Vector4 GetPadding(Sprite* sprite);
    static Vector2 GetMinSize(Sprite* sprite);

    static void DefineClass(ro2ded::ClassBuilder<DataUtility>& c);
};
} // namespace Sprites
} // namespace DazazEngine
