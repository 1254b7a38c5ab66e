/*
 * Stores the data behind procedural materials and manages who owns it. Records hold counted
 * references to package bytes, linked binaries and shared buffers, so copying a record shares
 * those blocks instead of duplicating them. Packages enter through a table guarded by a mutex; a
 * caller acquires one from it and attaches it to a record, which takes a reference of its own. The
 * Transfer templates define which input and texture settings are serialized, while small helpers
 * classify input types and names.
 */
#include "Runtime/Graphics/Substance/SubstanceRecords.h"

#include <cstring>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

// Gives the number of scalars a type uses, or 0 for a type that is not numeric here. Together with
// IsSubstanceIntegerType, type 9 is an integer with three components and type 2 has three that are
// not integers.
int SubstanceComponentCount(int internalType)
{
    switch (internalType)
    {
    case 0:
    case 4:
        return 1;
    case 1:
    case 8:
        return 2;
    case 2:
    case 9:
        return 3;
    case 3:
    case 10:
        return 4;
    default:
        return 0;
    }
}

bool IsSubstanceIntegerType(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

// The match is exact, including the dollar sign. PackSubstances relies on it twice: to choose the
// inputs to fix and to excuse their absence from the linked result.
bool IsFixedSystemInputName(const core::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// All four scalars are transferred whatever the component count of the input's type.
template <class TransferFunction> void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    TRANSFER(texture);
}

template <class TransferFunction> void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    TRANSFER(value);
    TRANSFER(text);
}

// linkedIdentifier is left out because PackSubstances rebuilds it for each batch. internalIndex is
// kept: DiscoverIdentifiers needs it to find identifiers for records stored without them.
template <class TransferFunction> void SubstanceInput::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(label);
    TRANSFER(group);
    TRANSFER(visibleIf);
    TRANSFER(type);
    TRANSFER(value);
    TRANSFER(internalType);
    TRANSFER(internalIndex);
    TRANSFER(internalIdentifier);
    TRANSFER(componentLabels);
    TRANSFER(minimum);
    TRANSFER(maximum);
    TRANSFER(step);
    // After a read the cached bit is cleared and the push-next bit set, with other bits kept, so a
    // loaded input is marked for pushing.
    TRANSFER(flags);
    TRANSFER(alteredTexturesUID);
    TRANSFER(enumValues);
    // What was pushed or cached belongs to the run that stored it.
    if constexpr (TransferFunction::kIsReading)
        flags = (flags & ~UInt32(kInputCached | kInputPushNext)) | kInputPushNext;
}

template <class TransferFunction> void TextureParameters::Transfer(TransferFunction& transfer)
{
    TRANSFER(width);
    TRANSFER(height);
    TRANSFER(mipLevels);
    TRANSFER(textureFormat);
}

// The template bodies live in this source file, so each transfer class has to be instantiated
// here. A new one missing from the list would leave unresolved symbols where it is used.
#define INSTANTIATE_RECORD(T)                                                                                          \
    template void T::Transfer(BinaryWriteTransfer&);                                                                   \
    template void T::Transfer(BinaryReadTransfer&);                                                                    \
    template void T::Transfer(SwappedBinaryReadTransfer&);                                                             \
    template void T::Transfer(PPtrRemapTransfer&);                                                                     \
    template void T::Transfer(TypeTreeBuildTransfer&);                                                                 \
    template void T::Transfer(TypeTreeReadTransfer&);
INSTANTIATE_RECORD(SubstanceValue)
INSTANTIATE_RECORD(SubstanceEnumItem)
INSTANTIATE_RECORD(SubstanceInput)
INSTANTIATE_RECORD(TextureParameters)
#undef INSTANTIATE_RECORD

SharedBinaryData::SharedBinaryData(const void* bytes, size_t size) : m_Data(nullptr), m_Size(size)
{
    // A zero size allocates nothing and leaves the data pointer null.
    if (size == 0)
        return;
    // Running out of memory returns null instead of aborting. The size then drops to 0 so that it
    // never promises bytes that do not exist; PackSubstances tests IsValid after construction.
    m_Data = static_cast<UInt8*>(
        AllocateWithLabel(size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Data == nullptr)
        m_Size = 0;
    else if (bytes != nullptr)
        std::memcpy(m_Data, bytes, size);
}

SharedBinaryData::~SharedBinaryData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemSubstance);
}

// A null pointer gives an empty package, whatever size is passed.
SubstancePackageData::SubstancePackageData(const void* data, size_t size) : bytes(kMemSubstance)
{
    const UInt8* p = static_cast<const UInt8*>(data);
    if (p != nullptr)
        bytes.assign(p, p + size);
}

// Drops the store's reference to each linked binary. One still used by a LinkedSubstance survives
// through the reference PackSubstances took for it.
SubstancePackageData::~SubstancePackageData()
{
    for (auto& entry : linkedByPrototype)
        ThreadSharedObject::Release(entry.second, kMemSubstance);
}

void RetainLinkedSubstance(LinkedSubstance* linked)
{
    if (linked != nullptr)
        linked->references.fetch_add(1, std::memory_order_seq_cst);
}

// The kit's pixel pointer is cleared along with the buffers so that it cannot refer to freed
// memory.
void TextureInputSlot::FreeImage()
{
    image.reset();
    wideBuffer.reset();
    kitInput.pixels = nullptr;
}

