#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/scripting/ScriptingTypes.h"

// How the engine calls managed methods: a record on the caller's stack names
// the method and its target, collects up to 12 typed arguments and invokes.
// A managed exception never leaves the call: it comes back through the
// exception slot and is logged unless the caller turned logging off.

// The kinds of argument a record holds. Value kinds live in the record's own
// value slots; the others are references or caller addresses.
enum ScriptingArgumentKind : SInt32
{
    kScriptingArgumentBool = 0,
    kScriptingArgumentInt = 1,
    kScriptingArgumentFloat = 2,
    kScriptingArgumentRaw64 = 3, // an 8-byte value, no adder
    kScriptingArgumentString = 4,
    kScriptingArgumentObject = 5,
    kScriptingArgumentStruct = 6, // address of the caller's value-type data
    kScriptingArgumentArray = 7,
    kScriptingArgumentEnum = 8,
    kScriptingArgumentInt64 = 9,
    kScriptingArgumentIntPtr = 10,
    kScriptingArgumentRaw64Alt = 11,   // an 8-byte value, no adder
    kScriptingArgumentOutPointer = 12, // address of a caller variable (out/ref)
};

// Whether arguments of the kind point at the record's own value slot.
constexpr bool IsScriptingValueArgumentKind(SInt32 kind)
{
    return kind <= kScriptingArgumentRaw64 || kind == kScriptingArgumentEnum || kind == kScriptingArgumentInt64 ||
           kind == kScriptingArgumentIntPtr || kind == kScriptingArgumentRaw64Alt;
}

// The argument part of an invocation: values, the pointers handed to the
// runtime, the kinds and the count. A copy re-points value arguments at its
// own slots, so records can be queued and copied by value.
struct ScriptingArguments
{
    static constexpr int kMaxArguments = 12;

    UInt64 values[kMaxArguments];
    void* arguments[kMaxArguments];
    SInt32 kinds[kMaxArguments];
    SInt32 count;

    ScriptingArguments() : count(0) {}
    ScriptingArguments(const ScriptingArguments& other) { CopyArgumentsFrom(other); }
    ScriptingArguments& operator=(const ScriptingArguments& other)
    {
        if (this != &other)
            CopyArgumentsFrom(other);
        return *this;
    }

    void AddBool(bool value);
    void AddInt(SInt32 value);
    void AddFloat(float value);
    // A new managed string from UTF-8 text (null text: a null string).
    void AddString(const char* utf8);
    void AddManagedString(ScriptingStringPtr string);
    void AddObject(ScriptingObjectPtr object);
    // The data stays the caller's and must outlive the call.
    void AddStruct(void* valueData);
    void AddArray(ScriptingArrayPtr array);
    void AddEnum(SInt32 value);
    void AddInt64(SInt64 value);
    void AddIntPtr(void* pointer);
    // For out and ref parameters: the managed method writes the variable.
    void AddOutPointer(void* variable);

    void ClearArguments();
    int GetArgumentCount() const { return count; }

protected:
    void CopyArgumentsFrom(const ScriptingArguments& other);

private:
    void AddValue(SInt32 kind, const void* value, size_t size);
    void AddPointer(SInt32 kind, void* pointer);
    bool HasRoom();
};

struct ManagedInvocation : ScriptingArguments
{
    ScriptingMethodPtr method;
    // The instance for instance methods of reference types; null for static
    // methods and value-type targets.
    ScriptingObjectPtr target;
    // A value-type instance's data, used when target is null.
    void* valueTarget;
    // Given to the log when the call raises.
    SInt32 contextInstanceID;
    // 1 after initialisation; callers that report exceptions themselves set 0.
    UInt8 logExceptions;

    ManagedInvocation() : method(), target(nullptr), valueTarget(nullptr), contextInstanceID(0), logExceptions(1) {}
    explicit ManagedInvocation(ScriptingMethodPtr m) { Init(m); }
    ManagedInvocation(ScriptingObjectPtr targetObject, ScriptingMethodPtr m) { InitWithTarget(targetObject, m); }

    void Init(ScriptingMethodPtr m);
    void InitWithTarget(ScriptingObjectPtr targetObject, ScriptingMethodPtr m);
    void InitValueTarget(void* valueData, ScriptingMethodPtr m);
    // The object's class's method of that name (any argument count), on the object.
    void InitByName(ScriptingObjectPtr object, const char* methodName);
    // A static method of the class by name (any argument count).
    void InitByClassAndName(ScriptingClassPtr klass, const char* methodName);
    // A static method found in an assembly; a missing one is not logged.
    void InitForAssemblyMethod(const char* assembly, const char* namespaze, const char* className,
                               const char* methodName);

    // The result (boxed for value-type results) or null. exceptionOut (may be
    // null) receives the managed exception or null.
    ScriptingObjectPtr Invoke(ScriptingObjectPtr* exceptionOut);
    // True only for a returned boxed true and no exception.
    bool InvokeBool(ScriptingObjectPtr* exceptionOut);
    // The returned boxed int; 0 on an exception.
    SInt32 InvokeInt(ScriptingObjectPtr* exceptionOut);
    ScriptingStringPtr InvokeString(ScriptingObjectPtr* exceptionOut);
    // Calls only when the argument count is the method's parameter count;
    // else null without calling.
    ScriptingObjectPtr InvokeIfArgumentCountMatches(ScriptingObjectPtr* exceptionOut);
    // Drops arguments beyond the method's parameters; returns the parameter count.
    int TrimArgumentsToMethod();

private:
    void ClearTargets(ScriptingMethodPtr m);
};
