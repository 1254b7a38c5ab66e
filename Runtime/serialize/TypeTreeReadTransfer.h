#pragma once

#include <cstring>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/streams/CachedStreamReader.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/TransferBase.h"
#include "Runtime/serialize/TypeTree.h"
#include "Runtime/serialize/TypeTreeConverters.h"

// Reads data written with another layout, walking the stored type tree in
// step with the running Transfer function: each requested field is looked up
// by name (also under its former names) among the stored children, its bytes
// located by measuring the stored fields before it, and read directly, through
// a converter, or not at all when it is absent. Stored counts are bounded by
// the bytes left in the object before anything is sized by them.
class TypeTreeReadTransfer : public TransferBase
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;

    TypeTreeReadTransfer();

    // The stored root, the object's first byte and size; the caller then
    // initialises GetReader() over [start, start + size).
    void SetupReadTransfer(const TypeTreeIterator& storedRoot, UInt64 startPosition, SInt32 flags, MemoryLabel label);
    CachedStreamReader& GetReader() { return m_Reader; }
    // The resource images of the file being read (not owned), for Transfer
    // functions that take data from them (ResourceImageGroup::GetData); null
    // for reads that are not file reads.
    void SetResourceImages(const ResourceImageGroup* images) { m_ResourceImages = images; }
    const ResourceImageGroup* GetResourceImages() const { return m_ResourceImages; }
    void SetLocalFormerNames(const FormerNameTable* table) { m_LocalFormerNames = table; }

    template <class T> void Transfer(T& data, const char* name, UInt32 = 0)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            TransferBasicField(data, name, SerializeTraits<T>::GetTypeString());
        else
        {
            if (BeginTransfer(name, SerializeTraits<T>::GetTypeString(), nullptr, true) != 0)
            {
                SerializeTraits<T>::Transfer(data, *this);
                EndTransfer();
            }
        }
    }
    template <class T> void TransferRoot(T& data, const char* typeName)
    {
        if (BeginTransfer("Base", typeName, nullptr, true) != 0)
        {
            SerializeTraits<T>::Transfer(data, *this);
            EndTransfer();
        }
    }
    template <class T> void TransferRoot(T& data) { TransferRoot(data, SerializeTraits<T>::GetTypeString()); }

    // The value of the current entry, read at its stored position.
    template <class T> void TransferBasicData(T& data) { ReadBasicAt(data, m_CurrentEntry->dataPosition); }

    template <class TContainer> void TransferSTLStyleArray(TContainer& data, UInt32 = 0);

    // A member that is not stored counts as 0 in a file pair; without
    // conversion a missing "m_FileID" leaves the id as it was.
    void TransferPPtr(InstanceID& id)
    {
        SInt32 fileID = IsSerializingForFile() ? 0 : id;
        SInt64 pathID = 0;
        Transfer(fileID, "m_FileID");
        Transfer(pathID, "m_PathID");
        id = StoredReferenceToInstanceID(fileID, pathID, m_Flags);
    }
    template <class T> void TransferPPtrArray(dynamic_array<PPtr<T>>& data);

    void Align() {}
    void TransferTypeless(SInt32* size, const char* name, UInt32 = 0);
    void TransferTypelessData(UInt32 size, void* destination);

    // 0 absent; 1 present, same type, variable layout; 2 present, same type,
    // one fixed block; -1 present with another type (*converter gets the
    // registered converter or null). Non-zero answers push an entry that
    // EndTransfer closes.
    int BeginTransfer(const char* name, const char* typeName, ConversionFunction** converter, bool acceptAnyType);
    void EndTransfer();
    bool BeginArrayTransfer(const char* name, const char* typeName, SInt32* size);
    void EndArrayTransfer();

    void SetVersion(int version) { m_CurrentEntry->expectedVersion = version; }
    bool IsCurrentVersion() const { return StoredVersion() == m_CurrentEntry->expectedVersion; }
    bool IsStoredVersion(int version) const { return StoredVersion() == version; }
    bool IsStoredVersionAtMost(int version) const { return StoredVersion() <= version; }
    void SetCurrentTypeName(const char* name) { m_CurrentEntry->expectedType = name; }
    const char* GetCurrentTypeName() const { return m_CurrentEntry->expectedType; }
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }

    // For converters: the stored node and data position of the current entry
    // (asked through a requires-expression, so a name search does not see it).
    const TypeTreeIterator& GetCurrentStoredNode() const { return m_CurrentEntry->storedNode; }
    UInt64 GetCurrentPosition() const { return m_CurrentEntry->dataPosition; }
    void ReadAt(void* destination, size_t width, UInt64 position);
    bool ShouldSwap() const { return (m_Flags & kSwapEndianess) != 0; }

