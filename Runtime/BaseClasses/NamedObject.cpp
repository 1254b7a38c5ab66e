#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>
#include <type_traits>

#include "Runtime/core/strings/CoreString.h"

IMPLEMENT_REGISTER_CLASS(NamedObject, 130, kClassAbstract);

namespace
{
// The name is edited through its own field, not shown as a plain property.
constexpr UInt32 kNameMetaFlags = 1;
} // namespace

NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
    m_Name.SetEmpty();
}

NamedObject::~NamedObject()
{
    m_Name.Release();
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    const char* current = m_Name.c_str();
    if (current != nullptr && strcmp(current, name) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}

template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    // The name holds no object references.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        (void)transfer;
    else
    {
        // Reading starts from the current name so that stored data without
        // "m_Name" leaves it as it is.
        const char* current = m_Name.c_str();
        core::string name(current != nullptr ? current : "", kMemString);
        transfer.Transfer(name, "m_Name", kNameMetaFlags);
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
            m_Name.Assign(name.c_str(), kMemString);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
