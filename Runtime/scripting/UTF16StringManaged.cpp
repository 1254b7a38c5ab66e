// The managed-string side of UTF16String and of the property-name
// identifier: they need the managed runtime, which the engine core does not
// link.

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/PropertyNameUtils.h"
#include "Runtime/core/strings/UTF16String.h"
#include "Runtime/core/text/UTFConversion.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/ManagedException.h"

void UTF16String::BorrowManagedString(System::String* managedString)
{
    FreeOwned();
    const SInt32 length = GetScriptingStringLength(managedString);
    if (length <= 0)
        return;
    // Borrowed: never written, never freed.
    m_Chars = const_cast<char16_t*>(GetScriptingStringChars(managedString));
    m_Length = length;
}

System::String* UTF16String::ToManagedString() const
{
    if (m_Length <= 0 || m_Chars == nullptr)
        return nullptr;
    // Four bytes per unit cover every UTF-8 form; one more for the end.
    const size_t capacity = static_cast<size_t>(m_Length) * 4 + 1;
    char* utf8 = static_cast<char*>(AllocateWithLabel(capacity, 16, kMemTempAlloc));
    if (utf8 == nullptr)
        ro2ded::RaiseOutOfMemoryException(capacity);
    size_t utf8Length = 0;
    UTF16ToUTF8(m_Chars, static_cast<size_t>(m_Length), utf8, utf8Length);
    utf8[utf8Length] = '\0';
    System::String* result = NewScriptingString(utf8);
    FreeWithLabel(utf8, kMemTempAlloc);
    return result;
}

int32_t PropertyNameFromString(ScriptingStringPtr managedString)
{
    if (managedString == nullptr)
        return 0;
    return PropertyNameFromString(GetScriptingStringChars(managedString), GetScriptingStringLength(managedString));
}
