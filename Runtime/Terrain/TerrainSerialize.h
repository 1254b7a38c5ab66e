/*
 * Lets plain math values be read and written by the serializer without copying them. Each stored
 * type derives from a math type, adds no data, and supplies the type name and the named fields
 * that a transfer function visits. TerrainStored picks the matching stored type at compile time
 * and returns the same object under that type, so a transfer reads or fills the original value.
 */
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

#include <type_traits>

// Stored forms of the value types of the terrain records, over the math
// types' own bytes. The type tree marks each value-type node.
constexpr UInt32 kTerrainValueTypeMetaFlag = 0x200000;

struct TerrainStoredVector2f : Vector2f
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The order of these calls and the name strings define the stored layout, so changing
        // either one changes the data format. The same holds for the other types below.
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
struct TerrainStoredVector3f : Vector3f
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
struct TerrainStoredVector4f : Vector4f
{
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
struct TerrainStoredColor : ColorRGBA
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r", 1);
        transfer.Transfer(g, "g", 1);
        transfer.Transfer(b, "b", 1);
        transfer.Transfer(a, "a", 1);
    }
};
struct TerrainStoredAABB : AABB
{
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The centre and extent are viewed as stored vectors in place, so loading writes straight
        // into the box's own members.
        transfer.Transfer(static_cast<TerrainStoredVector3f&>(m_Center), "m_Center", kTerrainValueTypeMetaFlag);
        transfer.Transfer(static_cast<TerrainStoredVector3f&>(m_Extent), "m_Extent", kTerrainValueTypeMetaFlag);
    }
};
// The casts view a math object as its stored type, so a data member added to a stored type would
// reach past the real object. This stops the build in that case.
static_assert(sizeof(TerrainStoredVector2f) == sizeof(Vector2f) && sizeof(TerrainStoredVector3f) == sizeof(Vector3f) &&
              sizeof(TerrainStoredVector4f) == sizeof(Vector4f) && sizeof(TerrainStoredColor) == sizeof(ColorRGBA) &&
              sizeof(TerrainStoredAABB) == sizeof(AABB));

// A type outside the four named ones falls to the AABB cast, which compiles for AABB but not for
// an unrelated type.
template <class T> inline auto& TerrainStored(T& value)
{
    if constexpr (std::is_same_v<T, Vector2f>)
        return static_cast<TerrainStoredVector2f&>(value);
    else if constexpr (std::is_same_v<T, Vector3f>)
        return static_cast<TerrainStoredVector3f&>(value);
    else if constexpr (std::is_same_v<T, Vector4f>)
        return static_cast<TerrainStoredVector4f&>(value);
    else if constexpr (std::is_same_v<T, ColorRGBA>)
        return static_cast<TerrainStoredColor&>(value);
    else
        return static_cast<TerrainStoredAABB&>(value);
}
