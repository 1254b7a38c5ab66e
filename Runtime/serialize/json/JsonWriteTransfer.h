#pragma once

#include <cstring>
#include <memory>
#include <type_traits>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"
#include "Runtime/serialize/TransferBase.h"
#include "Runtime/serialize/json/JsonDocument.h"

// Writes JSON through the Transfer protocol: every transferred value becomes
// a member of the current object (or the next element of the current array)
// under its name, in call order; the root is an object. The text is produced
// as the transfers run (a value starts as an empty object until its first
// content decides its kind), so no document tree is built; the indented form
// is printed from the finished compact text.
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
    // "serializedVersion" as text, first member of the current value.
    void SetVersion(int version);

    // Prints the document into out, replacing its content; pretty in bit 0.
    // The writer is finished afterwards.
    void OutputToString(core::string& out, int pretty);

    // Opens a value called name under the current one (an empty object until
    // written); false when it is skipped. The name must stay valid until
    // EndMember closes the value.
    bool BeginMember(const char* name, UInt32 metaFlags);
    void EndMember();
    // Makes the current value an array.
    void BeginArray();

    // Scalars of the current value.
    void WriteBool(bool value);
    void WriteInt(SInt32 value);
    void WriteUInt(UInt32 value);
    void WriteInt64(SInt64 value);
    void WriteUInt64(UInt64 value);
    void WriteDouble(double value);
    void WriteString(const char* text, size_t length);

private:
    template <class T> void WriteValue(T& data);
    UInt32 CurrentMetaFlags() const { return m_MetaStack.back(); }

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    dynamic_array<UInt32> m_MetaStack;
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
    if constexpr (std::is_same_v<T, bool>)
        WriteBool(data);
    else if constexpr (std::is_floating_point_v<T>)
        WriteDouble(static_cast<double>(data));
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
    {
        if ((CurrentMetaFlags() & kInt64AsHex) != 0)
        {
            char text[16];
            JsonWriteDetail::Int64ToHex(&data, text);
            WriteString(text, 16);
        }
        else if constexpr (std::is_signed_v<T>)
            WriteInt64(data);
        else
            WriteUInt64(data);
    }
    else if constexpr (std::is_same_v<T, UInt8>)
    {
        if ((CurrentMetaFlags() & kByteIsBool) != 0)
            WriteBool(data != 0);
        else
            WriteUInt(data);
    }
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        WriteInt(data);
    else if constexpr (std::is_integral_v<T>)
        WriteUInt(data);
    else if constexpr (std::is_same_v<T, core::string> || std::is_same_v<T, std::string>)
        WriteString(data.c_str(), std::strlen(data.c_str()));
    else if constexpr (JsonWriteDetail::IsContainer<T>::value)
    {
        BeginArray();
        for (auto& element : data)
            Transfer(element, "data", 0);
    }
    else
        SerializeTraits<T>::Transfer(data, *this);
}

template <class T> void JsonWriteTransfer::Transfer(T& data, const char* name, UInt32 metaFlags)
{
    if (!BeginMember(name, metaFlags))
        return;
    WriteValue(data);
    EndMember();
}

template <class TElement>
void JsonWriteTransfer::TransferElements(TElement* elements, size_t count, const char* name, UInt32 metaFlags)
{
    if (!BeginMember(name, metaFlags))
        return;
    BeginArray();
    for (size_t i = 0; i < count; ++i)
        Transfer(elements[i], "data", 0);
    EndMember();
}