private:
    template <class T> void ReadBasicAt(T& data, UInt64 position)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any non-zero stored byte reads back as true (1): a bool holding
            // another byte would compare unequal to true everywhere.
            UInt8 byte;
            ReadAt(&byte, 1, position);
            data = byte != 0;
        }
        else
        {
            // The width is known here: the reader's inline path, no dispatch.
            if constexpr (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8)
                m_Reader.ReadValueAt(data, position);
            else
                ReadAt(&data, sizeof(T), position);
            if ((m_Flags & kSwapEndianess) != 0)
                data = SwapBytes(data);
        }
    }

    // The basic fields the first element of a fixed-layout array of
    // structures asked for, in order, with where each was found. Later
    // elements that ask for the same fields in the same order read them at
    // the same distance from their own start without searching; any other
    // request ends the replay and the search takes over from where the replay
    // stopped. Where the replay stands is kept in the transfer itself
    // (m_Replay*), as plain numbers that the reads of the fields cannot alias.
    struct ElementStep
    {
        const char* name;
        const char* typeName;
        // The stored field's name text (equal to name when recorded).
        const char* storedName;
        // Whether name is a text of the built-in common block, whose texts
        // never change: the pointer alone then identifies the name.
        bool commonName;
        TypeTreeIterator found;
        UInt64 offset;
    };
    struct ElementPlan
    {
        static const int kMaxSteps = 16;
        ElementStep steps[kMaxSteps];
        int stepCount = 0;
        // Field stack depth while the element's own entry is current.
        size_t depth = 0;
        UInt64 base = 0;
        // BeginTransfer calls seen while recording: one per recorded step
        // when every request was a direct basic field.
        int beginCalls = 0;
        bool recording = false;
        bool replaying = false;
        bool usable = true;
    };
    // Field names are short: an inline loop beats a library call here. The
    // loop runs over the asked name, which is mostly a literal at the call:
    // the compiler then unrolls it into one comparison per character.
    static bool SameText(const char* asked, const char* recorded)
    {
        size_t i = 0;
#pragma GCC unroll 16
        for (; asked[i] != 0; ++i)
        {
            if (asked[i] != recorded[i])
                return false;
        }
        return recorded[i] == 0;
    }
    void RecordElementStep(const char* name, const char* typeName, int result);
    void LeaveReplay();

    struct FieldEntry
    {
        TypeTreeIterator storedNode;
        const char* expectedType;
        UInt64 dataPosition;
        int expectedVersion;
        UInt64 resumePosition;
        TypeTreeIterator resumeChild;
    };
    // A field found among the children of a fixed-layout stored node: the
    // same search from the same child for the same name always lands on the
    // same child the same number of bytes further, so the elements of an
    // array of structures search only once.
    struct LookupMemo
    {
        TypeTreeIterator parent;
        TypeTreeIterator resumeChild;
        const char* name = nullptr;
        TypeTreeIterator found;
        UInt64 distance = 0;
    };
    static const int kLookupMemoSize = 16;
    static size_t LookupMemoSlot(const TypeTreeIterator& resumeChild, const char* name)
    {
        return (reinterpret_cast<uintptr_t>(name) / 8 + resumeChild.GetPosition() * 7) % kLookupMemoSize;
    }
    void ClearLookupMemo();
    struct ArrayRecord
    {
        SInt32 elementIndex;
        SInt64 cachedPosition;
        SInt32 cachedIndex;
        // Depth of the field stack of the array's own entry.
        size_t ownerDepth;
    };

    template <class T>
    __attribute__((always_inline)) void TransferBasicField(T& data, const char* name, const char* typeName)
    {
        const int next = m_ReplayNext;
        if (next < m_ReplayCount)
        {
            const ElementStep& step = m_ReplaySteps[next];
            // The name is compared by text too, as a name buffer may be
            // reused; a name that cannot change needs no second look.
            if (step.name == name && step.typeName == typeName && (step.commonName || SameText(name, step.storedName)))
            {
                m_ReplayNext = next + 1;
                ReadBasicAt(data, m_ReplayBase + step.offset);
                m_DidReadLastProperty = true;
                return;
            }
        }
        TransferBasicFieldSearched(data, name, typeName);
    }
    template <class T>
    __attribute__((noinline)) void TransferBasicFieldSearched(T& data, const char* name, const char* typeName)
    {
        if (m_ElementPlan != nullptr && m_ElementPlan->replaying)
            LeaveReplay();
        ConversionFunction* converter;
        const bool record =
            m_ElementPlan != nullptr && m_ElementPlan->recording && m_FieldStack.size() == m_ElementPlan->depth;
        const int result = BeginTransfer(name, typeName, &converter, false);
        if (record)
            RecordElementStep(name, typeName, result);
        if (result > 0)
            TransferBasicData(data);
        else if (result < 0 && converter != nullptr)
            converter(&data, *this);
        if (result != 0)
            EndTransfer();
    }
    // A structure element transferred in place (fixed layout path).
    template <class T> void TransferElementInPlace(T& element)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            TransferBasicData(element);
        else
            SerializeTraits<T>::Transfer(element, *this);
    }

    int StoredVersion() const
    {
        return m_CurrentEntry->storedNode.Node().m_Version;
    }
    void PushEntry(const TypeTreeIterator& node, const char* type, UInt64 position);
    SInt32 ReadCount(UInt64 position);
    UInt64 Measure(const TypeTreeIterator& node, UInt64 position);
    // Bytes of the object from position to its end.
    UInt64 RemainingFrom(UInt64 position) const;
    // Whether count elements of the node can lie in the bytes from position,
    // each taking at least its stored layout's fewest bytes and at least
    // floorBytes; reports the damaged data once when not.
    bool AcceptCount(SInt32 count, const TypeTreeIterator& element, UInt64 position, bool countsBytes = false,
                     UInt64 floorBytes = 0);
    // The fewest bytes the stored node's data can take: its stored size,
    // and no less than its fields' (an array: its count).
    UInt64 MinimumStoredBytes(const TypeTreeIterator& node);

    CachedStreamReader m_Reader;
    const ResourceImageGroup* m_ResourceImages = nullptr;
    UInt64 m_StartPosition;
    TypeTreeIterator m_OldBaseType;
    FieldEntry* m_CurrentEntry;
    ArrayRecord* m_CurrentArray;
    dynamic_array<FieldEntry> m_FieldStack;
    dynamic_array<ArrayRecord> m_ArrayStack;
    bool m_DidReadLastProperty;
    // Where the bytes of the last typeless field begin.
    UInt64 m_TypelessDataPosition = 0;
    const FormerNameTable* m_LocalFormerNames;
    // MinimumStoredBytes of every node of one stored tree, made when first asked.
    const TypeTree* m_MinimumBytesTree = nullptr;
    dynamic_array<UInt64> m_MinimumBytes;
    LookupMemo m_LookupMemo[kLookupMemoSize];
    ElementPlan* m_ElementPlan = nullptr;
    // The replay of the current element: the plan's steps, the next one, how
    // many may be replayed (0 when no replay runs) and the element's first byte.
    const ElementStep* m_ReplaySteps = nullptr;
    UInt64 m_ReplayBase = 0;
    int m_ReplayNext = 0;
    int m_ReplayCount = 0;
};