// The pointers are copied first and a reference is then added for each, matching what the
// destructor gives back.
ProceduralMaterialData::ProceduralMaterialData(const ProceduralMaterialData& other)
    : owner(other.owner), linked(other.linked), package(other.package), prototypeName(other.prototypeName),
      flags(other.flags), inputs(other.inputs), slots(other.slots), outputs(other.outputs),
      sharedBuffers(other.sharedBuffers), hash(other.hash), loadingBehavior(other.loadingBehavior)
{
    RetainLinkedSubstance(linked);
    if (package != nullptr)
        package->Retain();
    for (auto& entry : sharedBuffers)
        if (entry.second != nullptr)
            entry.second->Retain();
}

ProceduralMaterialData& ProceduralMaterialData::operator=(const ProceduralMaterialData& other)
{
    if (this == &other)
        return *this;
    // References first, so that a record assigned from one sharing its blocks
    // never drops them to zero on the way.
    RetainLinkedSubstance(other.linked);
    if (other.package != nullptr)
        other.package->Retain();
    for (auto& entry : other.sharedBuffers)
        if (entry.second != nullptr)
            entry.second->Retain();
    // This clears linked and package but not sharedBuffers, whose old entries are released
    // separately and then overwritten by the map assignment below.
    ReleaseShared();
    for (auto& entry : sharedBuffers)
        ThreadSharedObject::Release(entry.second, kMemSubstance);
    owner = other.owner;
    linked = other.linked;
    package = other.package;
    prototypeName = other.prototypeName;
    flags = other.flags;
    inputs = other.inputs;
    slots = other.slots;
    outputs = other.outputs;
    sharedBuffers = other.sharedBuffers;
    hash = other.hash;
    loadingBehavior = other.loadingBehavior;
    return *this;
}

ProceduralMaterialData::~ProceduralMaterialData()
{
    ReleaseShared();
    for (auto& entry : sharedBuffers)
        ThreadSharedObject::Release(entry.second, kMemSubstance);
}

// Adds a reference for this record and drops the one it held; null detaches it. Passing the
// current value changes no count.
void ProceduralMaterialData::SetLinked(LinkedSubstance* value)
{
    if (value == linked)
        return;
    RetainLinkedSubstance(value);
    ReleaseLinkedSubstance(linked);
    linked = value;
}

// The record takes its own reference, so a caller that got the package from
// AcquireSubstancePackage still has to release the one it holds.
void ProceduralMaterialData::SetPackage(SubstancePackageData* value)
{
    if (value == package)
        return;
    if (value != nullptr)
        value->Retain();
    ThreadSharedObject::Release(package, kMemSubstance);
    package = value;
}

void ProceduralMaterialData::ReleaseShared()
{
    ReleaseLinkedSubstance(linked);
    linked = nullptr;
    ThreadSharedObject::Release(package, kMemSubstance);
    package = nullptr;
}

SubstanceInput* ProceduralMaterialData::FindInput(const char* name)
{
    return const_cast<SubstanceInput*>(static_cast<const ProceduralMaterialData*>(this)->FindInput(name));
}

// Names take precedence over labels across the whole list, hence two passes. If the first input is
// labelled "Size" and the second is named "Size", the second is returned. The pointer refers into
// inputs and goes stale if that list is reallocated.
const SubstanceInput* ProceduralMaterialData::FindInput(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const SubstanceInput& input : inputs)
        if (input.name == name)
            return &input;
    for (const SubstanceInput& input : inputs)
        if (input.label == name)
            return &input;
    return nullptr;
}

namespace substance_packages
{
Mutex gLock;
// The table is built on first use, which avoids depending on the order of static initialization.
// Callers hold gLock while using it.
std::map<InstanceID, SubstancePackageData*>& Packages()
{
    static std::map<InstanceID, SubstancePackageData*> packages;
    return packages;
}
} // namespace substance_packages

// The bytes are copied before the lock is taken, keeping the locked part short. The table owns the
// first reference. Replacing a package drops only the table's hold, so records attached to the old
// one keep it.
void RegisterSubstancePackage(InstanceID package, const void* bytes, size_t size)
{
    using namespace substance_packages;
    SubstancePackageData* record = NewWithLabel<SubstancePackageData>(kMemSubstance, bytes, size);
    ScopedMutexLock lock(gLock);
    SubstancePackageData*& slot = Packages()[package];
    ThreadSharedObject::Release(slot, kMemSubstance);
    slot = record;
}

// Empties the table; packages that records still reference live on until those let go.
void ClearSubstancePackages()
{
    using namespace substance_packages;
    ScopedMutexLock lock(gLock);
    for (auto& entry : Packages())
        ThreadSharedObject::Release(entry.second, kMemSubstance);
    Packages().clear();
}

SubstancePackageData* AcquireSubstancePackage(InstanceID package)
{
    using namespace substance_packages;
    if (package == kInstanceIDNone)
        return nullptr;
    ScopedMutexLock lock(gLock);
    auto it = Packages().find(package);
    if (it == Packages().end())
        return nullptr;
    // Retained while the lock is held, otherwise another thread could replace or clear the entry
    // between the lookup and the Retain. The caller must release this reference.
    it->second->Retain();
    return it->second;
}

// The answer can be out of date once the lock is released, so code that needs the package itself
// should acquire it and test for null.
bool IsSubstancePackageKnown(InstanceID package)
{
    using namespace substance_packages;
    ScopedMutexLock lock(gLock);
    return package != kInstanceIDNone && Packages().count(package) != 0;
}
