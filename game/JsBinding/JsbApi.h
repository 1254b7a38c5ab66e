#pragma once

// The flat functions through which the managed binding runtime reaches the
// JavaScript engine. Every value a caller keeps is named by an int32 id; 0
// names no value. A boolean crosses as an int32 of which only 1 means true;
// text is NUL-terminated UTF-8, and a returned text stays valid until the next
// text is returned. Failures give neutral results, never exceptions.

#include <cstdint>

struct JSContext;
struct JSErrorReport;
namespace JS
{
class Value;
}

// Why a read of a script value gave a neutral result instead of the value.
enum JsbArgumentFault : int32_t
{
    kJsbFaultNone = 0,
    kJsbFaultString = 1,         // a string where a number was read
    kJsbFaultObject = 2,         // an object or function where a number was read
    kJsbFaultOtherKind = 3,      // a symbol or big integer where a number was read
    kJsbFaultNotAnObject = 4,    // a number, boolean or string where a vector was read
    kJsbFaultComponent = 5,      // a vector component that is not a number
    kJsbFaultScriptThrew = 6,    // script code run by the read threw; the exception is pending
    kJsbFaultNotAFunction = 7,   // a value that is neither a function nor a delegate where a handler was read
    kJsbFaultNotAString = 8,     // a number, boolean, object or symbol where a string was read
    kJsbFaultHoldsNul = 9,       // a string holding U+0000, which cannot cross as a C string
    kJsbFaultNotEncoded = 10,    // a string the engine could not encode (out of memory)
    kJsbFaultLoneSurrogate = 11, // a string holding half a surrogate pair, which UTF-8 cannot carry
    kJsbFaultScriptObject = 12,  // a script's own object where an engine object or bound value was read
    kJsbFaultNotAnArray = 13,    // an object with no length (neither an array nor a view) where an array was read
};

// The element types of an array that crosses to a script whole
// (jsb_SetPrimitiveArray); each element becomes the value its type's own
// setter makes.
enum JsbPrimitiveKind : int32_t
{
    kJsbPrimitiveBool = 0,
    kJsbPrimitiveChar,
    kJsbPrimitiveSByte,
    kJsbPrimitiveByte,
    kJsbPrimitiveInt16,
    kJsbPrimitiveUInt16,
    kJsbPrimitiveInt32,
    kJsbPrimitiveUInt32,
    kJsbPrimitiveInt64,
    kJsbPrimitiveUInt64,
    kJsbPrimitiveSingle,
    kJsbPrimitiveDouble,
};

