/*
 * Carries calls between scripts and managed code in both directions. Inwards, OnCsCall runs
 * JsCallContext::Call, which picks a class record by slot and a callback by operation and index;
 * managed and standard exceptions end in OnCsCall as an error reported to the script. Outwards,
 * the CallJsFunction family pushes arguments and invokes a script function by id or by name. The
 * context keeps the receiver, the direction of a field or property access and the names of the
 * running member, which the callbacks and the failure texts read.
 */
#include <cstring>
#include <string>

#include "game/JsBinding/JsbValueTable.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsCallOp.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/JsTypeArgNote.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"

namespace js_call_context
{
// Raises a managed exception, so a refusal made inside Call reaches the script through the same
// catch block in OnCsCall as a failure of the member itself.
[[noreturn]] void Fail(const std::string& text)
{
    ro2ded::RaiseInvalidOperationException(text.c_str());
}

// The indices come from script glue, so one outside the list ends in a managed exception instead
// of a read beyond the vector. An empty list refuses every index.
template <typename T> T& At(std::vector<T>& list, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        ro2ded::RaiseIndexOutOfRangeException();
    return list[static_cast<size_t>(index)];
}

// The member a call reached, as a script's author reads it ("Object.Instantiate").
std::string MemberText(int32_t op, int32_t classSlot, int32_t memberIndex, std::string* shortTypeOut = nullptr)
{
    auto& classes = JsRuntime::registeredClasses();
    // The callers take an empty text as "member not known" and then leave the exception to a more
    // general text.
    if (classSlot < 0 || static_cast<size_t>(classSlot) >= classes.size())
        return std::string();
    const JsClassCallbacks& entry = classes[static_cast<size_t>(classSlot)];
    const std::string type = entry.typeName != nullptr ? entry.typeName : "object";
    // "DazazEngine.Object" becomes "Object"; a name without a dot is kept whole.
    const size_t dot = type.rfind('.');
    const std::string shortType = dot == std::string::npos ? type : type.substr(dot + 1);
    if (shortTypeOut != nullptr)
        *shortTypeOut = shortType;
    std::string member = shortType;
    // Method "Instantiate" of Object gives "Object.Instantiate", and reading one of its properties
    // gives "Object: reading a property". Field access, and a method whose index is out of range
    // or that has no name, leave the class name alone. NamedNullText cuts the text at the colon,
    // so the wording here and the cut there belong together.
    if (op == JsCallOp::CallMethod && memberIndex >= 0 && static_cast<size_t>(memberIndex) < entry.methods.size() &&
        entry.methods[static_cast<size_t>(memberIndex)].name != nullptr)
        member += std::string(".") + entry.methods[static_cast<size_t>(memberIndex)].name;
    else if (op == JsCallOp::Construct)
        member += " constructor";
    else if (op == JsCallOp::GetProperty || op == JsCallOp::SetProperty)
        member += op == JsCallOp::GetProperty ? ": reading a property" : ": setting a property";
    return member;
}

// An engine object's members raise a bare NullReferenceException once the
// object is destroyed: a script's author reads the member and the object
// instead. Null when the exception is another one.
System::String* DestroyedReceiverText(System::Exception* exception, int32_t op, int32_t classSlot, int32_t memberIndex)
{
    // An exception that brings a message of its own is not replaced here; the later texts in
    // OnCsCall get to see it.
    if (ro2ded::As<System::NullReferenceException>(exception) == nullptr ||
        !System::String::IsNullOrEmpty(exception->m_message))
        return nullptr;
    auto* receiver = ro2ded::As<DazazEngine::Object>(JsRuntime::callContext().thisObject);
    // While the receiver is alive the null reference came from somewhere else, perhaps an
    // argument, and NamedNullText is left to look for it.
    if (receiver == nullptr || DazazEngine::Object::ObjectToBool(receiver))
        return nullptr;
    std::string shortType;
    const std::string member = MemberText(op, classSlot, memberIndex, &shortType);
    if (member.empty())
        return nullptr;
    return System::String::New("System.NullReferenceException: " + member + ": this " + shortType +
                               " was destroyed and can no longer be used");
}

// A managed object that only carries a native record (a culling group, a
// compute buffer) raises NullReferenceException "GetRef" once the record is
// gone: a script's author reads the member and that this object was disposed
// or released, with the exception's own message. Null when the exception is
// another one or the receiver still holds its record.
System::String* RecordlessReceiverText(System::Exception* exception, int32_t op, int32_t classSlot, int32_t memberIndex)
{
    // The exact message is what tells this case apart, so the literal has to stay equal to the
    // text the exception is raised with.
    if (ro2ded::As<System::NullReferenceException>(exception) == nullptr ||
        System::String::IsNullOrEmpty(exception->m_message) || exception->m_message->ToUtf8() != "GetRef")
        return nullptr;
    System::Object* receiver = JsRuntime::callContext().thisObject;
    if (receiver == nullptr || ro2ded::As<DazazEngine::Object>(receiver) != nullptr)
        return nullptr;
    // The record is found by field name at run time, since the receiver can be of any class. The
    // type must be IntPtr before the bytes are copied below, or a field of another kind would be
    // taken for a pointer.
    const ro2ded::FieldInfo* record = ro2ded::FindField(ro2ded::GetObjectClass(receiver), "m_Ptr");
    if (record == nullptr || record->offset < 0 || record->type == nullptr ||
        record->type() != ro2ded::ClassOf<System::IntPtr>())
        return nullptr;
    System::IntPtr held;
    // The offset counts from the start of the object, so the field is read without knowing the
    // receiver's C++ type.
    std::memcpy(&held, reinterpret_cast<const char*>(receiver) + record->offset, sizeof(held));
    if (held.m_value != nullptr)
        return nullptr;
    std::string shortType;
    const std::string member = MemberText(op, classSlot, memberIndex, &shortType);
    if (member.empty())
        return nullptr;
    return System::String::New("System.NullReferenceException: " + member + ": this " + shortType +
                               " holds no native record (it was disposed or released): GetRef");
}

// The arguments of the failed call a null reference may come from: those that
// are undefined, null or a destroyed engine object, by their place (from 1).
std::string EmptyArgumentsText(int32_t argStart, bool isStatic, int32_t argc)
{
    // Here argc still counts the receiver, because Call lowers only its own copy. With argStart 4,
    // an instance member and argc 3, the receiver sits at 4 and the loop looks at 5 and 6,
    // reported as arguments 1 and 2.
    const int32_t first = argStart + (isStatic ? 0 : 1);
    // The reading position is shared state of JsNativeApi. It is moved for each argument below and
    // put back after the loop, so building a message leaves it as it was found.
    const int32_t saved = JsNativeApi::GetArgIndex();
    std::string text;
    for (int32_t i = first; i < argStart + argc; ++i)
    {
        JsNativeApi::SetArgIndex(i);
        const int32_t mask = JsNativeApi::GetValueType(0);
        std::string what;
        if (JsValueType::IsUndefined(mask))
            what = "is undefined";
        else if (JsValueType::IsNull(mask))
            what = "is null";
        else if (JsValueType::IsObject(mask))
        {
            // A live engine object, or an object that is not an engine object, leaves the text
            // empty and is not listed.
            auto* object = ro2ded::As<DazazEngine::Object>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(0)));
            if (object != nullptr && !DazazEngine::Object::ObjectToBool(object))
                what = std::string("is a destroyed ") + ro2ded::GetObjectClass(object)->name;
        }
        if (!what.empty())
            text += (text.empty() ? "argument " : ", argument ") + std::to_string(i - first + 1) + " " + what;
    }
    JsNativeApi::SetArgIndex(saved);
    // OnCsCall clears this note before the call runs. The range test drops a note about a place
    // outside this call's own arguments, such as the receiver's.
    const js_type_arg_note::Note& named = js_type_arg_note::Last();
    if (named.argIndex >= first && named.argIndex < argStart + argc)
        text += (text.empty() ? "argument " : ", argument ") + std::to_string(named.argIndex - first + 1) + " names '" +
                named.name + "', which resolves to no type scripts may use (taken as none)";
    return text;
}

