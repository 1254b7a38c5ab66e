/*
 * Resolves internal-call names to registered native bodies and signatures, keeps the list of call
 * declarations, and runs static constructors under a small state machine. Name lookups go through
 * one helper that settles which spelling is registered, so a body and its signature come from the
 * same entry. Declarations are pushed onto a lock-free list until it is closed; later ones are
 * flagged and stay off it, so a walk of the list does not reach them. The remaining functions
 * raise managed exceptions and let one thread at a time run a class's static constructor while
 * others wait.
 */
#include "platform/ro2ded/InternalCalls.h"

#include <cstring>
#include <string>

#include "Runtime/core/object/InternalCallRegistration.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace ro2ded
{
namespace internal_call_detail
{
// Gives use the registered name a full call name resolves to: itself, else
// the name cut at its first "(" (copied on the stack when it fits: every call
// a class declares is resolved at start-up); a default result when neither is
// registered.
template <typename Use> auto WithRegisteredName(const char* fullName, Use use) -> decltype(use(fullName))
{
    using Result = decltype(use(fullName));
    if (fullName == nullptr)
        return Result();
    // The whole name wins over the cut one: "A::B(int)" is looked up as it stands first, and only
    // then as "A::B".
    if (FindScriptingInternalCall(fullName) != nullptr)
        return use(fullName);
    const char* parenthesis = strchr(fullName, '(');
    if (parenthesis == nullptr)
        return Result();
    const size_t length = static_cast<size_t>(parenthesis - fullName);
    char onStack[256];
    std::string onHeap;
    const char* name = onStack;
    // Strictly less leaves room for the terminator: 255 characters fit on the stack, 256 go to the
    // heap.
    if (length < sizeof(onStack))
    {
        memcpy(onStack, fullName, length);
        onStack[length] = '\0';
    }
    else
    {
        onHeap.assign(fullName, length);
        name = onHeap.c_str();
    }
    // The name may point into a local buffer that ends with this call, so the callback must not
    // keep the pointer.
    return FindScriptingInternalCall(name) != nullptr ? use(name) : Result();
}

std::atomic<const InternalCallDeclaration*> gFirstDeclaration{nullptr};
std::atomic<bool> gDeclarationsClosed{false};
} // namespace internal_call_detail

const void* ResolveInternalCall(const char* fullName)
{
    return internal_call_detail::WithRegisteredName(fullName, FindScriptingInternalCall);
}

const char* ResolveInternalCallSignature(const char* fullName)
{
    return internal_call_detail::WithRegisteredName(fullName, FindScriptingInternalCallSignature);
}

bool InternalCallSignatureMatches(const char* fullName, const char* signature)
{
    const char* registered = nullptr;
    // The callback returns true whatever the signature is, so a false result means the name is
    // unregistered, while a registered name without a signature still counts as found.
    const bool found = internal_call_detail::WithRegisteredName(fullName,
                                                                [&](const char* name)
                                                                {
                                                                    registered =
                                                                        FindScriptingInternalCallSignature(name);
                                                                    return true;
                                                                });
    // An unregistered name fails without logging; only a mismatch below is reported.
    if (!found)
        return false;
    // The texts must be identical, and a missing one on either side counts as a mismatch.
    if (signature == nullptr || registered == nullptr || strcmp(signature, registered) != 0)
    {
        ErrorString(FormatString("Internal call %s is declared as %s but its native body takes %s", fullName,
                                 signature != nullptr ? signature : "?", registered != nullptr ? registered : "?")
                        .c_str());
        return false;
    }
    return true;
}

const void* ResolveCheckedInternalCall(const char* fullName, const char* signature)
{
    return InternalCallSignatureMatches(fullName, signature) ? ResolveInternalCall(fullName) : nullptr;
}

bool CloseInternalCallDeclarations(bool closed)
{
    // Returns the previous state, so a caller can put it back afterwards.
    return internal_call_detail::gDeclarationsClosed.exchange(closed, std::memory_order_acq_rel);
}

bool AreInternalCallDeclarationsClosed()
{
    return internal_call_detail::gDeclarationsClosed.load(std::memory_order_acquire);
}

void LinkInternalCallDeclaration(InternalCallDeclaration* declaration)
{
    if (AreInternalCallDeclarationsClosed())
    {
        declaration->late = true;
        ErrorString(FormatString("The internal-call slot of %s was made after the managed runtime started (declare "
                                 "slots at namespace scope): its calls raise MissingMethodException.",
                                 declaration->fullName != nullptr ? declaration->fullName : "?")
                        .c_str());
        return;
    }
    // Relaxed is enough here because the head is only stored as a link, not read through. The
    // release on success publishes the declaration's fields to the acquire load that starts a
    // walk.
    const InternalCallDeclaration* head = internal_call_detail::gFirstDeclaration.load(std::memory_order_relaxed);
    do
        declaration->next = head;
    // A failed exchange reloads the head, so the link has to be set again before each try.
    while (!internal_call_detail::gFirstDeclaration.compare_exchange_weak(head, declaration, std::memory_order_release,
                                                                          std::memory_order_relaxed));
}

const InternalCallDeclaration* FirstInternalCallDeclaration()
{
    return internal_call_detail::gFirstDeclaration.load(std::memory_order_acquire);
}

void ForgetResolvedInternalCalls()
{
    for (const InternalCallDeclaration* d = FirstInternalCallDeclaration(); d != nullptr; d = d->next)
        d->body.store(nullptr, std::memory_order_release);
}
} // namespace ro2ded

#include <thread>

#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace ro2ded
{
Ro2DedObject* new_missing_method_exception(const char* fullName)
{
    return New<System::MissingMethodException>(System::String::New(fullName != nullptr ? fullName : ""));
}

void raise_managed_exception(Ro2DedObject* exception)
{
    Raise(exception);
}

void raise_null_reference_exception()
{
    RaiseNullReferenceException();
}

namespace class_constructor_detail
{
// Tells the thread that runs a static constructor from every other one.
const void* CurrentThreadMarker()
{
    // Only the address matters: it differs between threads that are alive at the same time.
    static thread_local const char marker = 0;
    return &marker;
}
} // namespace class_constructor_detail

// State 0 means not run, 1 running and 2 done.
void run_class_constructor(ClassConstructorState& state, void (*constructor)())
{
    const void* self = class_constructor_detail::CurrentThreadMarker();
    for (;;)
    {
        int expected = 0;
        // On failure, expected receives the state actually found, which the checks below use.
        if (state.state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
        {
            state.runner.store(self, std::memory_order_release);
            // A static constructor that raises leaves the class usable again:
            // the next first use tries once more.
            try
            {
                constructor();
            }
            catch (...)
            {
                // The runner is cleared before the state reopens. In the other order, another
                // thread could claim the class and have its marker wiped here, then wait for
                // itself forever on re-entry.
                state.runner.store(nullptr, std::memory_order_release);
                state.state.store(0, std::memory_order_release);
                throw;
            }
            state.runner.store(nullptr, std::memory_order_release);
            // This release pairs with the acquire in the exchange, so a thread that finds 2 also
            // sees what the constructor wrote.
            state.state.store(2, std::memory_order_release);
            return;
        }
        if (expected == 2)
            return;
        // The static constructor reached its own class again on the thread
        // that runs it: it sees the class as it stands so far instead of
        // waiting for itself.
        if (state.runner.load(std::memory_order_acquire) == self)
            return;
        // Running on another thread: wait for it.
        std::this_thread::yield();
    }
}

} // namespace ro2ded