extern "C"
{
    // Callbacks handed over at start.
    typedef int32_t (*JsbErrorReporter)(JSContext* cx, const char* message, JSErrorReport* report);
    typedef int32_t (*JsbCsCallCallback)(int32_t op, int32_t classSlot, int32_t memberIndex, bool isStatic,
                                         int32_t argc);
    typedef bool (*JsbNativeCallback)(JSContext* cx, uint32_t argc, JS::Value* vp);
    typedef void (*JsbFinalizeCallback)(int32_t id);

    // Engine life: 0 started, 1 the engine library could not be initialised, 2 the
    // standard classes could not be initialised.
    int32_t jsb_InitEngine(JsbErrorReporter errorReporter, JsbCsCallCallback csCall, JsbNativeCallback require,
                           JsbFinalizeCallback finalizeNotify, JsbNativeCallback print);
    int32_t jsb_ShutdownEngine(int32_t full);
    int32_t jsb_GetFirstId();
    int32_t jsb_GetNextId();
    int32_t jsb_GetValueCount();
    void jsb_CollectGarbage();

    // Errors.
    void jsb_ReportError(const char* text);
    // A warning with the calling script's file and line, once per key until
    // the next scene.
    void jsb_WarnOnceAtScript(const char* key, const char* text);
    int32_t jsb_GetErrorLine(JSErrorReport* report);
    const char* jsb_GetErrorFileName(JSErrorReport* report);
    void jsb_EnableDebugger(const char** directories, uint32_t count, int32_t port);
    void jsb_UpdateDebugger();
    void jsb_CleanupDebugger();

    // Value ids.
    int32_t jsb_AddRef(int32_t id);
    int32_t jsb_RemoveRef(int32_t id);
    int32_t jsb_SetKeepAlive(int32_t id, int32_t keep);
    int32_t jsb_IsKeptAlive(int32_t id);
    int32_t jsb_AttachFinalizer(int32_t id);

    // Call frames and reading values. A mode picks the value: 0 the current
    // argument of the running CS.Call, 1 its "Value" property, 2 the last call
    // result, anything else the saved value.
    int32_t jsb_GetArgIndex();
    void jsb_SetArgIndex(int32_t index);
    int32_t jsb_IncArgIndex();
    int32_t jsb_GetValueType(int32_t mode);
    uint16_t jsb_GetChar(int32_t mode);
    int8_t jsb_GetSByte(int32_t mode);
    uint8_t jsb_GetByte(int32_t mode);
    int16_t jsb_GetInt16(int32_t mode);
    uint16_t jsb_GetUInt16(int32_t mode);
    int32_t jsb_GetInt32(int32_t mode);
    uint32_t jsb_GetUInt32(int32_t mode);
    int64_t jsb_GetInt64(int32_t mode);
    uint64_t jsb_GetUInt64(int32_t mode);
    int32_t jsb_GetEnum(int32_t mode);
    float jsb_GetSingle(int32_t mode);
    double jsb_GetDouble(int32_t mode);
    int64_t jsb_GetIntPtr(int32_t mode);
    int32_t jsb_GetBoolean(int32_t mode);
    const char* jsb_GetString(int32_t mode);
    // A type argument: a bound class or a type's name, as its managed name.
    const char* jsb_GetTypeName(int32_t mode);
    void jsb_GetVector2(int32_t mode);
    void jsb_GetVector3(int32_t mode);
    float jsb_GetVectorX();
    float jsb_GetVectorY();
    float jsb_GetVectorZ();
    int32_t jsb_IsVector2(int32_t mode);
    int32_t jsb_IsVector3(int32_t mode);
    int32_t jsb_IsFunction(int32_t mode);
    int32_t jsb_GetObjectId(int32_t mode);
    int32_t jsb_GetFunctionId(int32_t mode);
    // What went wrong in the reads of the running CS.Call since the last
    // call (a JsbArgumentFault), then forgets it; 0 when nothing did.
    int32_t jsb_TakeArgumentFault();
    // Notes a fault found by the managed side in the running call's reads.
    void jsb_NoteArgumentFault(int32_t fault);

    // Writing values. A mode picks the target: 0 the return value of the running
    // CS.Call, 2 a new saved value with an id, anything else the "Value" property
    // of the current argument.
    void jsb_SetUndefined(int32_t mode);
    void jsb_SetChar(int32_t mode, uint16_t value);
    void jsb_SetSByte(int32_t mode, int8_t value);
    void jsb_SetByte(int32_t mode, uint8_t value);
    void jsb_SetInt16(int32_t mode, int16_t value);
    void jsb_SetUInt16(int32_t mode, uint16_t value);
    void jsb_SetInt32(int32_t mode, int32_t value);
    void jsb_SetUInt32(int32_t mode, uint32_t value);
    void jsb_SetInt64(int32_t mode, int64_t value);
    void jsb_SetUInt64(int32_t mode, uint64_t value);
    void jsb_SetEnum(int32_t mode, int32_t value);
    void jsb_SetSingle(int32_t mode, float value);
    void jsb_SetDouble(int32_t mode, double value);
    void jsb_SetIntPtr(int32_t mode, int64_t value);
    void jsb_SetBoolean(int32_t mode, int32_t value);
    // value holds length UTF-16 units (U+0000 among them); null or a negative
    // length stores undefined.
    void jsb_SetString(int32_t mode, const char16_t* value, int32_t length);
    void jsb_SetVector2(int32_t mode, float x, float y);
    void jsb_SetVector3(int32_t mode, float x, float y, float z);
    void jsb_SetObject(int32_t mode, int32_t id);
    void jsb_SetFunction(int32_t mode, int32_t id);
    void jsb_SetArray(int32_t mode, int32_t count, int32_t release);
    // A script array of count elements of the kind (JsbPrimitiveKind) read
    // from data, made in one step without argument ids. 0, storing nothing,
    // when the script engine cannot hold an array that long (or the kind is
    // unknown); 1 otherwise, also when no engine runs.
    int32_t jsb_SetPrimitiveArray(int32_t mode, int32_t kind, const void* data, int32_t count);

    // For the natives "require" and "print", which get the engine's value array.
    const char* jsb_GetNativeArgString(JS::Value* vp, int32_t index);
    void jsb_SetNativeReturnBool(JS::Value* vp, int32_t value);

    // Properties, elements and calls.
    void jsb_GetProperty(int32_t objectId, const char* name);
    int32_t jsb_SetProperty(int32_t objectId, const char* name, int32_t valueId);
    // Defines a read-only, not enumerated text property on a script object.
    int32_t jsb_DefineName(int32_t objectId, const char* key, const char* text);
    void jsb_GetElement(int32_t arrayId, int32_t index);
    // -1 for an object that is no array: neither an array, a typed array or
    // DataView, nor an object with a length.
    int32_t jsb_GetArrayLength(int32_t arrayId);
    int32_t jsb_GetFunctionProperty(int32_t objectId, const char* name);
    void jsb_PushArgId(int32_t index);
    int32_t jsb_FindEntryFunction();
    int32_t jsb_CallFunction(int32_t thisId, int32_t functionId, int32_t argc);
    // The same call, for callers that only read its result (mode 2) before the
    // next call: the result gets no id. 1 when the function was called.
    int32_t jsb_InvokeFunction(int32_t thisId, int32_t functionId, int32_t argc);

    // Objects and scripts.
    int32_t jsb_CreateJsObjectViaCtor(const char* className);
    int32_t jsb_CreateJsObject(const char* classPath);
    int32_t jsb_EvaluateScript(const char* bytes, int32_t length, const char* fileName);
    int32_t jsb_ExecuteBytecode(const uint8_t* bytes, int32_t length, const char* fileName);
}
