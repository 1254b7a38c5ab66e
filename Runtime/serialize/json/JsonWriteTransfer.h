#pragma once

#include <cstring>
#include <type_traits>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"
#include "Runtime/serialize/TransferBase.h"
#include "Runtime/serialize/json/JsonDocument.h"

// Builds a JSON document through the Transfer protocol: every transferred
// value becomes a member of the current object (or the next element of the
// current array) under its name, in call order, and the finished document
// prints compact or indented.
class JsonWriteTransfer : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsJsonTransfer = true;

    enum
    {
        kSkipWithFlag2 = 0x80000,
        kByteIsBool = 0x100,
        kInt64AsHex = 0x1000000,
    };

    explicit JsonWriteTransfer(SInt32 flags);
    ~JsonWriteTransfer();
    JsonWriteTransfer(const JsonWriteTransfer&) = delete;
    JsonWriteTransfer& operator=(const JsonWriteTransfer&) = delete;

    template <class T> void Transfer(T& data, const char* name, UInt32 metaFlags = 0);
    template <class TContainer> void TransferArray(TContainer& data, const char* name, UInt32 metaFlags = 0)
    {
        Transfer(data, name, metaFlags);
    }
    // Elements of any sequence (a view over managed memory included), each
    // appended to an array member called name.
    template <class TElement>
    void TransferElements(TElement* elements, size_t count, const char* name, UInt32 metaFlags = 0);
    void TransferPPtr(InstanceID& id);
    void Align() {}
    void SetVersion(int version);

    // Prints the document into out, replacing its content; pretty in bit 0.
    void OutputToString(core::string& out, int pretty) const;

    JsonValue& GetCurrentNode() { return *m_CurrentNode; }
    JsonPoolAllocator& GetAllocator() { return m_Document.GetAllocator(); }

    // Opens a member node (an empty object) under the current node and makes
    // it current; false when the value is skipped. EndMember attaches it.
    bool BeginMember(UInt32 metaFlags);
    void EndMember(const char* name);

private:
    template <class T> void WriteValue(T& data);
    void WriteString(const char* text, size_t length);
    void AttachToParent(JsonValue& parent, const char* name, JsonValue& node);
    UInt32 CurrentMetaFlags() const { return m_MetaStack.back(); }

    struct OpenNode
    {
        JsonValue* parent;
        JsonValue node;
    };

    JsonDocument m_Document;
    dynamic_array<UInt32> m_MetaStack;
    JsonValue* m_CurrentNode;
    // Nodes being filled, innermost last; a node's address stays fixed while
    // it is open.
    dynamic_array<OpenNode*> m_OpenNodes;
    dynamic_array<OpenNode*> m_FreeNodes;
};

namespace JsonWriteDetail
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
void Int64ToHex(const void* value, char* out);
} // namespace JsonWriteDetail

template <class T> void JsonWriteTransfer::WriteValue(T& data)
{
    JsonValue& node = *m_CurrentNode;
    if constexpr (std::is_same_v<T, bool>)
        node.SetBool(data);
    else if constexpr (std::is_floating_point_v<T>)
        node.SetDouble(static_cast<double>(data));
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
    {
        if ((CurrentMetaFlags() & kInt64AsHex) != 0)
        {
            char text[16];
            JsonWriteDetail::Int64ToHex(&data, text);
            WriteString(text, 16);
        }
        else if constexpr (std::is_signed_v<T>)
            node.SetInt64(data);
        else
            node.SetUint64(data);
    }
    else if constexpr (std::is_same_v<T, UInt8>)
    {
        if ((CurrentMetaFlags() & kByteIsBool) != 0)
            node.SetBool(data != 0);
        else
            node.SetUint(data);
    }
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        node.SetInt(data);
    else if constexpr (std::is_integral_v<T>)
        node.SetUint(data);
    else if constexpr (std::is_same_v<T, core::string> || std::is_same_v<T, std::string>)
        WriteString(data.c_str(), std::strlen(data.c_str()));
    else if constexpr (JsonWriteDetail::IsContainer<T>::value)
    {
        node.SetArray();
        for (auto& element : data)
            Transfer(element, "data", 0);
    }
    else
        SerializeTraits<T>::Transfer(data, *this);
}

template <class T> void JsonWriteTransfer::Transfer(T& data, const char* name, UInt32 metaFlags)
{
    if (!BeginMember(metaFlags))
        return;
    WriteValue(data);
    EndMember(name);
}

template <class TElement>
void JsonWriteTransfer::TransferElements(TElement* elements, size_t count, const char* name, UInt32 metaFlags)
{
    if (!BeginMember(metaFlags))
        return;
    m_CurrentNode->SetArray();
    m_CurrentNode->Reserve(static_cast<rapidjson::SizeType>(count), GetAllocator());
    for (size_t i = 0; i < count; ++i)
        Transfer(elements[i], "data", 0);
    EndMember(name);
}
