/*
 * Records the arguments of a call into managed code and then carries the call out. An Init method
 * picks the method and target and wipes earlier state, the Add methods append arguments, and
 * Invoke boxes them to fit the parameters, runs the method, copies by-reference results back and
 * reports an exception. The typed variants run through Invoke and unpack its boxed result. Raw
 * values live inside the record itself while objects and caller variables are held by address, so
 * those addresses must stay valid until the call is done.
 */
#include "Runtime/scripting/ManagedInvocation.h"

#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Object.h"

namespace
{
// The class a value argument is boxed as when the parameter does not name a
// value type of its own (an object parameter).
RuntimeClass* NaturalClassOfKind(SInt32 kind)
{
    switch (kind)
    {
    case kScriptingArgumentBool:
        return ro2ded::ClassOf<bool>();
    // The record doesn't know which enumeration a value came from, so for an object parameter it
    // arrives as a plain boxed Int32.
    case kScriptingArgumentInt:
    case kScriptingArgumentEnum:
        return ro2ded::ClassOf<int32_t>();
    case kScriptingArgumentFloat:
        return ro2ded::ClassOf<float>();
    case kScriptingArgumentIntPtr:
        return ro2ded::ClassOf<System::IntPtr>();
    default:
        return ro2ded::ClassOf<int64_t>();
    }
}

RuntimeClass* ParameterClass(const ro2ded::MethodInfo* method, int index)
{
    // Null here means the parameter has no class getter; callers then treat it as a non-value
    // parameter and copy nothing back.
    ro2ded::ClassGetter getter = method->parameters[index].type;
    return getter != nullptr ? getter() : nullptr;
}

// A value handed to a parameter of its own value type is only read by the
// method's invoker, which copies it into the typed call; such a box lives in
// the call's own storage instead of the collected heap (the engine's calls
// each frame, the GUI passes with their ints among them, made garbage of
// every argument). Up to this many value bytes; larger values are boxed on
// the heap.
constexpr size_t kCallBoxValueBytes = 64;
// Room for an object header followed by the value, laid out like a heap object. A 64-byte value
// still fits; one of 65 bytes goes to the heap.
struct alignas(16) CallBox
{
    unsigned char bytes[ro2ded::kObjectHeaderSize + kCallBoxValueBytes];
};

// The returned box may lie in storage, so it must not outlive that storage. parameterClass must be
// a non-null value type.
Ro2DedObject* BoxForParameter(RuntimeClass* parameterClass, const void* value, bool byRef, CallBox* storage)
{
    // A by-reference parameter is written through its box.
    if (byRef || parameterClass->valueSize > kCallBoxValueBytes)
        return ro2ded::Box(parameterClass, value);
    auto* box = reinterpret_cast<Ro2DedObject*>(storage->bytes);
    // The storage starts out uninitialised, so both header fields have to be written before the
    // runtime sees the box.
    box->klass = parameterClass;
    box->monitor = nullptr;
    memcpy(ro2ded::ValueData(box), value, parameterClass->valueSize);
    return box;
}

// The runtime takes one boxed value or reference per parameter; the record
// keeps raw values and caller addresses. A value for an object parameter
// gets a box of its own on the heap: the method may keep it.
Ro2DedObject* ToRuntimeArgument(SInt32 kind, void* argument, RuntimeClass* parameterClass, bool byRef, CallBox* storage)
{
    bool valueParameter = parameterClass != nullptr && parameterClass->IsValueType();
    if (IsScriptingValueArgumentKind(kind))
    {
        // Slots are 8 bytes: larger value types cannot come from one.
        if (valueParameter && parameterClass->valueSize <= sizeof(UInt64))
            return BoxForParameter(parameterClass, argument, byRef, storage);
        return ro2ded::Box(NaturalClassOfKind(kind), argument);
    }
    switch (kind)
    {
    case kScriptingArgumentStruct:
        // A struct carries no class of its own and can be boxed only through the parameter's; for
        // a reference parameter or a null address the method gets null.
        return argument != nullptr && valueParameter ? BoxForParameter(parameterClass, argument, byRef, storage)
                                                     : nullptr;
    case kScriptingArgumentOutPointer:
        if (argument == nullptr)
            return nullptr;
        // The box starts with the variable's current value, so a ref parameter sees what the
        // caller put there. It is also what CopyBackByRef later reads the new value from.
        if (valueParameter)
            return ro2ded::Box(parameterClass, argument);
        // For a reference type the variable holds an object pointer, so its content is passed on,
        // not its address.
        return *static_cast<Ro2DedObject**>(argument);
    default:
        return static_cast<Ro2DedObject*>(argument);
    }
}

// A by-reference parameter's new value goes back to the caller's variable.
void CopyBackByRef(SInt32 kind, void* argument, RuntimeClass* parameterClass, Ro2DedObject* runtimeArgument)
{
    // Only these two kinds hold the address of caller memory. A value added with AddInt and the
    // like sits in the record's slot, so a change made through a by-reference parameter doesn't
    // reach the caller.
    if ((kind != kScriptingArgumentStruct && kind != kScriptingArgumentOutPointer) || argument == nullptr ||
        parameterClass == nullptr)
        return;
    if (parameterClass->IsValueType())
    {
        // With no box there is nothing to read, and the caller's variable keeps its old value.
        if (runtimeArgument != nullptr)
            memcpy(argument, ro2ded::ValueData(runtimeArgument), parameterClass->valueSize);
    }
    else if (kind == kScriptingArgumentOutPointer)
        *static_cast<Ro2DedObject**>(argument) = runtimeArgument;
}
} // namespace