// A null reference or an argument exception raised inside a bound member
// reaches the script with the member and the arguments it may come from, and
// without the native frames: its type and message stay as raised. Null for
// another exception, for a refusal that names its member already, or when
// the member is not known.
System::String* NamedNullText(System::Exception* exception, int32_t op, int32_t classSlot, int32_t memberIndex,
                              int32_t argStart, bool isStatic, int32_t argc)
{
    const bool nullReference = ro2ded::As<System::NullReferenceException>(exception) != nullptr;
    auto* nullArgument = ro2ded::As<System::ArgumentException>(exception);
    if (!nullReference && nullArgument == nullptr)
        return nullptr;
    const std::string member = MemberText(op, classSlot, memberIndex);
    if (member.empty())
        return nullptr;
    // Refusals of the binding's own already start with the member.
    const std::string raised =
        System::String::IsNullOrEmpty(exception->m_message) ? std::string() : exception->m_message->ToUtf8();
    // A property's text "Object: reading a property" is cut to "Object"; without a colon, find
    // gives npos and substr keeps the whole text. An argument exception that already contains this
    // part is left as it is, so the member is not named twice. Null references do not take this
    // way out.
    const size_t memberEnd = member.find(':');
    if (nullArgument != nullptr && raised.find(member.substr(0, memberEnd)) != std::string::npos)
        return nullptr;
    // Field and property access has no argument list to number, so those operations get no places.
    std::string arguments = op == JsCallOp::CallMethod || op == JsCallOp::Construct
                                ? EmptyArgumentsText(argStart, isStatic, argc)
                                : std::string();
    if (nullArgument != nullptr && !System::String::IsNullOrEmpty(nullArgument->m_paramName))
        arguments += (arguments.empty() ? "parameter '" : "; parameter '") + nullArgument->m_paramName->ToUtf8() + "'";
    const std::string message =
        raised.empty() ? std::string("Object reference not set to an instance of an object") : raised;
    // An ArgumentNullException from Object.Instantiate with null as its first argument and
    // parameter 'original' reads "System.ArgumentNullException: Object.Instantiate: argument 1 is
    // null; parameter 'original': " followed by the message as raised.
    return System::String::New(std::string(ro2ded::GetObjectClass(exception)->fullName) + ": " + member + ": " +
                               (arguments.empty() ? std::string() : arguments + ": ") + message);
}
} // namespace js_call_context

