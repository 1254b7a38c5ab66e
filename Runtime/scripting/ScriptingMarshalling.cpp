/*
 * Converts managed strings to engine strings and back, makes managed arrays, and reaches array
 * elements and a managed object's native pointer by raw address. Every conversion to an engine
 * string ends in TryScriptingStringToCoreString, which reports a failed buffer allocation through
 * its return value; the other forms turn that into a managed out-of-memory exception. Element
 * reads and writes share one address computation, which checks neither the array nor the index.
 */
#include "Runtime/scripting/ScriptingMarshalling.h"

#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/text/UTFConversion.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace
{
// Four bytes per UTF-16 unit always suffice; short strings convert on the
// stack.
constexpr size_t kStackConversionBytes = 2000;
} // namespace

bool TryScriptingStringToCoreString(ScriptingStringPtr string, core::string& result)
{
    if (string == nullptr)
    {
        result = core::string(kMemString);
        return true;
    }
    size_t units = static_cast<size_t>(string->get_Length());
    size_t bytes = units * 4;
    char stackBuffer[kStackConversionBytes];
    // The test is strict: 499 units need 1996 bytes and use the stack, while 500 units need
    // exactly 2000 and go to the heap.
    char* buffer =
        bytes < kStackConversionBytes ? stackBuffer : static_cast<char*>(AllocateWithLabel(bytes, 16, kMemTempAlloc));
    if (buffer == nullptr)
        return false;
    size_t written = 0;
    UTF16ToUTF8(string->GetChars(), units, buffer, written);
    result.assign(buffer, written);
    // The result holds its own copy by now, so a heap buffer can go back, under the label it was
    // allocated with.
    if (buffer != stackBuffer)
        FreeWithLabel(buffer, kMemTempAlloc);
    return true;
}

core::string ScriptingStringToCoreString(ScriptingStringPtr string)
{
    // A null string never fails the conversion, so the length read for the exception below always
    // has a string behind it.
    core::string result(kMemString);
    // The allocator reported it: the managed caller gets out of memory.
    if (!TryScriptingStringToCoreString(string, result))
        ro2ded::RaiseOutOfMemoryException(static_cast<size_t>(string->get_Length()) * 4);
    return result;
}

bool ScriptingStringToCoreStringChecked(ScriptingStringPtr string, const char* call, const char* what,
                                        core::string& result)
{
    result = ScriptingStringRefToCoreString(string);
    // Searches the whole byte count rather than stopping as a C string would: a, NUL, b converts
    // to three bytes and is refused.
    if (std::memchr(result.data(), '\0', result.size()) == nullptr)
        return true;
    // The kind leaves the text out: a flood of different refused names from
    // one call is one kind of line.
    const core::string kind = FormatString("%s: the %s holds a NUL character", call, what);
    if (LogRepeatAllowsKind(kind.c_str(), kLogTypeWarning))
    {
        const core::string text = kind + ", which a text crossing to the engine cannot carry; it is refused.";
        WarningString(text.c_str());
    }
    // Nothing of the refused text is handed on, even by a caller that goes
    // on with the result as a null string's empty one.
    result.clear();
    return false;
}

core::string ScriptingStringRefToCoreString(ScriptingStringPtr string)
{
    return ScriptingStringToCoreString(string);
}

core::string ScriptingStringToCoreStringCopy(ScriptingStringPtr string)
{
    return ScriptingStringToCoreString(string);
}

ScriptingStringPtr NewScriptingString(const char* utf8)
{
    return System::String::New(utf8);
}

ScriptingStringPtr NewScriptingStringWithLength(const char* utf8, size_t byteCount)
{
    return System::String::New(utf8, byteCount);
}

int32_t GetScriptingStringLength(ScriptingStringPtr string)
{
    return string != nullptr ? string->get_Length() : 0;
}

const char16_t* GetScriptingStringChars(ScriptingStringPtr string)
{
    return string != nullptr ? string->GetChars() : nullptr;
}

ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, size_t, int32_t length)
{
    return System::Array::CreateInstance(elementClass, length);
}

ScriptingArrayPtr NewScriptingArray2D(ScriptingClassPtr elementClass, int32_t rows, int32_t columns)
{
    return System::Array::CreateInstance(elementClass, rows, columns);
}

ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int rank)
{
    return ro2ded::GetArrayClass(elementClass, rank);
}

int32_t GetScriptingArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? array->get_Length() : 0;
}

void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int32_t index, size_t elementSize)
{
    // The index is widened before the multiplication, so large arrays do not overflow 32 bits:
    // index 200,000,000 with 12-byte elements lies 2,400,000,000 bytes past the first element.
    return reinterpret_cast<char*>(array) + ro2ded::kArrayElementsOffset + static_cast<size_t>(index) * elementSize;
}

// Writes one pointer-sized slot, so the array must hold references; in an array of value types
// both the stride and the stored bits would be wrong.
void SetScriptingArrayElement(ScriptingArrayPtr array, int32_t index, ScriptingObjectPtr object)
{
    *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(void*))) = object;
}

void SetScriptingArrayStringElement(ScriptingArrayPtr array, int32_t index, ScriptingStringPtr string)
{
    SetScriptingArrayElement(array, index, string);
}

ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, int32_t index)
{
    return *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(void*)));
}

ScriptingStringPtr GetScriptingArrayStringElement(ScriptingArrayPtr array, int32_t index)
{
    // The object pointer is untyped, so it is first given its base type and then cast down to the
    // string type. Neither step checks the element's real class.
    return static_cast<ScriptingStringPtr>(static_cast<Ro2DedObject*>(GetScriptingArrayObjectElement(array, index)));
}

void SetCachedNativePtr(ScriptingObjectPtr managed, Object* native)
{
    // Sets the managed side of the binding only; the native object's handle is left alone. A null
    // native unbinds the object.
    if (managed != nullptr)
        *reinterpret_cast<Object**>(static_cast<char*>(managed) + ro2ded::kCachedPtrOffset) = native;
}
