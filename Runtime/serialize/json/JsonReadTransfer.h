#pragma once

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"
#include "Runtime/serialize/TransferBase.h"
#include "Runtime/serialize/json/JsonDocument.h"

// Reads a parsed JSON document through the Transfer protocol: each field is
// looked up by name (or under a former name) in the current object and
// converted to the field's type by fixed rules. A missing member leaves its
// field alone; a read never fails as a whole.
class JsonReadTransfer : public TransferBase
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsJsonTransfer = true;

    // Meta flags the reader acts on.
    enum
    {
        kSkipWithFlag2 = 0x80000,
        kByteIsBool = 0x100,
        kInt64AsHex = 0x1000000,
    };

    // Parses text (modified in place when inPlace: it must outlive the
    // reader). GetParseError() is 0 on success.
    JsonReadTransfer(char* text, SInt32 flags, MemoryLabel containerLabel, bool inPlace);
    JsonReadTransfer(const JsonReadTransfer&) = delete;
    JsonReadTransfer& operator=(const JsonReadTransfer&) = delete;

    int GetParseError() const { return m_ParseError; }
    const JsonValue* GetCurrentNode() const { return m_CurrentNode; }
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }
    // The type whose members the next lookups search (former-name key).

    template <class T> void Transfer(T& data, const char* name, UInt32 metaFlags = 0);
    // Arrays arrive through Transfer; this is what their traits call.
    template <class TContainer> void TransferSTLStyleArray(TContainer& data, UInt32 = 0)
    {
        ReadContainer(data, *m_CurrentNode);
    }
    template <class T> void TransferBasicData(T& data) { ReadScalar(data, *m_CurrentNode); }
    // "m_FileID" carries the instance id unless references are file pairs.
    void TransferPPtr(InstanceID& id);
    void Align() {}

    void SetVersion(int version) { m_Version = version; }
    // The stored version of the current node ("serializedVersion", 1 when
    // absent), cached in the current meta entry.
    int GetDataVersion();

    // A member of the current node, without former names.
    const JsonValue* GetCurrentChild(const char* name);
    const JsonValue* FindChild(const JsonValue* node, const char* name);
    const JsonValue* GetChild(const JsonValue* node, const char* name);

    // Runs body() with node as the current node and typeName as the type, as
    // the array rule does for each element.
    template <class F> void WithNode(const JsonValue* node, const char* typeName, F&& body)
    {
        const JsonValue* savedNode = m_CurrentNode;
        const char* savedType = m_TypeName;
        m_CurrentNode = node;
        m_TypeName = typeName;
        body();
        m_CurrentNode = savedNode;
        m_TypeName = savedType;
    }
    // Enters a member: false when it is absent (or skipped); otherwise the
    // caller reads it as the current node and calls EndMember.
    bool BeginMember(const char* name, const char* typeName, UInt32 metaFlags);
    void EndMember();

    // An array member read straight into storage the caller provides:
    // elements(count) returns count elements (count is 0 for null, and after
    // "Unexpected node type." for another kind), which start zeroed and are
    // read by position. False when the member is absent.
    template <class T, class Elements> bool TransferArrayInto(const char* name, UInt32 metaFlags, Elements elements);

    // The text of a node by the string rule.
    static void ReadString(core::string& out, const JsonValue& node);

    // "Unexpected node type." for a container member of another kind.
    static void LogUnexpectedNodeType();
    // The "int" rule on a node (also used for versions).
    static SInt32 ReadIntNode(const JsonValue& node);

private:
    struct MetaEntry
    {
        SInt32 version;
        UInt32 metaFlags;
    };
    struct SavedState
    {
        const JsonValue* node;
        const char* typeName;
    };

    template <class T> void ReadValue(T& data, const JsonValue& node);
    template <class T> void ReadScalar(T& data, const JsonValue& node);
    template <class TContainer> void ReadContainer(TContainer& data, const JsonValue& node);
    UInt32 CurrentMetaFlags() const { return m_MetaStack.back().metaFlags; }

    // Large chunks: a document takes about as much memory as its text.
    JsonPoolAllocator m_Pool;
    JsonDocument m_Document;
    int m_ParseError;
    MemoryLabel m_ContainerLabel;
    SInt32 m_Version;
    const char* m_TypeName;
    const JsonValue* m_CurrentNode;
    dynamic_array<MetaEntry> m_MetaStack;
    dynamic_array<SavedState> m_SavedStates;
    UInt32 m_ElementCounter;
    bool m_DidReadLastProperty;
};

namespace JsonReadDetail
{
template <class T> struct IsContainer : std::false_type
{
};
template <class T> struct IsContainer<dynamic_array<T>> : std::true_type
{
};
template <class T> struct IsContainer<std::vector<T>> : std::true_type
{
};
template <class T> constexpr bool kIsString = std::is_same_v<T, core::string> || std::is_same_v<T, std::string>;

// An other number: the double cut to an unsigned 32-bit value (negative and
// NaN give 0, above the range 4294967295), of which the field keeps the low
// bits.
UInt32 DoubleToUInt32(double value);
// A 64-bit field from a number that is not an integer: cut toward zero and
// kept within the type's range.
SInt64 DoubleToInt64(double value);
UInt64 DoubleToUInt64(double value);
long TextToLong(const char* text);
float TextToFloat(const char* text);
bool TextIsTrue(const char* text);
// Sixteen hexadecimal digits into 8 bytes, the first pair the lowest byte.
void HexToInt64Bytes(const char* text, void* out);
} // namespace JsonReadDetail