// Gives 1 when the member ran to its end and 0 otherwise. A failure has been reported to the
// script engine by then, while a call during shutdown gives 0 with no report.
int32_t JsRuntime::OnCsCall(int32_t op, int32_t classSlot, int32_t memberIndex, bool isStatic, int32_t argc)
{
    if (IsShuttingDown())
        return 0;
    // Where the call's own arguments start, for naming them after a failure.
    const int32_t argStart = JsNativeApi::GetArgIndex();
    // Without this, a type name that did not resolve in an earlier call could be blamed for a
    // failure of this one.
    js_type_arg_note::Last() = {};
    // No managed exception may cross into the script engine's frames.
    try
    {
        callContext().Call(op, classSlot, memberIndex, isStatic, argc);
        return 1;
    }
    catch (const ro2ded::ManagedException& e)
    {
        System::Exception* exception = e.GetException();
        // The order runs from the narrow case to the general one. NamedNullText also accepts the
        // null references that the first two explain better, so it has to come after them. What
        // none of them takes is reported with the exception's own text, or with what() if there is
        // no exception object.
        System::String* text = js_call_context::DestroyedReceiverText(exception, op, classSlot, memberIndex);
        if (text == nullptr)
            text = js_call_context::RecordlessReceiverText(exception, op, classSlot, memberIndex);
        if (text == nullptr)
            text = js_call_context::NamedNullText(exception, op, classSlot, memberIndex, argStart, isStatic, argc);
        if (text == nullptr)
            text = exception ? exception->ToString() : System::String::New(e.what());
        JsNativeApi::ReportError(text);
    }
    catch (const std::exception& e)
    {
        JsNativeApi::ReportError(System::String::New(e.what()));
    }
    return 0;
}

