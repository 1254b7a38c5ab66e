#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/CommonStrings.h"
#include "Runtime/serialize/TransferFlags.h"

// How a field type is transferred by every backend. A class makes itself
// serializable with one member template:
//
//     struct Spawn
//     {
//         DECLARE_SERIALIZE(Spawn)
//         SInt32 m_Count; bool m_Loop; core::string m_Name;
//     };
//     template <class TransferFunction> void Spawn::Transfer(TransferFunction& transfer)
//     {
//         TRANSFER(m_Count);
//         TRANSFER(m_Loop);
//         transfer.Align();
//         TRANSFER(m_Name);
//     }
//
// The same function then writes, reads (plain, byte-swapped, type-tree
// checked), builds the type tree and visits references.

#define DECLARE_SERIALIZE(TypeName)                                                                                    \
    static const char* GetTypeString()                                                                                 \
    {                                                                                                                  \
        return #TypeName;                                                                                              \
    }                                                                                                                  \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

#define TRANSFER(x) transfer.Transfer(x, #x)
#define TRANSFER_WITH_FLAGS(x, metaFlags) transfer.Transfer(x, #x, metaFlags)

// Structures: the type's own Transfer member.
template <class T, class Enable = void> struct SerializeTraits
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return T::GetTypeString(); }
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// Numbers and bools: one fixed-width value.
template <class T> struct SerializeTraitsBasic
{
    static constexpr bool kIsBasicType = true;
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define DAZAZ_BASIC_SERIALIZE(T, name)                                                                                 \
    template <> struct SerializeTraits<T> : SerializeTraitsBasic<T>                                                    \
    {                                                                                                                  \
        static const char* GetTypeString()                                                                             \
        {                                                                                                              \
            static const char* const common = FindCommonString(name);                                                  \
            return common != nullptr ? common : name;                                                                  \
        }                                                                                                              \
    };

DAZAZ_BASIC_SERIALIZE(bool, "bool")
DAZAZ_BASIC_SERIALIZE(char, "char")
DAZAZ_BASIC_SERIALIZE(SInt8, "SInt8")
DAZAZ_BASIC_SERIALIZE(UInt8, "UInt8")
DAZAZ_BASIC_SERIALIZE(SInt16, "SInt16")
DAZAZ_BASIC_SERIALIZE(UInt16, "UInt16")
DAZAZ_BASIC_SERIALIZE(SInt32, "int")
DAZAZ_BASIC_SERIALIZE(UInt32, "unsigned int")
DAZAZ_BASIC_SERIALIZE(SInt64, "SInt64")
DAZAZ_BASIC_SERIALIZE(UInt64, "UInt64")
DAZAZ_BASIC_SERIALIZE(float, "float")
DAZAZ_BASIC_SERIALIZE(double, "double")
#undef DAZAZ_BASIC_SERIALIZE

// Containers: an "Array" node with "size" and one element node "data"; the
// backends read and write the count and then the elements.
template <class TContainer> struct SerializeTraitsArray
{
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction> static void Transfer(TContainer& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class T> struct SerializeTraits<dynamic_array<T>> : SerializeTraitsArray<dynamic_array<T>>
{
    static const char* GetTypeString() { return FindCommonString("vector"); }
};

template <class T> struct SerializeTraits<std::vector<T>> : SerializeTraitsArray<std::vector<T>>
{
    static const char* GetTypeString() { return FindCommonString("vector"); }
};

// Strings: an array of char followed by padding to 4.
template <class TString> struct SerializeTraitsString
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return FindCommonString("string"); }
    template <class TransferFunction> static void Transfer(TString& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        transfer.Align();
    }
};

template <> struct SerializeTraits<core::string> : SerializeTraitsString<core::string>
{
};
template <> struct SerializeTraits<std::string> : SerializeTraitsString<std::string>
{
};

// Object references: "m_FileID" (int) and "m_PathID" (SInt64); each backend's
// TransferPPtr converts to and from the instance id.
template <class T> struct SerializeTraits<PPtr<T>>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString()
    {
        static const core::string name = core::string("PPtr<") + T::kTypeName + ">";
        static const char* const common = FindCommonString(name.c_str());
        return common != nullptr ? common : name.c_str();
    }
    template <class TransferFunction> static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// Arrays of references: the reading backends size the array by the stored
// count (bounded by the 12 bytes each reference takes) and read the pairs;
// the other backends treat it as any array.
template <class T> struct SerializeTraits<dynamic_array<PPtr<T>>> : SerializeTraitsArray<dynamic_array<PPtr<T>>>
{
    static const char* GetTypeString() { return FindCommonString("vector"); }
    template <class TransferFunction> static void Transfer(dynamic_array<PPtr<T>>& data, TransferFunction& transfer)
    {
        if constexpr (requires { transfer.TransferPPtrArray(data); })
            transfer.TransferPPtrArray(data);
        else
            transfer.TransferSTLStyleArray(data);
    }
};

// The stored size of one reference: int32 file ID then int64 path ID.
constexpr UInt32 kPPtrStoredSize = 12;
// The fewest bytes a stored reference of any layout takes (the oldest files
// store a 32-bit path ID).
constexpr UInt32 kMinimumStoredReferenceBytes = 8;

// The fewest stream bytes one stored T takes, against which a stored count
// is checked before anything is allocated for it. Fixed-width values take
// their width; a record may state its own floor as kMinimumStoredBytes (the
// sum of its fixed members); other types take at least one byte. Types
// stored wider than that specialise it.
template <class T> struct MinimumStoredSize
{
    static constexpr UInt64 value = []
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            return static_cast<UInt64>(sizeof(T));
        else if constexpr (requires { T::kMinimumStoredBytes; })
            return static_cast<UInt64>(T::kMinimumStoredBytes);
        else
            return static_cast<UInt64>(1);
    }();
};

// Elements that store no bytes at all (a record without stored fields)
// cannot be checked against the bytes left: a stored count of them is held to
// this many instead, so that a damaged count cannot ask for an array the size
// of memory.
constexpr UInt64 kMaxStoredElementsWithoutData = UInt64(1) << 20;

// An array of references read from a count: exactly count elements, new ones
// null, capacity never shrunk; storage made now takes the transfer's label.
template <class T> void ResizePPtrArray(dynamic_array<PPtr<T>>& data, SInt32 count, MemoryLabel label)
{
    if (data.data() == nullptr && data.capacity() == 0)
        data.set_memory_label(label);
    data.resize_initialized(static_cast<size_t>(count), PPtr<T>(), true);
}

// Element type of a container (char for strings).
template <class TContainer> using ContainerElement = std::remove_cv_t<typename TContainer::value_type>;

// The fewest stream bytes one element of a container takes: the element
// type's floor, unless the container states its own (containers of records
// whose floor is worked out from their Transfer at run time).
template <class TContainer> UInt64 MinimumElementStoredBytes()
{
    if constexpr (requires { TContainer::MinimumElementStoredBytes(); })
        return TContainer::MinimumElementStoredBytes();
    else
        return MinimumStoredSize<ContainerElement<TContainer>>::value;
}