template <class TContainer> void TypeTreeReadTransfer::TransferSTLStyleArray(TContainer& data, UInt32)
{
    typedef ContainerElement<TContainer> Element;
    constexpr bool kAcceptAny = !SerializeTraits<Element>::kIsBasicType;
    SInt32 count = static_cast<SInt32>(data.size());
    if (!BeginArrayTransfer("Array", "Array", &count))
        return;
    // The element node and where the elements start (after the stored size).
    const TypeTreeIterator arrayNode = m_CurrentEntry->storedNode;
    TypeTreeIterator elementNode = arrayNode.FirstChild();
    if (!elementNode.IsNull())
        elementNode = elementNode.NextSibling();
    const UInt64 elementsStart = m_CurrentEntry->dataPosition + 4;
    // A stored value of the element's own plain type takes its width,
    // whatever size its node claims.
    UInt64 floorBytes = 0;
    if constexpr (SerializeTraits<Element>::kIsBasicType)
    {
        if (!elementNode.IsNull() && strcmp(elementNode.Type(), SerializeTraits<Element>::GetTypeString()) == 0)
            floorBytes = sizeof(Element);
    }
    if (!AcceptCount(count, elementNode, elementsStart, false, floorBytes))
    {
        EndArrayTransfer();
        return;
    }
    data.resize(static_cast<size_t>(count));
    if (count != 0)
    {
        const int probe = BeginTransfer("data", SerializeTraits<Element>::GetTypeString(), nullptr, kAcceptAny);
        m_CurrentArray->elementIndex = 0;
        if (probe == 2)
        {
            FieldEntry& entry = *m_CurrentEntry;
            const UInt64 first = entry.dataPosition;
            const SInt32 elementSize = entry.storedNode.Node().m_ByteSize;
            if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>)
            {
                if (elementSize == static_cast<SInt32>(sizeof(Element)))
                {
                    // One block of equal-width values: one bulk read.
                    // The container may keep fewer elements than stored
                    // (fixed capacity); the rest are passed over.
                    m_Reader.SetPosition(first);
                    m_Reader.Read(data.data(), UInt64(data.size()) * sizeof(Element));
                    if (ShouldSwap() && sizeof(Element) > 1)
                    {
                        for (auto& element : data)
                            element = SwapBytes(element);
                    }
                    EndTransfer();
                    EndArrayTransfer();
                    return;
                }
            }
            const TypeTreeIterator firstChild = entry.storedNode.FirstChild();
            ElementPlan plan;
            ElementPlan* const outerPlan = m_ElementPlan;
            plan.depth = m_FieldStack.size();
            plan.recording = !SerializeTraits<Element>::kIsBasicType;
            plan.usable = plan.recording;
            SInt32 i = 0;
            for (auto& element : data)
            {
                m_CurrentEntry->dataPosition = first + UInt64(i) * UInt64(elementSize);
                m_CurrentEntry->resumePosition = m_CurrentEntry->dataPosition;
                m_CurrentEntry->resumeChild = firstChild;
                ++m_CurrentArray->elementIndex;
                plan.base = m_CurrentEntry->dataPosition;
                plan.replaying = i != 0 && plan.usable;
                m_ElementPlan = plan.recording || plan.replaying ? &plan : outerPlan;
                m_ReplaySteps = plan.steps;
                m_ReplayBase = plan.base;
                m_ReplayNext = 0;
                m_ReplayCount = plan.replaying ? plan.stepCount : 0;
                TransferElementInPlace(element);
                m_ElementPlan = outerPlan;
                // The outer element's replay, if any, ended when this array began.
                m_ReplayCount = 0;
                if (plan.recording)
                {
                    plan.recording = false;
                    plan.usable = plan.usable && plan.beginCalls == plan.stepCount;
                }
                // A request the plan could not answer: the rest is searched.
                if (i != 0 && !plan.replaying)
                    plan.usable = false;
                ++i;
            }
            EndTransfer();
        }
        else
        {
            if (probe != 0)
                EndTransfer();
            for (auto& element : data)
            {
                ConversionFunction* converter = nullptr;
                const int result =
                    BeginTransfer("data", SerializeTraits<Element>::GetTypeString(), &converter, kAcceptAny);
                if (result > 0)
                    TransferElementInPlace(element);
                else if (result < 0 && converter != nullptr)
                    converter(&element, *this);
                if (result != 0)
                    EndTransfer();
            }
        }
    }
    EndArrayTransfer();
}