// Every refusal raises, so a return means the callback ran. For an instance member argc counts the
// receiver on entry and the callback gets the count without it.
bool JsCallContext::Call(int32_t op, int32_t classSlot, int32_t memberIndex, bool isStatic, int32_t argc)
{
    // Counts refused calls too. JsEngineHost::OnFrame moves the count into callsLastFrame and
    // starts it again from zero.
    ++callCount;
    // Cleared ahead of the checks below: if one of them refuses the call, the failure texts must
    // not find the receiver of an earlier call.
    thisObjectId = 0;
    thisObject = nullptr;
    auto& classes = JsRuntime::registeredClasses();
    if (classSlot < 0 || static_cast<size_t>(classSlot) >= classes.size())
        js_call_context::Fail("CS.Call: no bound class in slot " + std::to_string(classSlot));
    JsClassCallbacks& entry = classes[static_cast<size_t>(classSlot)];
    // A member may call scripts that reach other members: the outer one is
    // named again when this call ends, also by an exception.
    struct NamedMember
    {
        JsCallContext& context;
        const char* className;
        const char* memberName;
        ~NamedMember()
        {
            context.className = className;
            context.memberName = memberName;
        }
    } outer{*this, className, memberName};
    // The old names were copied into outer just above, so they may be overwritten from here on.
    className = entry.typeName;
    // Stays null for fields and properties, so a refusal raised inside one of those names just the
    // class.
    memberName = nullptr;
    if (!isStatic)
    {
        // The receiver is the first value of the call. An id of 0 is refused here, while an id
        // whose object is gone leaves thisObject null and is refused in Receiver() once the member
        // asks for it.
        const int32_t id = JsNativeApi::GetObjectId(0);
        if (id == 0)
            js_call_context::Fail("CS.Call: an instance member needs a receiver object");
        thisObjectId = id;
        thisObject = JsRuntime::GetObjectById(id);
        // The receiver is no argument of the member: a script call with argc 3 reaches the
        // callback with 2.
        --argc;
    }
    // An unknown operation used to succeed silently and hide script faults.
    if (static_cast<uint32_t>(op) >= JsCallOp::Count)
        js_call_context::Fail("CS.Call: unknown operation " + std::to_string(op));
    // The unsigned comparison above also stops negative numbers, as -1 becomes 4294967295. That
    // leaves CallMethod and Construct for the default branch; a new operation needs its own case
    // there, or it would run as a construction.
    switch (op)
    {
    case JsCallOp::GetField:
    case JsCallOp::SetField:
    {
        // One callback serves both directions and learns from isGet which one is meant, so this
        // has to be set before it runs.
        isGet = op == JsCallOp::GetField;
        JsFieldCallback cb = js_call_context::At(entry.fields, memberIndex);
        if (cb == nullptr)
            js_call_context::Fail("CS.Call: no field callback");
        cb(*this);
        return true;
    }
    case JsCallOp::GetProperty:
    case JsCallOp::SetProperty:
    {
        isGet = op == JsCallOp::GetProperty;
        JsPropertyCallback cb = js_call_context::At(entry.properties, memberIndex);
        if (cb == nullptr)
            js_call_context::Fail("CS.Call: no property callback");
        cb(*this);
        return true;
    }
    default: // CallMethod, Construct
    {
        JsMethodCallbackInfo& info = op == JsCallOp::CallMethod ? js_call_context::At(entry.methods, memberIndex)
                                                                : js_call_context::At(entry.constructors, memberIndex);
        // Unlike the missing field and property callbacks, this raises a null reference, to which
        // NamedNullText can add the member's name and arguments.
        if (info.callback == nullptr)
            ro2ded::RaiseNullReferenceException();
        // Set before the callback runs, so that RefuseArrayForScript can name the member while it
        // is still at work.
        memberName = op == JsCallOp::CallMethod ? info.name : "constructor";
        info.callback(*this, argc);
        return true;
    }
    }
}

// Meant to be called from inside a running member, whose names it takes from the context; with no
// class name set it says "a bound member". The size and the heap's present use go into the text,
// so the script's author can tell one large array from a heap that was nearly full.
void RefuseArrayForScript(int32_t count)
{
    const JsCallContext& context = JsRuntime::callContext();
    const std::string member = std::string(context.className ? context.className : "a bound member") +
                               (context.memberName ? std::string(".") + context.memberName : std::string());
    // A script array holds each element as a script value, against the
    // script heap's bound.
    const uint64_t bytes = jsb::ScriptArrayBytes(uint64_t(count > 0 ? count : 0));
    // A negative count is reckoned as zero bytes above, but the text shows the count as it was
    // given.
    const std::string text = member + ": an array of " + std::to_string(count) + " elements (" + std::to_string(bytes) +
                             " bytes as script values) is more than the script heap can hold (" +
                             std::to_string(jsb::CountHeapUse().Total()) + " of its limit of " +
                             std::to_string(jsb::HeapLimitBytes()) + " bytes in use); none was handed over.";
    ro2ded::RaiseArgumentException(text.c_str());
}

// Gives thisObject itself once its class is known to fit, so the caller may treat the result as
// declaringClass.
System::Object* JsCallContext::Receiver(RuntimeClass* declaringClass) const
{
    if (thisObject == nullptr)
        ro2ded::RaiseNullReferenceException("the receiver's script object has no live managed counterpart");
    if (declaringClass->IsValueType())
    {
        // A boxed value has no derived classes, so here the class must be the very same one.
        if (ro2ded::GetObjectClass(thisObject) != declaringClass)
            ro2ded::RaiseInvalidCastException(ro2ded::GetObjectClass(thisObject), declaringClass);
        return thisObject;
    }
    // Called for its check alone, which also lets derived classes pass; the result is not needed
    // because the object stays the same.
    ro2ded::CastClass(thisObject, declaringClass);
    return thisObject;
}

