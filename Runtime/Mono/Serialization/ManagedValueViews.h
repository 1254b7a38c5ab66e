#pragma once

// Serialized forms over the managed storage of the engine value types: the
// bodies every managed-field backend runs on a field's bytes in place.

#include <cstring>
#include <type_traits>

#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/core/Types.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/CommonStrings.h"
#include "Runtime/serialize/TransferFlags.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

namespace ManagedFieldHandlersDetail
{
// The JSON backends name their members one per channel and keep versions in
// the text.
template <class T> constexpr bool kIsJsonTransfer = requires
{
    T::kIsJsonTransfer;
};

constexpr UInt32 kVectorBody = 0x200000;

inline const char* CommonOr(const char* text)
{
    const char* const common = FindCommonString(text);
    return common != nullptr ? common : text;
}

#define MANAGED_VIEW_TYPE(name)                                                                                        \
    static const char* GetTypeString()                                                                                 \
    {                                                                                                                  \
        static const char* const type = CommonOr(name);                                                                \
        return type;                                                                                                   \
    }

// Serialized forms over the managed storage of the engine value types.
struct Vector2View
{
    float x, y;
    MANAGED_VIEW_TYPE("Vector2f")
    template <class T> void Transfer(T& t)
    {
        t.Transfer(x, "x");
        t.Transfer(y, "y");
    }
};
struct Vector3View
{
    float x, y, z;
    MANAGED_VIEW_TYPE("Vector3f")
    template <class T> void Transfer(T& t)
    {
        t.Transfer(x, "x");
        t.Transfer(y, "y");
        t.Transfer(z, "z");
    }
};
struct Vector4View
{
    float x, y, z, w;
    MANAGED_VIEW_TYPE("Vector4f")
    template <class T> void Transfer(T& t)
    {
        t.Transfer(x, "x");
        t.Transfer(y, "y");
        t.Transfer(z, "z");
        t.Transfer(w, "w");
    }
};
struct QuaternionView : Vector4View
{
    MANAGED_VIEW_TYPE("Quaternionf")
};
struct ColorView
{
    float r, g, b, a;
    MANAGED_VIEW_TYPE("ColorRGBA")
    template <class T> void Transfer(T& t)
    {
        t.Transfer(r, "r", kHideInEditorMask);
        t.Transfer(g, "g", kHideInEditorMask);
        t.Transfer(b, "b", kHideInEditorMask);
        t.Transfer(a, "a", kHideInEditorMask);
    }
};
struct BoundsView
{
    Vector3View center, extent;
    MANAGED_VIEW_TYPE("AABB")
    template <class T> void Transfer(T& t)
    {
        t.Transfer(center, "m_Center", kVectorBody);
        t.Transfer(extent, "m_Extent", kVectorBody);
    }
};
struct RectView
{
    float x, y, width, height;
    MANAGED_VIEW_TYPE("Rectf")
    template <class T> void Transfer(T& t)
    {
        t.SetVersion(2);
        t.Transfer(x, "x");
        t.Transfer(y, "y");
        t.Transfer(width, "width");
        t.Transfer(height, "height");
    }
};
// Column-major storage, written row by row.
struct MatrixView
{
    float m[16];
    MANAGED_VIEW_TYPE("Matrix4x4f")
    template <class T> void Transfer(T& t)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                t.Transfer(m[4 * column + row], kNames[4 * row + column]);
    }
};
// The four bytes keep their stream order in files of either byte order. The
// managed struct is four bytes, so a field of it may sit at any offset: the
// view has byte alignment and reads the packed word through a copy.
struct Color32View
{
    UInt8 channels[4];
    MANAGED_VIEW_TYPE("ColorRGBA")
    template <class T> void Transfer(T& t)
    {
        if constexpr (kIsJsonTransfer<T>)
        {
            t.Transfer(channels[0], "r");
            t.Transfer(channels[1], "g");
            t.Transfer(channels[2], "b");
            t.Transfer(channels[3], "a");
            return;
        }
        UInt32 rgba;
        std::memcpy(&rgba, channels, sizeof(rgba));
        t.SetVersion(2);
        t.Transfer(rgba, "rgba", kHideInEditorMask);
        if constexpr (std::is_same_v<T, SwappedBinaryReadTransfer>)
            rgba = SwapBytes(rgba);
        else if constexpr (std::is_same_v<T, TypeTreeReadTransfer>)
        {
            if (t.DidReadLastProperty() && t.ShouldSwap())
                rgba = SwapBytes(rgba);
        }
        std::memcpy(channels, &rgba, sizeof(rgba));
    }
};
static_assert(alignof(Color32View) == 1 && sizeof(Color32View) == 4);
struct LayerMaskView
{
    UInt32 bits;
    MANAGED_VIEW_TYPE("BitField")
    template <class T> void Transfer(T& t)
    {
        t.SetVersion(2);
        t.Transfer(bits, "m_Bits", 0x400001);
        // Masks stored before version 2 kept only 16 layers: layer 5 set
        // meant every layer above 15 as well.
        if constexpr (requires { t.GetDataVersion(); })
        {
            if (t.DidReadLastProperty() && t.GetDataVersion() == 1 && (bits & 32) != 0)
                bits |= 0xFFFF0000u;
        }
    }
};
struct PropertyNameView
{
    SInt32 id;
    MANAGED_VIEW_TYPE("string")
    template <class T> void Transfer(T& t)
    {
        t.Transfer(id, "id");
        t.Align();
    }
};
#undef MANAGED_VIEW_TYPE
// Shared steps of the handlers (ManagedFieldHandlers.cpp).
// The slot's array made count long: kept when it already is, else a new one.
void ResizeSlot(ManagedArraySlot& slot, ScriptingClassPtr elementClass, SInt32 count);
char* ElementAddress(const ManagedArraySlot& slot, ScriptingClassPtr elementClass, SInt32 index);
// Element index of the slot's array as a target; a null class element is made.
ManagedDataTarget MakeElementTarget(const ManagedArraySlot& slot, ScriptingClassPtr elementClass, SInt32 index);
// The nested instance of a field: embedded for a struct, the field's object
// (made and stored when null) for a class.
ManagedDataTarget MakeNestedClassTarget(const SerializationCommandData& data, const ManagedDataTarget& target);
// The running command's children; the cursor moves past them.
const SerializationCommand* TakeChildren(const SerializationCommandData& data, CommandExecutionContext& context);
void RunChildren(const SerializationCommand* children, const SerializationCommandData& data, void* transfer,
                 const ManagedDataTarget& target);
// The managed object of an instance id when it is of the field's class.
ScriptingObjectPtr ResolveReference(InstanceID id, SInt32 flags, ScriptingClassPtr fieldClass);
} // namespace ManagedFieldHandlersDetail
