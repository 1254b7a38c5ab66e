#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "platform/ro2ded/Ro2DedObject.h"

class Object;

// How internal calls take and return managed strings, arrays and engine
// objects. None of the element operations checks bounds or element classes:
// callers check the index against GetScriptingArrayLength (or built the
// array) first.

// Strings. A null managed string converts to an empty engine string (label
// "String"); unpaired surrogates are encoded by themselves.
core::string ScriptingStringToCoreString(ScriptingStringPtr string);
// The same for callers that must not raise (log hooks): false, with the
// result as it was, when the conversion's buffer cannot be had.
bool TryScriptingStringToCoreString(ScriptingStringPtr string, core::string& result);
core::string ScriptingStringRefToCoreString(ScriptingStringPtr string);
core::string ScriptingStringToCoreStringCopy(ScriptingStringPtr string);
// The conversion for a string that goes on as a C string (a name, a key, a
// path, a text to show): one holding a NUL would reach the engine cut there
// (a key or a name that is another's), so it is refused. False then, with one
// warning "<call>: the <what> holds a NUL character, which a text crossing to
// the engine cannot carry; it is refused." bounded per call and argument, and
// the result empty; the caller does what it does for a null string (where
// that is to go on with an empty text, it just uses the result). A null
// string converts to empty and passes, as above.
bool ScriptingStringToCoreStringChecked(ScriptingStringPtr string, const char* call, const char* what,
                                        core::string& result);
// New managed strings from UTF-8 (copied); null text gives null.
ScriptingStringPtr NewScriptingString(const char* utf8);
ScriptingStringPtr NewScriptingStringWithLength(const char* utf8, size_t byteCount);
// Length in UTF-16 units (0 for null) and the text's address.
int32_t GetScriptingStringLength(ScriptingStringPtr string);
const char16_t* GetScriptingStringChars(ScriptingStringPtr string);
// The identifier of a property name given as a managed string: 0 for null,
// else the CRC-32 of its UTF-8 bytes (see the engine-string form).
int32_t PropertyNameFromString(ScriptingStringPtr managedString);

// Arrays. elementSize is not used: the element class decides the layout.
ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, size_t elementSize, int32_t length);
ScriptingArrayPtr NewScriptingArray2D(ScriptingClassPtr elementClass, int32_t rows, int32_t columns);
ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int rank);
int32_t GetScriptingArrayLength(ScriptingArrayPtr array);
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int32_t index, size_t elementSize);
template <typename T> T* ScriptingArrayElements(ScriptingArrayPtr array)
{
    return static_cast<T*>(ScriptingArrayElementAddress(array, 0, sizeof(T)));
}
void SetScriptingArrayElement(ScriptingArrayPtr array, int32_t index, ScriptingObjectPtr object);
void SetScriptingArrayStringElement(ScriptingArrayPtr array, int32_t index, ScriptingStringPtr string);
ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, int32_t index);
ScriptingStringPtr GetScriptingArrayStringElement(ScriptingArrayPtr array, int32_t index);

// The native Object* that a managed engine object keeps right after its
// header; null for a null reference or a destroyed object. Inline: every
// internal call on an engine object starts with it.
inline Object* GetCachedNativePtr(ScriptingObjectPtr managed)
{
    if (managed == nullptr)
        return nullptr;
    return *reinterpret_cast<Object**>(static_cast<char*>(managed) + ro2ded::kCachedPtrOffset);
}
void SetCachedNativePtr(ScriptingObjectPtr managed, Object* native);