// As the general array path, but sized the way reference arrays are: exactly
// the stored count, new elements null, storage made here under the transfer's
// label.
template <class T> void TypeTreeReadTransfer::TransferPPtrArray(dynamic_array<PPtr<T>>& data)
{
    const char* const elementType = SerializeTraits<PPtr<T>>::GetTypeString();
    SInt32 count = static_cast<SInt32>(data.size());
    if (!BeginArrayTransfer("Array", "Array", &count))
        return;
    TypeTreeIterator elementNode = m_CurrentEntry->storedNode.FirstChild();
    if (!elementNode.IsNull())
        elementNode = elementNode.NextSibling();
    // A reference stores at least its file index and a path id of four bytes.
    if (!AcceptCount(count, elementNode, m_CurrentEntry->dataPosition + 4, false, kMinimumStoredReferenceBytes))
    {
        EndArrayTransfer();
        return;
    }
    ResizePPtrArray(data, count, m_MemLabel);
    if (count != 0)
    {
        const int probe = BeginTransfer("data", elementType, nullptr, true);
        m_CurrentArray->elementIndex = 0;
        if (probe == 2)
        {
            // Fixed-size elements: each one is read by position, without a
            // begin/end of its own.
            const UInt64 first = m_CurrentEntry->dataPosition;
            const UInt64 elementSize = static_cast<UInt64>(m_CurrentEntry->storedNode.Node().m_ByteSize);
            const TypeTreeIterator firstChild = m_CurrentEntry->storedNode.FirstChild();
            UInt64 i = 0;
            for (auto& element : data)
            {
                m_CurrentEntry->dataPosition = first + i * elementSize;
                m_CurrentEntry->resumePosition = m_CurrentEntry->dataPosition;
                m_CurrentEntry->resumeChild = firstChild;
                ++m_CurrentArray->elementIndex;
                element.Transfer(*this);
                ++i;
            }
            EndTransfer();
        }
        else
        {
            if (probe != 0)
                EndTransfer();
            for (auto& element : data)
            {
                if (BeginTransfer("data", elementType, nullptr, true) != 0)
                {
                    element.Transfer(*this);
                    EndTransfer();
                }
            }
        }
    }
    EndArrayTransfer();
}