template <class T> void JsonReadTransfer::ReadScalar(T& data, const JsonValue& node)
{
    using namespace JsonReadDetail;
    if constexpr (std::is_same_v<T, bool>)
    {
        if (node.IsNumber())
            data = node.GetDouble() != 0;
        else if (node.IsString())
            data = TextIsTrue(node.GetString());
        else
            data = node.IsTrue();
    }
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
    {
        double value = 0.0;
        if (node.IsNumber())
            value = node.GetDouble();
        else if (node.IsString())
            value = TextToFloat(node.GetString());
        // A double beyond float range becomes the float infinity of its sign
        // (the bare conversion is undefined there).
        if constexpr (std::is_same_v<T, float>)
            if (std::isfinite(value) && std::fabs(value) > double(FLT_MAX))
                value = value > 0.0 ? HUGE_VAL : -HUGE_VAL;
        data = static_cast<T>(value);
    }
    else if constexpr (sizeof(T) == 8)
    {
        data = 0;
        if ((CurrentMetaFlags() & kInt64AsHex) != 0)
        {
            if (node.IsString() && node.GetStringLength() >= 16)
                HexToInt64Bytes(node.GetString(), &data);
        }
        else if (node.IsInt64())
            data = static_cast<T>(node.GetInt64());
        else if (node.IsUint64())
            data = static_cast<T>(node.GetUint64());
        else if (node.IsNumber())
        {
            if constexpr (std::is_signed_v<T>)
                data = DoubleToInt64(node.GetDouble());
            else
                data = DoubleToUInt64(node.GetDouble());
        }
    }
    else
    {
        // 8-, 16- and 32-bit integers.
        if (node.IsNumber())
        {
            if constexpr (std::is_signed_v<T>)
                data = node.IsInt() ? static_cast<T>(node.GetInt()) : static_cast<T>(DoubleToUInt32(node.GetDouble()));
            else
                data =
                    node.IsUint() ? static_cast<T>(node.GetUint()) : static_cast<T>(DoubleToUInt32(node.GetDouble()));
        }
        else if (node.IsString())
            data = static_cast<T>(TextToLong(node.GetString()));
        else if constexpr (std::is_same_v<T, UInt8>)
            data = (node.IsBool() && (CurrentMetaFlags() & kByteIsBool) != 0) ? (node.IsTrue() ? 1 : 0) : 0;
        else
            data = 0;
    }
}

template <class TContainer> void JsonReadTransfer::ReadContainer(TContainer& data, const JsonValue& node)
{
    typedef ContainerElement<TContainer> Element;
    if (node.IsNull())
    {
        data.clear();
        return;
    }
    if (!node.IsArray())
    {
        LogUnexpectedNodeType();
        return;
    }
    if constexpr (std::is_same_v<TContainer, dynamic_array<Element>>)
    {
        if (data.data() == nullptr && data.capacity() == 0)
            data.set_memory_label(m_ContainerLabel);
    }
    const rapidjson::SizeType count = node.Size();
    data.resize(count);
    const char* elementType = SerializeTraits<Element>::GetTypeString();
    const JsonValue* savedNode = m_CurrentNode;
    const char* savedType = m_TypeName;
    for (rapidjson::SizeType i = 0; i < count; ++i)
    {
        m_CurrentNode = &node[i];
        m_TypeName = elementType;
        ReadValue(data[i], node[i]);
    }
    m_CurrentNode = savedNode;
    m_TypeName = savedType;
}

template <class T> void JsonReadTransfer::ReadValue(T& data, const JsonValue& node)
{
    using namespace JsonReadDetail;
    if constexpr (std::is_arithmetic_v<T>)
        ReadScalar(data, node);
    else if constexpr (std::is_same_v<T, core::string>)
        ReadString(data, node);
    else if constexpr (kIsString<T>)
    {
        core::string text;
        ReadString(text, node);
        data.assign(text.c_str(), text.size());
    }
    else if constexpr (IsContainer<T>::value)
        ReadContainer(data, node);
    else
        SerializeTraits<T>::Transfer(data, *this);
}

template <class T, class Elements>
bool JsonReadTransfer::TransferArrayInto(const char* name, UInt32 metaFlags, Elements elements)
{
    if (!BeginMember(name, "vector", metaFlags))
        return false;
    const JsonValue& node = *m_CurrentNode;
    rapidjson::SizeType count = 0;
    if (node.IsArray())
        count = node.Size();
    else if (!node.IsNull())
        LogUnexpectedNodeType();
    T* first = elements(count);
    const char* elementType = SerializeTraits<T>::GetTypeString();
    for (rapidjson::SizeType i = 0; i < count; ++i)
    {
        first[i] = T();
        m_CurrentNode = &node[i];
        m_TypeName = elementType;
        ReadValue(first[i], node[i]);
    }
    m_CurrentNode = &node;
    EndMember();
    return true;
}

template <class T> void JsonReadTransfer::Transfer(T& data, const char* name, UInt32 metaFlags)
{
    if (!BeginMember(name, SerializeTraits<T>::GetTypeString(), metaFlags))
        return;
    ReadValue(data, *m_CurrentNode);
    EndMember();
}