namespace js_call_context
{
// The single way out to a script function, shared by the calls by id and by name. False means
// nothing was invoked: there was no function or the runtime is shutting down. True says that the
// function was invoked, not that it ended without an error.
bool CallWith(int32_t thisId, int32_t functionId, System::Object* const* args, int32_t count)
{
    if (functionId <= 0 || JsRuntime::IsShuttingDown())
        return false;
    // Each value is pushed and then given its place, and all of them must be in place before
    // InvokeFunction reads them by count. With count 0 the loop does not run, so args may be null.
    for (int32_t i = 0; i < count; ++i)
    {
        JsRuntime::PushValueToJs(2, args[i]);
        JsNativeApi::PushArgId(i);
    }
    JsNativeApi::InvokeFunction(thisId, functionId, count);
    return true;
}

// The object serves twice: the name is looked up on it, and it becomes the function's this. The
// lookup is repeated on every call, so a function the scripts have replaced is picked up by the
// next call.
bool ByName(int32_t objectId, System::String* name, System::Object* const* args, int32_t count)
{
    // CallWith checks this as well, but the lookup below would already have reached into the
    // script engine.
    if (JsRuntime::IsShuttingDown())
        return false;
    const int32_t id = JsNativeApi::GetFunctionProperty(objectId, name);
    return id > 0 && CallWith(objectId, id, args, count);
}
} // namespace js_call_context

bool JsCallContext::CallJsFunction(int32_t thisId, int32_t functionId)
{
    return js_call_context::CallWith(thisId, functionId, nullptr, 0);
}
bool JsCallContext::CallJsFunctionWithArg(int32_t thisId, int32_t functionId, System::Object* arg)
{
    // The address of the parameter stands for an array of one element; CallWith reads it before
    // returning, so the parameter lives long enough.
    return js_call_context::CallWith(thisId, functionId, &arg, 1);
}
bool JsCallContext::CallJsFunctionWithArgs(int32_t thisId, int32_t functionId, System::Object* a, System::Object* b)
{
    System::Object* args[] = {a, b};
    return js_call_context::CallWith(thisId, functionId, args, 2);
}
bool JsCallContext::CallJsFunctionWithArgs(int32_t thisId, int32_t functionId, System::Object* a, System::Object* b,
                                           System::Object* c)
{
    System::Object* args[] = {a, b, c};
    return js_call_context::CallWith(thisId, functionId, args, 3);
}
bool JsCallContext::CallJsFunctionWithArgs(int32_t thisId, int32_t functionId, System::ArrayOf<System::Object*>* args)
{
    // A null array counts as no arguments, and Data() is asked for only when there is something in
    // it.
    const int32_t count = args ? args->get_Length() : 0;
    return js_call_context::CallWith(thisId, functionId, count ? args->Data() : nullptr, count);
}
bool JsCallContext::CallJsFunctionByName(int32_t objectId, System::String* name)
{
    return js_call_context::ByName(objectId, name, nullptr, 0);
}
bool JsCallContext::CallJsFunctionByName(int32_t objectId, System::String* name, System::Object* a)
{
    return js_call_context::ByName(objectId, name, &a, 1);
}
bool JsCallContext::CallJsFunctionByName(int32_t objectId, System::String* name, System::Object* a, System::Object* b)
{
    System::Object* args[] = {a, b};
    return js_call_context::ByName(objectId, name, args, 2);
}
bool JsCallContext::CallJsFunctionByName(int32_t objectId, System::String* name, System::Object* a, System::Object* b,
                                         System::Object* c)
{
    System::Object* args[] = {a, b, c};
    return js_call_context::ByName(objectId, name, args, 3);
}
// For handlers the scripts are expected to define: where CallJsFunctionByName fails silently, this
// leaves a warning with the caller's name.
bool JsCallContext::CallJsHandlerByName(int32_t objectId, System::String* name, System::Object* a, const char* caller)
{
    if (js_call_context::ByName(objectId, name, &a, 1))
        return true;
    // ByName also gives false during shutdown, and a warning then would blame the scripts for a
    // function they may well define.
    if (!JsRuntime::IsShuttingDown())
        GameLog::LogWarning(System::String::New(std::string(caller) + ": the scripts' " + ro2ded::ToUtf8(name) +
                                                " is not a function; the call reaches no script"));
    return false;
}
bool JsCallContext::CallJsFunctionByName(int32_t objectId, System::String* name, System::ArrayOf<System::Object*>* args)
{
    const int32_t count = args ? args->get_Length() : 0;
    return js_call_context::ByName(objectId, name, count ? args->Data() : nullptr, count);
}
