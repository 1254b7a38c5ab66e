#include "platform/ro2ded/System/Delegate.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "platform/ro2ded/Threads.h"

namespace System
{
namespace
{
typedef std::vector<Delegate*, ro2ded::GcAllocator<Delegate*>> DelegateList;

void Flatten(Delegate* delegate, DelegateList& out)
{
    if (delegate == nullptr)
        return;
    ArrayOf<Delegate*>* list = static_cast<MulticastDelegate*>(delegate)->m_invocationList;
    if (list == nullptr)
    {
        out.push_back(delegate);
        return;
    }
    for (Delegate* item : *list)
        out.push_back(item);
}

// A delegate of the class of like holding these singles.
Delegate* FromList(Delegate* like, const DelegateList& items)
{
    if (items.empty())
        return nullptr;
    if (items.size() == 1)
        return items[0];
    MulticastDelegate* result = static_cast<MulticastDelegate*>(ro2ded::CloneObject(items.back()));
    result->klass = like->klass;
    ArrayOf<Delegate*>* list = ArrayOf<Delegate*>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        list->Data()[i] = items[i];
    result->m_invocationList = list;
    result->m_method = nullptr;
    return result;
}

void CheckSameType(Delegate* a, Delegate* b)
{
    if (a->klass != b->klass)
        ro2ded::RaiseArgumentException("Delegates must be of the same type.");
}

// Position of the last occurrence of part inside whole, or -1.
int64_t FindLast(const DelegateList& whole, const DelegateList& part)
{
    if (part.empty() || part.size() > whole.size())
        return -1;
    for (int64_t start = static_cast<int64_t>(whole.size() - part.size()); start >= 0; --start)
    {
        bool same = true;
        for (size_t i = 0; i < part.size() && same; ++i)
            same = whole[static_cast<size_t>(start) + i]->SameCall(part[i]);
        if (same)
            return start;
    }
    return -1;
}
} // namespace

const ro2ded::MethodInfo* Delegate::GetMethodInfo()
{
    if (m_method != nullptr || m_target == nullptr)
        return m_method;
    for (RuntimeClass* klass = m_target->klass; klass != nullptr; klass = klass->parent)
    {
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            if (method->objectThunk == m_thunk && method->pointer == m_pointer)
            {
                m_method = method;
                return method;
            }
        }
    }
    return nullptr;
}

Delegate* Delegate::Combine(Delegate* a, Delegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    CheckSameType(a, b);
    DelegateList items;
    Flatten(a, items);
    Flatten(b, items);
    return FromList(a, items);
}

Delegate* Delegate::Remove(Delegate* source, Delegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    CheckSameType(source, value);
    DelegateList whole, part;
    Flatten(source, whole);
    Flatten(value, part);
    int64_t start = FindLast(whole, part);
    if (start < 0)
        return source;
    whole.erase(whole.begin() + start, whole.begin() + start + static_cast<int64_t>(part.size()));
    return FromList(source, whole);
}

Delegate* Delegate::RemoveAll(Delegate* source, Delegate* value)
{
    for (;;)
    {
        Delegate* removed = Remove(source, value);
        if (removed == source)
            return source;
        source = removed;
    }
}

bool Delegate::op_Equality(Delegate* a, Delegate* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return a->EqualsImpl(b);
}

bool Delegate::EqualsImpl(Object* other)
{
    if (other == nullptr || other->klass != klass)
        return false;
    DelegateList mine, theirs;
    Flatten(this, mine);
    Flatten(static_cast<Delegate*>(other), theirs);
    if (mine.size() != theirs.size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i)
    {
        if (!mine[i]->SameCall(theirs[i]))
            return false;
    }
    return true;
}

int32_t Delegate::GetHashCodeImpl()
{
    uintptr_t bits = reinterpret_cast<uintptr_t>(m_thunk) ^ (reinterpret_cast<uintptr_t>(m_target) >> 4);
    return static_cast<int32_t>(bits ^ (bits >> 32));
}

Object* Delegate::DynamicInvoke(ArrayOf<Object*>* args)
{
    return static_cast<Object*>(
        ro2ded::InvokeDelegate(this, args != nullptr ? reinterpret_cast<Ro2DedObject**>(args->Data()) : nullptr));
}

ArrayOf<Delegate*>* MulticastDelegate::GetInvocationList()
{
    DelegateList items;
    Flatten(this, items);
    ArrayOf<Delegate*>* result = ArrayOf<Delegate*>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        result->Data()[i] = items[i];
    return result;
}

void Delegate::DefineClass(ro2ded::ClassBuilder<Delegate>& c)
{
    c.Name("mscorlib.dll", "System", "Delegate")
        .Abstract()
        .Field("m_target", &Delegate::m_target, ro2ded::kFieldPrivate)
        .Method("get_Target", &Delegate::get_Target)
        .Method("Combine", &Delegate::Combine)
        .Method("Remove", &Delegate::Remove)
        .Method("RemoveAll", &Delegate::RemoveAll)
        .Method("op_Equality", &Delegate::op_Equality)
        .Method("op_Inequality", &Delegate::op_Inequality)
        .Method("DynamicInvoke", &Delegate::DynamicInvoke)
        .Override(Object::EqualsSlot, &Delegate::EqualsImpl)
        .Override(Object::GetHashCodeSlot, &Delegate::GetHashCodeImpl);
}

void MulticastDelegate::DefineClass(ro2ded::ClassBuilder<MulticastDelegate>& c)
{
    c.Name("mscorlib.dll", "System", "MulticastDelegate")
        .Parent<Delegate>()
        .Abstract()
        .Method("GetInvocationList", &MulticastDelegate::GetInvocationList);
}
} // namespace System