// ---------------------------------------------------------------------------
// Arguments

void ScriptingArguments::CopyArgumentsFrom(const ScriptingArguments& other)
{
    count = other.count;
    for (int i = 0; i < count; ++i)
    {
        values[i] = other.values[i];
        kinds[i] = other.kinds[i];
        // A value argument must point at this record's own slot; copying the other record's
        // pointer would leave it dangling once that record is gone or reused.
        arguments[i] = IsScriptingValueArgumentKind(kinds[i]) ? &values[i] : other.arguments[i];
    }
}

// Logs an error and returns false when the record is full. The argument is then skipped while the
// earlier ones stay, so the call can still go ahead with fewer arguments.
bool ScriptingArguments::HasRoom()
{
    if (count < kMaxArguments)
        return true;
    ErrorString("Too many arguments for a managed method call (at most 12); the argument is dropped.");
    return false;
}

void ScriptingArguments::AddValue(SInt32 kind, const void* value, size_t size)
{
    if (!HasRoom())
        return;
    // Values shorter than the 8-byte slot leave the rest zero, so a wider parameter reads no stale
    // bytes: a bool fills one byte and the other seven are 0.
    values[count] = 0;
    memcpy(&values[count], value, size);
    arguments[count] = &values[count];
    kinds[count] = kind;
    ++count;
}

void ScriptingArguments::AddPointer(SInt32 kind, void* pointer)
{
    if (!HasRoom())
        return;
    arguments[count] = pointer;
    kinds[count] = kind;
    ++count;
}

void ScriptingArguments::AddBool(bool value)
{
    AddValue(kScriptingArgumentBool, &value, sizeof(value));
}

void ScriptingArguments::AddInt(SInt32 value)
{
    AddValue(kScriptingArgumentInt, &value, sizeof(value));
}

void ScriptingArguments::AddFloat(float value)
{
    AddValue(kScriptingArgumentFloat, &value, sizeof(value));
}

void ScriptingArguments::AddEnum(SInt32 value)
{
    AddValue(kScriptingArgumentEnum, &value, sizeof(value));
}

void ScriptingArguments::AddInt64(SInt64 value)
{
    AddValue(kScriptingArgumentInt64, &value, sizeof(value));
}

void ScriptingArguments::AddIntPtr(void* pointer)
{
    AddValue(kScriptingArgumentIntPtr, &pointer, sizeof(pointer));
}

