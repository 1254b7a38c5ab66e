#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/utilities/GUID.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/CommonStrings.h"
#include "Runtime/serialize/TransferFlags.h"

// Serialized forms of the value types that the settings managers store. The
// value types themselves stay plain; a field is transferred through the
// matching view, e.g.
//     transfer.Transfer(AsSerialized(m_Hotspot), "cursorHotspot", kVectorBodyMetaFlag);

// The body flag of vector and colour nodes.
constexpr UInt32 kVectorBodyMetaFlag = 0x200000;

namespace SettingsTransferDetail
{
inline const char* CommonOr(const char* text)
{
    const char* const common = FindCommonString(text);
    return common != nullptr ? common : text;
}
} // namespace SettingsTransferDetail

// "GUID": "data[0]" to "data[3]", each "unsigned int".
struct SerializedSettingsGUID : GUID
{
    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("GUID");
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};
static_assert(sizeof(SerializedSettingsGUID) == sizeof(GUID), "view of the same bytes");

// "Vector2f": "x", "y".
struct SerializedVector2f : Vector2f
{
    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("Vector2f");
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
static_assert(sizeof(SerializedVector2f) == sizeof(Vector2f), "view of the same bytes");

// "Vector3f": "x", "y", "z".
struct SerializedVector3f : Vector3f
{
    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("Vector3f");
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
static_assert(sizeof(SerializedVector3f) == sizeof(Vector3f), "view of the same bytes");

// "ColorRGBA": "r", "g", "b", "a", each hidden from editing.
struct SerializedColorRGBA : ColorRGBA
{
    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("ColorRGBA");
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r", kHideInEditorMask);
        transfer.Transfer(g, "g", kHideInEditorMask);
        transfer.Transfer(b, "b", kHideInEditorMask);
        transfer.Transfer(a, "a", kHideInEditorMask);
    }
};
static_assert(sizeof(SerializedColorRGBA) == sizeof(ColorRGBA), "view of the same bytes");

inline SerializedSettingsGUID& AsSerialized(GUID& value)
{
    return static_cast<SerializedSettingsGUID&>(value);
}
inline SerializedVector2f& AsSerialized(Vector2f& value)
{
    return static_cast<SerializedVector2f&>(value);
}
inline SerializedVector3f& AsSerialized(Vector3f& value)
{
    return static_cast<SerializedVector3f&>(value);
}
inline SerializedColorRGBA& AsSerialized(ColorRGBA& value)
{
    return static_cast<SerializedColorRGBA&>(value);
}

// A reference to an object of a class this module does not link (textures,
// sprites): only the instance id, serialized as the reference type named.
template <const char* kStoredTypeName> struct ForeignObjectReference
{
    InstanceID instanceID = kInstanceIDNone;

    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr(kStoredTypeName);
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }

    bool IsNull() const { return instanceID == kInstanceIDNone; }
    friend bool operator==(const ForeignObjectReference& a, const ForeignObjectReference& b)
    {
        return a.instanceID == b.instanceID;
    }
};

// An enumeration member: copied to a 32-bit integer, transferred as "int" and
// copied back.
template <class TransferFunction, class Enum>
void TransferEnumAsInt(TransferFunction& transfer, Enum& value, const char* name)
{
    SInt32 stored = static_cast<SInt32>(value);
    transfer.Transfer(stored, name);
    value = static_cast<Enum>(stored);
}

inline constexpr char kTexture2DReferenceTypeName[] = "PPtr<Texture2D>";
inline constexpr char kSpriteReferenceTypeName[] = "PPtr<Sprite>";
typedef ForeignObjectReference<kTexture2DReferenceTypeName> Texture2DReference;
typedef ForeignObjectReference<kSpriteReferenceTypeName> SpriteReference;