namespace ro2ded
{
void RaiseDelegateSignatureMismatch(const RuntimeClass* delegateClass, const MethodInfo* method)
{
    std::string message = std::string("Cannot bind to the target method ") + (method != nullptr ? method->name : "") +
                          " because its signature is not compatible with that of the delegate type " +
                          GetClassFullName(delegateClass) + ".";
    RaiseArgumentException(message.c_str());
}

void MarkAnonymous(ClassBuilderBase& builder)
{
    builder.AddFlags(kClassAnonymous);
}

System::Delegate* CreateDelegate(RuntimeClass* delegateClass, Ro2DedObject* target, const MethodInfo* method)
{
    if (delegateClass == nullptr || (delegateClass->flags & kClassDelegate) == 0)
        RaiseArgumentException("Type must derive from Delegate.", "type");
    if (method == nullptr)
        RaiseArgumentNullException("method");
    const MethodInfo* invoke = GetClassMethod(delegateClass, "Invoke");
    if (invoke == nullptr || invoke->signature != method->signature || method->objectThunk == nullptr)
        RaiseDelegateSignatureMismatch(delegateClass, method);
    if (!method->IsStatic())
    {
        if (target == nullptr)
            RaiseArgumentNullException("target");
        if (!IsInstance(target, method->klass))
            RaiseArgumentException("The target is not an instance of the method's class.", "target");
    }
    System::Delegate* delegate = static_cast<System::Delegate*>(AllocObject(delegateClass));
    delegate->m_target = method->IsStatic() ? nullptr : static_cast<System::Object*>(target);
    delegate->m_thunk = method->objectThunk;
    delegate->m_pointer = method->pointer;
    delegate->m_method = method;
    return delegate;
}

Ro2DedObject* InvokeDelegate(System::Delegate* delegate, Ro2DedObject** args)
{
    NullCheck(delegate);
    const MethodInfo* invoke = GetClassMethod(delegate->klass, "Invoke");
    if (invoke == nullptr)
        RaiseMissingMethodException("Invoke");
    return invoke->invoker(invoke, delegate, args);
}

const char* GenericTypeName(const char* name, int arity)
{
    if (arity == 0)
        return name;
    return InternName((std::string(name) + "`" + std::to_string(arity)).c_str());
}
} // namespace ro2ded

namespace ro2ded::detail
{
NativeArgument<System::String*>::NativeArgument(System::String* value) : copy(nullptr)
{
    if (value == nullptr)
        return;
    const std::string utf8 = value->ToUtf8();
    copy = static_cast<char*>(malloc(utf8.size() + 1));
    memcpy(copy, utf8.c_str(), utf8.size() + 1);
}

NativeArgument<System::String*>::~NativeArgument()
{
    free(copy);
}
} // namespace ro2ded::detail

namespace System
{
bool AsyncResult::get_IsCompleted()
{
    ro2ded::Lock lock(this);
    return m_completed;
}

void AsyncResult::DefineClass(ro2ded::ClassBuilder<AsyncResult>& c)
{
    c.Name("mscorlib.dll", "System.Runtime.Remoting.Messaging", "AsyncResult")
        .Method("get_IsCompleted", &AsyncResult::get_IsCompleted)
        .Method("get_AsyncState", &AsyncResult::get_AsyncState);
}
} // namespace System

namespace ro2ded
{
namespace DelegateAsyncDetail
{
// The body of the call's thread. The handle keeps the record alive until the
// thread is attached and holds it on its own stack.
void RunAsyncCall(uint32_t handle)
{
    ThreadAttachScope attach;
    auto* result = static_cast<System::AsyncResult*>(GCHandleGetTarget(handle));
    GCHandleFree(handle);
    Ro2DedObject* value = nullptr;
    Ro2DedObject* exception = nullptr;
    try
    {
        value = InvokeDelegate(result->m_delegate, reinterpret_cast<Ro2DedObject**>(result->m_arguments->Data()));
    }
    catch (const ManagedException& e)
    {
        exception = e.GetException();
    }
    {
        Lock lock(result);
        result->m_result = static_cast<System::Object*>(value);
        result->m_exception = static_cast<System::Object*>(exception);
        result->m_completed = true;
        System::Threading::Monitor::PulseAll(result);
    }
    if (result->m_callback != nullptr)
    {
        try
        {
            static_cast<System::AsyncCallback*>(result->m_callback)->Invoke(result);
        }
        catch (const ManagedException&)
        {
            // Nobody waits for the callback: its exception ends with it.
        }
    }
}
} // namespace DelegateAsyncDetail

System::AsyncResult* BeginInvokeDelegate(System::Delegate* delegate, System::ArrayOf<System::Object*>* arguments,
                                         System::Delegate* callback, System::Object* state)
{
    NullCheck(delegate);
    System::AsyncResult* result = New<System::AsyncResult>();
    result->m_delegate = delegate;
    result->m_arguments = arguments;
    result->m_callback = callback;
    result->m_state = state;
    std::thread(&DelegateAsyncDetail::RunAsyncCall, GCHandleNew(result)).detach();
    return result;
}

System::Object* EndInvokeDelegate(System::AsyncResult* result)
{
    NullCheck(result);
    Ro2DedObject* exception = nullptr;
    System::Object* value = nullptr;
    {
        Lock lock(result);
        if (result->m_endInvokeCalled)
            RaiseInvalidOperationException("Cannot call EndInvoke() repeatedly or concurrently on the same AsyncResult!");
        result->m_endInvokeCalled = true;
        while (!result->m_completed)
            System::Threading::Monitor::Wait(result);
        exception = result->m_exception;
        value = result->m_result;
    }
    if (exception != nullptr)
        Raise(exception);
    return value;
}
} // namespace ro2ded