void ScriptingArguments::AddString(const char* utf8)
{
    // Checked before the string is made, so a full record doesn't allocate a managed string just
    // to drop it.
    if (!HasRoom())
        return;
    AddPointer(kScriptingArgumentString, NewScriptingString(utf8));
}

void ScriptingArguments::AddManagedString(ScriptingStringPtr string)
{
    AddPointer(kScriptingArgumentString, string);
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    AddPointer(kScriptingArgumentObject, object);
}

void ScriptingArguments::AddStruct(void* valueData)
{
    // Keeps the address, not a copy: the struct must live until Invoke, and changes made to it
    // before then are seen by the method.
    AddPointer(kScriptingArgumentStruct, valueData);
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    AddPointer(kScriptingArgumentArray, array);
}

void ScriptingArguments::AddOutPointer(void* variable)
{
    AddPointer(kScriptingArgumentOutPointer, variable);
}

void ScriptingArguments::ClearArguments()
{
    // Drops the object pointers so that they don't linger in the record. Slots and kinds may keep
    // old content, since entries from count upwards are not read.
    memset(arguments, 0, sizeof(arguments));
    count = 0;
}

// ---------------------------------------------------------------------------
// Invocation

void ManagedInvocation::ClearTargets(ScriptingMethodPtr m)
{
    // Everything is reset here, so arguments, contextInstanceID and logExceptions have to be set
    // after the Init call, not before.
    ClearArguments();
    method = m;
    target = nullptr;
    valueTarget = nullptr;
    contextInstanceID = 0;
    logExceptions = 1;
}

void ManagedInvocation::Init(ScriptingMethodPtr m)
{
    ClearTargets(m);
}

void ManagedInvocation::InitWithTarget(ScriptingObjectPtr targetObject, ScriptingMethodPtr m)
{
    ClearTargets(m);
    // Set after ClearTargets, which nulls both targets; the other Init methods keep the same
    // order.
    target = targetObject;
}

void ManagedInvocation::InitValueTarget(void* valueData, ScriptingMethodPtr m)
{
    ClearTargets(m);
    valueTarget = valueData;
}

void ManagedInvocation::InitByName(ScriptingObjectPtr object, const char* methodName)
{
    RuntimeClass* klass = ro2ded::GetObjectClass(static_cast<Ro2DedObject*>(object));
    ClearTargets(FindScriptingMethodByName(klass, methodName, -1));
    target = object;
}

void ManagedInvocation::InitByClassAndName(ScriptingClassPtr klass, const char* methodName)
{
    ClearTargets(FindScriptingMethodByName(klass, methodName, -1));
}

void ManagedInvocation::InitForAssemblyMethod(const char* assembly, const char* namespaze, const char* className,
                                              const char* methodName)
{
    ClearTargets(FindScriptingMethodInAssembly(assembly, namespaze, className, methodName));
}

