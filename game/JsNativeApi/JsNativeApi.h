/*
 * Forwards managed-style calls to the native jsb_ functions and converts at the boundary: managed
 * strings to characters with a length, bool to 0 or 1, and pointers to intptr_t. A callback reads
 * its arguments by mode, asks for an argument fault, and then writes its result by mode. The state
 * these calls share, such as the argument index, the fetched vector and the noted fault, sits
 * behind the native functions, so the order of calls matters. The function-handle resolver is the
 * exception: it is a static pointer held here and installed by the binding runtime. Where a Raw
 * form has a bool twin, the Raw form keeps the native integer and the twin narrows it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/JsBinding/JsbApi.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The five callbacks the native layer calls back through; their targets are
// static functions of the managed runtime, valid for the life of the process.
using JsErrorReporterCallback = JsbErrorReporter;
using JsCsCallCallback = JsbCsCallCallback;
using JsNativeCallback = JsbNativeCallback;
using JsFinalizeCallback = JsbFinalizeCallback;

// The debugger's directory list as the native layer takes it: a text per
// array element (null for a null element or a null array), a null after
// the last, and the count clamped to the entries there are, so the native
// side never reads past the list.
struct JsDebuggerDirectories
{
    // Owns the characters that the entries of pointers refer to, so it has to stay unchanged for
    // as long as the native side may read the list.
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    // May be smaller than the array but not larger: for two elements a request of 1 gives 1 and a
    // request of 5 gives 2. A null array gives 0, whatever was requested.
    uint32_t count = 0;

    // The request is unsigned, so 0xFFFFFFFF is simply a very large count and is clamped like any
    // other: a two-element array still yields 2.
    JsDebuggerDirectories(System::ArrayOf<System::String*>* directories, uint32_t requested);
    // A memberwise copy would duplicate the texts but keep pointers aimed at the source's strings,
    // which would dangle once the source is destroyed. Deleting both copy operations rules that
    // out.
    JsDebuggerDirectories(const JsDebuggerDirectories&) = delete;
    JsDebuggerDirectories& operator=(const JsDebuggerDirectories&) = delete;
};

// Tests on the mask that JsNativeApi::GetValueType returns.
struct JsValueType
{
    // Each test looks at its own bit and ignores the rest, so the answers need not exclude each
    // other: a mask of 68 (64 + 4) satisfies both IsNumber and IsInt32. Compare through these
    // tests and not with ==, since an extra bit would defeat equality.
    static bool IsUndefined(int32_t mask) { return (mask & 1) != 0; }
    static bool IsNull(int32_t mask) { return (mask & 2) != 0; }
    static bool IsInt32(int32_t mask) { return (mask & 4) != 0; }
    static bool IsDouble(int32_t mask) { return (mask & 8) != 0; }
    static bool IsBoolean(int32_t mask) { return (mask & 16) != 0; }
    static bool IsString(int32_t mask) { return (mask & 32) != 0; }
    static bool IsNumber(int32_t mask) { return (mask & 64) != 0; }
    static bool IsObject(int32_t mask) { return (mask & 128) != 0; }
    // 3 joins the undefined bit (1) and the null bit (2), so either is enough: 2 & 3 is 2, hence
    // true, while 128 & 3 is 0, hence false.
    static bool IsNullOrUndefined(int32_t mask) { return (mask & 3) != 0; }
};

struct JsObjectHandle;

// The managed face of the native binding layer. Native results (0, -1,
// false, undefined) pass through unchanged; a mode is a fetch or store mode.
struct JsNativeApi
{
    // Engine, errors and ids.
    static int32_t InitEngine(JsErrorReporterCallback errorReporter, JsCsCallCallback csCall, JsNativeCallback require,
                              JsFinalizeCallback finalizeNotify, JsNativeCallback print)
    {
        return jsb_InitEngine(errorReporter, csCall, require, finalizeNotify, print);
    }
    static int32_t ShutdownEngine(int32_t full) { return jsb_ShutdownEngine(full); }
    static int32_t GetFirstId() { return jsb_GetFirstId(); }
    static int32_t GetNextId() { return jsb_GetNextId(); }
    static int32_t GetValueCount() { return jsb_GetValueCount(); }
    static void CollectGarbage() { jsb_CollectGarbage(); }
    static void ReportError(System::String* text);
    static void WarnOnceAtScript(const char* key, const char* text) { jsb_WarnOnceAtScript(key, text); }
    // The report travels as a plain integer, and the cast back checks nothing, so it must hold the
    // address of a JSErrorReport that is still alive.
    static int32_t GetErrorLine(intptr_t report) { return jsb_GetErrorLine(reinterpret_cast<JSErrorReport*>(report)); }
    static intptr_t GetErrorFileNamePtr(intptr_t report)
    {
        // Hands out the address of the native text itself without making a managed string;
        // GetErrorFileName is the form that returns one.
        return reinterpret_cast<intptr_t>(jsb_GetErrorFileName(reinterpret_cast<JSErrorReport*>(report)));
    }
    static System::String* GetErrorFileName(intptr_t report);
    // The count is a request, not a promise: it goes through the clamping of
    // JsDebuggerDirectories, so a count above the array's length is allowed.
    static void EnableDebugger(System::ArrayOf<System::String*>* directories, uint32_t count, int32_t port);
    static void UpdateDebugger() { jsb_UpdateDebugger(); }
    static void CleanupDebugger() { jsb_CleanupDebugger(); }
    static int32_t AddRef(int32_t id) { return jsb_AddRef(id); }
    static int32_t RemoveRef(int32_t id) { return jsb_RemoveRef(id); }
    static int32_t SetKeepAliveRaw(int32_t id, int32_t keep) { return jsb_SetKeepAlive(id, keep); }
    static void SetKeepAlive(int32_t id, bool keep) { SetKeepAliveRaw(id, keep ? 1 : 0); }
    static int32_t IsKeptAliveRaw(int32_t id) { return jsb_IsKeptAlive(id); }
    // Only a result of exactly 1 is true, so a native -1 reads as false here. Use the Raw form
    // when 0 and -1 must be told apart.
    static bool IsKeptAlive(int32_t id) { return IsKeptAliveRaw(id) == 1; }
    // Any nonzero result is true here, unlike the wrappers that compare with 1.
    static bool AttachFinalizer(int32_t id) { return jsb_AttachFinalizer(id) != 0; }

    // Call frames and reading values.
    static int32_t GetArgIndex() { return jsb_GetArgIndex(); }
    // Moves the position from which arguments are read. A caller that steps back to read a value
    // again has to put the old index back, or the next read takes the wrong argument.
    static void SetArgIndex(int32_t index) { jsb_SetArgIndex(index); }
    static int32_t IncArgIndex() { return jsb_IncArgIndex(); }
    static int32_t GetValueType(int32_t mode) { return jsb_GetValueType(mode); }
    // The first JsbArgumentFault of the reads since the last ask; 0 for none.
    static int32_t TakeArgumentFault() { return jsb_TakeArgumentFault(); }
    static void NoteArgumentFault(int32_t fault) { jsb_NoteArgumentFault(fault); }
    // The cast keeps one 16-bit code unit, so a character outside the basic plane cannot arrive
    // through a single call.
    static char16_t GetChar(int32_t mode) { return static_cast<char16_t>(jsb_GetChar(mode)); }
    static int8_t GetSByte(int32_t mode) { return jsb_GetSByte(mode); }
    static uint8_t GetByte(int32_t mode) { return jsb_GetByte(mode); }
    static int16_t GetInt16(int32_t mode) { return jsb_GetInt16(mode); }
    static uint16_t GetUInt16(int32_t mode) { return jsb_GetUInt16(mode); }
    static int32_t GetInt32(int32_t mode) { return jsb_GetInt32(mode); }
    static uint32_t GetUInt32(int32_t mode) { return jsb_GetUInt32(mode); }
    static int64_t GetInt64(int32_t mode) { return jsb_GetInt64(mode); }
    static uint64_t GetUInt64(int32_t mode) { return jsb_GetUInt64(mode); }
    static int32_t GetEnum(int32_t mode) { return jsb_GetEnum(mode); }
    static float GetSingle(int32_t mode) { return jsb_GetSingle(mode); }
    static double GetDouble(int32_t mode) { return jsb_GetDouble(mode); }
    // The result stays 64 bits wide whatever the platform's pointer size, so a caller that wants
    // an intptr_t narrows it itself.
    static int64_t GetIntPtr(int32_t mode) { return jsb_GetIntPtr(mode); }
    static int32_t GetBooleanRaw(int32_t mode) { return jsb_GetBoolean(mode); }
    static bool GetBoolean(int32_t mode) { return GetBooleanRaw(mode) == 1; }
    // Gives the address of the native text, with no managed string made and no length beside it;
    // GetString is the managed form.
    static intptr_t GetStringPtr(int32_t mode) { return reinterpret_cast<intptr_t>(jsb_GetString(mode)); }
    static System::String* GetString(int32_t mode);
    static System::String* GetTypeName(int32_t mode);
    // Returns nothing: the components are kept on the native side and picked up by GetFetchedX,
    // GetFetchedY and GetFetchedZ. Read them before the next fetch, since those getters take no
    // argument saying which vector is meant.
    static void FetchVector2(int32_t mode) { jsb_GetVector2(mode); }
    static void FetchVector3(int32_t mode) { jsb_GetVector3(mode); }
    static float GetFetchedX() { return jsb_GetVectorX(); }
    static float GetFetchedY() { return jsb_GetVectorY(); }
    static float GetFetchedZ() { return jsb_GetVectorZ(); }
    static int32_t IsVector2Raw(int32_t mode) { return jsb_IsVector2(mode); }
    static bool IsVector2(int32_t mode) { return IsVector2Raw(mode) == 1; }
    static int32_t IsVector3Raw(int32_t mode) { return jsb_IsVector3(mode); }
    static bool IsVector3(int32_t mode) { return IsVector3Raw(mode) == 1; }
    static int32_t IsFunctionRaw(int32_t mode) { return jsb_IsFunction(mode); }
    static bool IsFunction(int32_t mode) { return IsFunctionRaw(mode) == 1; }
    static int32_t GetObjectId(int32_t mode) { return jsb_GetObjectId(mode); }
    static int32_t GetFunctionId(int32_t mode) { return jsb_GetFunctionId(mode); }
    // The handle of the script function at mode: the one the binding runtime
    // maps to its id, else a new function handle (which registers itself).
    // A mapped object of another class raises InvalidCastException. Null
    // before the runtime installs its resolver.
    static JsObjectHandle* GetFunction(int32_t mode)
    {
        // The id is fetched only when a resolver is installed. Without one the value at mode is
        // left unread, so the null result does not show whether a function was there.
        return functionHandleResolver != nullptr ? functionHandleResolver(GetFunctionId(mode)) : nullptr;
    }
    // Installed by the binding runtime, which owns the object map.
    static inline JsObjectHandle* (*functionHandleResolver)(int32_t functionId) = nullptr;

    // Writing values.
    static void SetUndefined(int32_t mode) { jsb_SetUndefined(mode); }
    // A char crosses as its whole UTF-16 code unit.
    static void SetChar(int32_t mode, char16_t value) { jsb_SetChar(mode, static_cast<uint16_t>(value)); }
    static void SetSByte(int32_t mode, int8_t value) { jsb_SetSByte(mode, value); }
    static void SetByte(int32_t mode, uint8_t value) { jsb_SetByte(mode, value); }
    static void SetInt16(int32_t mode, int16_t value) { jsb_SetInt16(mode, value); }
    static void SetUInt16(int32_t mode, uint16_t value) { jsb_SetUInt16(mode, value); }
    static void SetInt32(int32_t mode, int32_t value) { jsb_SetInt32(mode, value); }
    static void SetUInt32(int32_t mode, uint32_t value) { jsb_SetUInt32(mode, value); }
    static void SetInt64(int32_t mode, int64_t value) { jsb_SetInt64(mode, value); }
    static void SetUInt64(int32_t mode, uint64_t value) { jsb_SetUInt64(mode, value); }
    static void SetEnum(int32_t mode, int32_t value) { jsb_SetEnum(mode, value); }
    static void SetSingle(int32_t mode, float value) { jsb_SetSingle(mode, value); }
    static void SetDouble(int32_t mode, double value) { jsb_SetDouble(mode, value); }
    static void SetIntPtrRaw(int32_t mode, int64_t value) { jsb_SetIntPtr(mode, value); }
    // intptr_t is signed, so widening keeps the sign: -1 on a 32-bit platform crosses as the
    // 64-bit -1.
    static void SetIntPtr(int32_t mode, intptr_t value) { SetIntPtrRaw(mode, static_cast<int64_t>(value)); }
    static void SetBooleanRaw(int32_t mode, int32_t value) { jsb_SetBoolean(mode, value); }
    static void SetBoolean(int32_t mode, bool value) { SetBooleanRaw(mode, value ? 1 : 0); }
    // The managed string's own characters with its length, not copied.
    static void SetStringRaw(int32_t mode, System::String* value)
    {
        // Passing the length lets a text with U+0000 inside cross whole. A null string goes as a
        // null pointer with length 0, which the script sees as undefined, whereas an empty string
        // still has a pointer. Since the characters are borrowed, the string must stay alive and
        // unmoved during the call.
        jsb_SetString(mode, value ? value->GetChars() : nullptr, value ? value->get_Length() : 0);
    }
    static void SetString(int32_t mode, System::String* value) { SetStringRaw(mode, value); }
    // Takes any object but accepts only a string: another class raises a ManagedException before
    // anything is stored, so a value written earlier at this mode survives.
    static void SetStringObject(int32_t mode, System::Object* value);
    static void SetVector2Raw(int32_t mode, float x, float y) { jsb_SetVector2(mode, x, y); }
    static void SetVector3Raw(int32_t mode, float x, float y, float z) { jsb_SetVector3(mode, x, y, z); }
    static void SetObject(int32_t mode, int32_t id) { jsb_SetObject(mode, id); }
    static void SetFunction(int32_t mode, int32_t id) { jsb_SetFunction(mode, id); }
    static void SetArrayRaw(int32_t mode, int32_t count, int32_t release) { jsb_SetArray(mode, count, release); }
    static void SetArray(int32_t mode, int32_t count, bool release) { SetArrayRaw(mode, count, release ? 1 : 0); }
    // A void pointer carries neither element type nor size, so kind has to match what data really
    // points to, and count is in elements of that kind. Only a native result of 1 is reported as
    // true.
    static bool SetPrimitiveArray(int32_t mode, JsbPrimitiveKind kind, const void* data, int32_t count)
    {
        return jsb_SetPrimitiveArray(mode, kind, data, count) == 1;
    }

    // Native-call helpers, properties, calls, objects and scripts.
    static intptr_t GetNativeArgStringPtr(intptr_t valueArray, int32_t index)
    {
        // valueArray is the address of the JS::Value array a native callback receives, and index
        // counts the script's arguments from 0, not the slots of that array.
        return reinterpret_cast<intptr_t>(jsb_GetNativeArgString(reinterpret_cast<JS::Value*>(valueArray), index));
    }
    // A missing argument text comes back as an empty string, not null, and an error is logged, so
    // callers may use the result without a null test.
    static System::String* GetNativeArgString(intptr_t valueArray, int32_t index);
    static void SetNativeReturnBoolRaw(intptr_t valueArray, int32_t value)
    {
        jsb_SetNativeReturnBool(reinterpret_cast<JS::Value*>(valueArray), value);
    }
    static void SetNativeReturnBool(intptr_t valueArray, bool value)
    {
        SetNativeReturnBoolRaw(valueArray, value ? 1 : 0);
    }
    // The value found is not returned but left for the getters, which read it with mode 3. That
    // read uses it up: a second one finds undefined.
    static void GetProperty(int32_t objectId, System::String* name);
    static int32_t SetProperty(int32_t objectId, System::String* name, int32_t valueId);
    static int32_t DefineName(int32_t objectId, const char* key, const char* text)
    {
        return jsb_DefineName(objectId, key, text);
    }
    static void GetElement(int32_t arrayId, int32_t index) { jsb_GetElement(arrayId, index); }
    static int32_t GetArrayLength(int32_t arrayId) { return jsb_GetArrayLength(arrayId); }
    static int32_t GetFunctionProperty(int32_t objectId, System::String* name);
    static void PushArgId(int32_t index) { jsb_PushArgId(index); }
    static int32_t CallFunction(int32_t thisId, int32_t functionId, int32_t argc)
    {
        return jsb_CallFunction(thisId, functionId, argc);
    }
    // A call whose result is read (mode 2) before the next call, without an id.
    static int32_t InvokeFunction(int32_t thisId, int32_t functionId, int32_t argc)
    {
        return jsb_InvokeFunction(thisId, functionId, argc);
    }
    static int32_t FindEntryFunction() { return jsb_FindEntryFunction(); }
    static int32_t CreateJsObject(System::String* classPath);
    static int32_t CreateJsObjectViaCtor(System::String* className);
    // length is checked against the array: a negative one, or one beyond its end, gives 0 and
    // nothing runs. A script that ran gives 1.
    static int32_t EvaluateScript(System::ArrayOf<uint8_t>* bytes, int32_t length, System::String* fileName);
    static int32_t ExecuteBytecode(System::ArrayOf<uint8_t>* bytes, int32_t length, System::String* fileName);
};