// Returns the method's result, or null if it threw; a null result alone doesn't tell the two
// apart, but exceptionOut does.
ScriptingObjectPtr ManagedInvocation::Invoke(ScriptingObjectPtr* exceptionOut)
{
    ScriptingObjectPtr ignored;
    // Binding to a local when the caller gave no exceptionOut lets the code below write the
    // exception without checking again.
    ScriptingObjectPtr& exception = exceptionOut != nullptr ? *exceptionOut : ignored;
    exception = nullptr;

    const ro2ded::MethodInfo* m = method.method;
    int parameterCount = m != nullptr ? m->parameterCount : 0;
    // With 3 parameters and 2 arguments, passed is 2 and the third entry becomes null; with 1
    // parameter and 2 arguments, the second argument is ignored.
    int passed = parameterCount < count ? parameterCount : count;
    // One entry per parameter (the runtime reads that many); parameters
    // without an argument get null, which the runtime reads as the default.
    // Only the used prefix is written.
    Ro2DedObject* runtimeArguments[256];
    // Declared at function level because runtimeArguments points into these boxes until the
    // copy-back below has finished.
    CallBox callBoxes[kMaxArguments];
    for (int i = 0; i < passed; ++i)
        runtimeArguments[i] =
            ToRuntimeArgument(kinds[i], arguments[i], ParameterClass(m, i), m->parameters[i].byRef, &callBoxes[i]);
    for (int i = passed; i < parameterCount; ++i)
        runtimeArguments[i] = nullptr;

    Ro2DedObject* thrown = nullptr;
    Ro2DedObject* result;
    // Without an object target the call goes through valueTarget, which is null too after Init,
    // InitByClassAndName or InitForAssemblyMethod.
    if (target != nullptr)
        result = ro2ded::RuntimeInvoke(m, static_cast<Ro2DedObject*>(target), runtimeArguments, &thrown);
    else
        result = ro2ded::RuntimeInvokeOnValue(m, valueTarget, runtimeArguments, &thrown);

    // Runs before the exception check, so caller variables receive what the method had written
    // even when it threw.
    for (int i = 0; i < passed; ++i)
    {
        if (m->parameters[i].byRef)
            CopyBackByRef(kinds[i], arguments[i], ParameterClass(m, i), runtimeArguments[i]);
    }

    if (thrown != nullptr)
    {
        exception = thrown;
        if (logExceptions)
            LogScriptingException(thrown, contextInstanceID, nullptr);
        return nullptr;
    }
    return result;
}

bool ManagedInvocation::InvokeBool(ScriptingObjectPtr* exceptionOut)
{
    // A local receives the exception so that failure can be tested here even when the caller
    // passed no exceptionOut.
    ScriptingObjectPtr exception = nullptr;
    Ro2DedObject* result = static_cast<Ro2DedObject*>(Invoke(&exception));
    if (exceptionOut != nullptr)
        *exceptionOut = exception;
    // The result must be exactly a boxed bool; anything else, like an exception or a null result,
    // yields false.
    if (exception != nullptr || result == nullptr || result->klass != ro2ded::ClassOf<bool>())
        return false;
    return *static_cast<const bool*>(ro2ded::ValueData(result));
}

SInt32 ManagedInvocation::InvokeInt(ScriptingObjectPtr* exceptionOut)
{
    ScriptingObjectPtr exception = nullptr;
    Ro2DedObject* result = static_cast<Ro2DedObject*>(Invoke(&exception));
    if (exceptionOut != nullptr)
        *exceptionOut = exception;
    // Int32, or an enumeration over it.
    if (exception != nullptr || result == nullptr || !result->klass->IsValueType() ||
        result->klass->valueSize != sizeof(SInt32))
        return 0;
    SInt32 value;
    memcpy(&value, ro2ded::ValueData(result), sizeof(value));
    return value;
}

ScriptingStringPtr ManagedInvocation::InvokeString(ScriptingObjectPtr* exceptionOut)
{
    Ro2DedObject* result = static_cast<Ro2DedObject*>(Invoke(exceptionOut));
    // An exception also ends here, since Invoke then returns null. Other objects give null and are
    // not converted to text.
    if (result == nullptr || (result->klass->flags & ro2ded::kClassString) == 0)
        return nullptr;
    return reinterpret_cast<ScriptingStringPtr>(result);
}

ScriptingObjectPtr ManagedInvocation::InvokeIfArgumentCountMatches(ScriptingObjectPtr* exceptionOut)
{
    // Cleared up front because the early return below skips Invoke, which would otherwise do it.
    if (exceptionOut != nullptr)
        *exceptionOut = nullptr;
    if (method.method == nullptr || method.method->parameterCount != count)
        return nullptr;
    return Invoke(exceptionOut);
}

// Drops surplus arguments from the end and returns the method's parameter count, not the number
// left. With 3 arguments for 1 parameter, 1 stays and 1 is returned; with 1 argument for 3
// parameters, count stays 1 and 3 is returned. With no method all arguments go.
int ManagedInvocation::TrimArgumentsToMethod()
{
    int parameterCount = method.method != nullptr ? method.method->parameterCount : 0;
    if (count > parameterCount)
        count = parameterCount;
    return parameterCount;
}
