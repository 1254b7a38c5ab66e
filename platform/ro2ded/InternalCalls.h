#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "Runtime/core/object/InternalCallSignature.h"
#include "platform/ro2ded/ManagedException.h"

// Internal calls: native functions that managed methods bind to by name.
// The engine registers them without argument lists ("DazazEngine.Transform::
// get_childCount", RegisterScriptingInternalCall) before managed code runs;
// managed code asks with the full name ("DazazEngine.Transform::
// get_childCount()"), which resolves exactly or else cut at its first "(".
// The engine's table is written only during start-up and read without locks
// afterwards.

namespace System
{
struct String;
}

namespace ro2ded
{
// The function for a full call name, or null.
const void* ResolveInternalCall(const char* fullName);
// The calling shape registered for what a full call name resolves to, or null.
const char* ResolveInternalCallSignature(const char* fullName);
// The function for a full call name when it is registered with the given
// calling shape; null when it is missing or has another shape (which is
// logged as an error: the two sides disagree on what is passed).
const void* ResolveCheckedInternalCall(const char* fullName, const char* signature);
// Whether what a full call name resolves to is registered with the given
// calling shape; a mismatch is logged as ResolveCheckedInternalCall does.
bool InternalCallSignatureMatches(const char* fullName, const char* signature);

// One argument's contract as every call tests it inline, before anything
// else: a number or each float of a value inside two bounds (NaN fails both),
// a reference against null. Made once with the parsed contract. A value that
// fails here is not refused yet: CheckInternalCallArguments decides and warns
// (a kind two bounds cannot state, such as an enumeration with gaps, fails
// every value here and is decided there).
struct InternalCallQuickGroup
{
    // Float arguments and the floats of a value, compared in float.
    float least = 0.0f;
    float most = 0.0f;
    // Other numbers.
    double low = 0.0;
    double high = 0.0;
    // False for the arguments before the contract's groups.
    bool checks = false;
    bool notNull = false;
};

// Every managed declaration of an internal call, in one process-wide list
// (linked by construction, no allocation), so a check can resolve them all.
struct InternalCallDeclaration
{
    const char* fullName;
    const char* signature;
    const InternalCallDeclaration* next;
    // The body the declaration resolved, null until then; the slot's cache.
    mutable std::atomic<const void*> body{nullptr};
    // What the last arguments must be (CheckedInternalCall), null when the
    // declaration states nothing; read once into the parsed form below.
    const char* contract = nullptr;
    mutable std::atomic<const void*> parsedContract{nullptr};
    // The calls' inline test (above), one group per argument of the
    // signature, set with the parsed form.
    mutable std::atomic<const InternalCallQuickGroup*> quickGroups{nullptr};
    mutable size_t quickCount = 0; // written before quickGroups
    // Made after the declarations were closed (a static local, a slot made at
    // run time): never resolved, so every call raises.
    bool late = false;
};
void LinkInternalCallDeclaration(InternalCallDeclaration* declaration);
// From the runtime's start on, a declaration that links itself is refused
// with an error line: the declaration list is complete before the runtime
// starts, so that whatever walks it (the boundary checks, the contracts) sees
// every slot, however it is spelt.
// closed false opens them again (tests that make slots on purpose); returns
// whether they were closed.
bool CloseInternalCallDeclarations(bool closed = true);
bool AreInternalCallDeclarationsClosed();
const InternalCallDeclaration* FirstInternalCallDeclaration();
// For tests only, while no managed call runs: every declaration forgets the
// body it resolved, so that a body registered since (a test's stand-in under
// an engine name, or the engine's again) is the one the next call reaches.
void ForgetResolvedInternalCalls();

// The body of a full call name as a function of the given type, checked
// against the registered calling shape; null when missing or of another
// shape. For callers that reach a body once, without a cached slot.
template <typename Sig> Sig* ResolveTypedInternalCall(const char* fullName)
{
    return reinterpret_cast<Sig*>(
        const_cast<void*>(ResolveCheckedInternalCall(fullName, InternalCallSignatureOf<Sig>())));
}

// The runtime operations every internal-call wrapper is made of.
//
// resolve_internal_call: the registered function of a full call name, tried
// exactly and then cut at its first "("; null when neither is registered.
inline const void* resolve_internal_call(const char* fullName)
{
    return ResolveInternalCall(fullName);
}
// A System.MissingMethodException whose message is the full call name.
Ro2DedObject* new_missing_method_exception(const char* fullName);
// Throws a managed exception object to the nearest managed handler.
[[noreturn]] void raise_managed_exception(Ro2DedObject* exception);
// A call through a null managed reference: NullReferenceException without
// message.
[[noreturn]] void raise_null_reference_exception();

// A class's static constructor runs once, before its static state is first
// used; concurrent first users wait for it. The record is constant
// initialised (one per class with a static constructor).
struct ClassConstructorState
{
    std::atomic<int> state{0}; // 0 not run, 1 running, 2 finished
    std::atomic<const void*> runner{nullptr};
};
void run_class_constructor(ClassConstructorState& state, void (*constructor)());
inline void EnsureClassConstructed(ClassConstructorState& state, void (*constructor)())
{
    if (state.state.load(std::memory_order_acquire) != 2) [[unlikely]]
        run_class_constructor(state, constructor);
}
// The cached binding of one managed member to its internal call: one slot,
// zero until the first successful resolution, then cleared only by a test's
// ForgetResolvedInternalCalls. A name
// nobody registered, or registered with another calling shape than the one
// this declaration passes, raises MissingMethodException (with the full name)
// on every call; a failure is never cached. Declare slots at namespace scope,
// not as static locals: each links itself into the declaration list at load.
//
// The three shapes: plain (receiver, then the arguments as they are);
// INTERNAL_get_/INTERNAL_set_ (receiver, then the address of a stack local of
// the value type: a zeroed one that the getter returns, a copy of the new
// value for the setter); INTERNAL_CALL_ (static; value-type receiver and
// arguments copied into locals and passed by address, a value-type result
// through a last by-address argument). Copies keep native code from writing
// into the caller's variables.
//
//     ro2ded::InternalCall<int32_t(Transform*)> s_GetChildCount("DazazEngine.Transform::get_childCount()");
//     int32_t Transform::get_childCount() { return s_GetChildCount(this); }
#if defined(__clang__)
#define DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK __attribute__((no_sanitize("function")))
#else
#define DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK
#endif

template <typename Sig> class InternalCall;

template <typename R, typename... A> class InternalCall<R(A...)>
{
public:
    typedef R (*Function)(A...);

    explicit InternalCall(const char* fullName) : m_Declaration{fullName, InternalCallSignatureOf<R(A...)>(), nullptr}
    {
        LinkInternalCallDeclaration(&m_Declaration);
    }
    InternalCall(const InternalCall&) = delete;
    InternalCall& operator=(const InternalCall&) = delete;

    // The body is reached by name: it agrees with this declaration on layout
    // (managed wrappers and value types against the engine's own types, or
    // opaque pointers), not on C++ type, so the sanitizer's exact-type check
    // of indirect calls does not apply to this one call.
    DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK R operator()(A... args)
    {
        const void* body = m_Declaration.body.load(std::memory_order_acquire);
        Function function = body != nullptr ? reinterpret_cast<Function>(const_cast<void*>(body)) : Resolve();
        return function(args...);
    }

    const char* GetFullName() const { return m_Declaration.fullName; }
    bool IsResolved() const { return m_Declaration.body.load(std::memory_order_acquire) != nullptr; }

protected:
    InternalCall(const char* fullName, const char* contract)
        : m_Declaration{fullName, InternalCallSignatureOf<R(A...)>(), nullptr, {nullptr}, contract}
    {
        LinkInternalCallDeclaration(&m_Declaration);
    }
    const InternalCallDeclaration& Declaration() const { return m_Declaration; }

private:
    Function Resolve()
    {
        // The runtime's resolver finds the body by name; the declared
        // calling shape must then match the registered one.
        const void* body = m_Declaration.late ? nullptr : resolve_internal_call(m_Declaration.fullName);
        if (body != nullptr && !InternalCallSignatureMatches(m_Declaration.fullName, m_Declaration.signature))
            body = nullptr;
        if (body == nullptr)
            raise_managed_exception(new_missing_method_exception(m_Declaration.fullName));
        m_Declaration.body.store(body, std::memory_order_release);
        return reinterpret_cast<Function>(const_cast<void*>(body));
    }

    InternalCallDeclaration m_Declaration;
};

// One argument as a declaration's contract sees it: a number (integers,
// enums, floats), a reference (a string told apart), or the address of a
// value record or number whose floats a numeric contract checks.
struct InternalCallArgument
{
    enum Kind : uint8_t
    {
        kNumber,
        kReference,
        kString,
    };
    Kind kind;
    double number;
    const void* reference;
    // Floats at the address: of a float, or of a plain record of floats; a
    // record of other fields too names its floats' offsets
    // (kContractFloatOffsets, one static constexpr array of uint16_t).
    int32_t floats;
    const uint16_t* floatOffsets = nullptr;

    template <typename T> static InternalCallArgument Of(const T& value)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
            return {kNumber, double(value), nullptr, 0};
        else if constexpr (std::is_pointer_v<T>)
        {
            using Target = std::remove_cv_t<std::remove_pointer_t<T>>;
            if constexpr (std::is_same_v<Target, System::String>)
                return {kString, 0.0, value, 0};
            else if constexpr (std::is_same_v<Target, float>)
                return {kReference, 0.0, value, 1};
            else if constexpr (requires { Target::kContractFloatOffsets; })
                return {kReference, 0.0, value, int32_t(std::size(Target::kContractFloatOffsets)),
                        Target::kContractFloatOffsets};
            else if constexpr (std::is_class_v<Target> && requires { sizeof(Target); })
            {
                if constexpr (std::is_trivially_copyable_v<Target> && sizeof(Target) % sizeof(float) == 0)
                    return {kReference, 0.0, value, int32_t(sizeof(Target) / sizeof(float))};
                else
                    return {kReference, 0.0, value, 0};
            }
            else
                return {kReference, 0.0, value, 0};
        }
        else
            return {kReference, 0.0, nullptr, 0};
    }
};
// True when the arguments keep the declaration's contract; otherwise one
// warning "<Class>.<member>: <value> is not <contract>" and false.
bool CheckInternalCallArguments(const InternalCallDeclaration& declaration, const InternalCallArgument* arguments,
                                size_t count);
// The declaration's contract read as the calls check it; false, with the
// reason, when it does not read or does not fit the declaration's shape.
bool ValidateInternalCallContract(const InternalCallDeclaration& declaration, const char** reason);

// A declaration that states what its last arguments must be, in contract
// groups (Runtime/core/log/ValueContract.h), one per argument up to the last:
//
//     ro2ded::CheckedInternalCall<void(Light*, float)> s_SetRange(
//         "DazazEngine.Light::set_range(System.Single)", "[range 0 inf]");
//
// A group may name what the warning calls the member, "SetString(key)[notnull]";
// by default it is the method's name without "INTERNAL_", "INTERNAL_CALL_",
// "set_". A refused argument is reported once and the body is not called:
// the caller keeps what it had, and the call answers its result's default.
template <typename Sig> class CheckedInternalCall;

template <typename R, typename... A> class CheckedInternalCall<R(A...)> : public InternalCall<R(A...)>
{
    static_assert(sizeof...(A) > 0, "a contract is about arguments");

public:
    CheckedInternalCall(const char* fullName, const char* contract) : InternalCall<R(A...)>(fullName, contract) {}

    // Inline where it is called: the caller's values are still in registers.
    [[gnu::always_inline]] R operator()(A... args)
    {
        // The inline bounds pass nearly every call; the full check (the first
        // call's parse, a refusal's warning) only sees the rest, out of line.
        if (QuickKeepsAll(args...)) [[likely]]
            return InternalCall<R(A...)>::operator()(args...);
        return FullCheckThenCall(args...);
    }

private:
    [[gnu::noinline]] R FullCheckThenCall(A... args)
    {
        const InternalCallArgument arguments[] = {InternalCallArgument::Of(args)...};
        if (!CheckInternalCallArguments(this->Declaration(), arguments, sizeof...(A)))
        {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return InternalCall<R(A...)>::operator()(args...);
    }

    static bool InBounds(const InternalCallQuickGroup& group, float value)
    {
        return value >= group.least && value <= group.most;
    }

    template <typename T> static bool QuickKeeps(const InternalCallQuickGroup& group, const T& value)
    {
        if constexpr (std::is_same_v<T, float>)
            return InBounds(group, value);
        else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
            return (double(value) >= group.low) & (double(value) <= group.high);
        else if constexpr (std::is_pointer_v<T>)
        {
            // The floats as InternalCallArgument::Of finds them.
            using Target = std::remove_cv_t<std::remove_pointer_t<T>>;
            if (value == nullptr)
                return !group.notNull;
            if constexpr (std::is_same_v<Target, float>)
                return InBounds(group, *value);
            else if constexpr (requires { Target::kContractFloatOffsets; })
            {
                for (const uint16_t offset : Target::kContractFloatOffsets)
                {
                    float component;
                    std::memcpy(&component, reinterpret_cast<const char*>(value) + offset, sizeof(float));
                    if (!InBounds(group, component))
                        return false;
                }
                return true;
            }
            else if constexpr (std::is_class_v<Target> && !std::is_same_v<Target, System::String> &&
                               requires { sizeof(Target); })
            {
                if constexpr (std::is_trivially_copyable_v<Target> && sizeof(Target) % sizeof(float) == 0)
                {
                    // Read in the eight-byte halves the calling convention
                    // passes such a record in, as its caller just stored
                    // it: a narrower read of a wider store just made waits
                    // for that store on some cores.
                    constexpr size_t kCount = sizeof(Target) / sizeof(float);
                    const char* bytes = reinterpret_cast<const char*>(value);
                    size_t i = 0;
                    for (; i + 2 <= kCount; i += 2)
                    {
                        uint64_t pair;
                        std::memcpy(&pair, bytes + i * sizeof(float), sizeof(pair));
                        if (!InBounds(group, std::bit_cast<float>(uint32_t(pair))) ||
                            !InBounds(group, std::bit_cast<float>(uint32_t(pair >> 32))))
                            return false;
                    }
                    if (i < kCount)
                    {
                        float last;
                        std::memcpy(&last, bytes + i * sizeof(float), sizeof(float));
                        return InBounds(group, last);
                    }
                    return true;
                }
                else
                    return true;
            }
            else
                return true;
        }
        else
            return true;
    }

    [[gnu::always_inline]] bool QuickKeepsAll(const A&... args) const
    {
        const InternalCallQuickGroup* groups = this->Declaration().quickGroups.load(std::memory_order_acquire);
        if (groups == nullptr || this->Declaration().quickCount != sizeof...(A)) [[unlikely]]
            return false;
        return [&]<size_t... I>(std::index_sequence<I...>)
        {
            return ((!groups[I].checks || QuickKeeps(groups[I], args)) && ...);
        }
        (std::index_sequence_for<A...>{});
    }
};
} // namespace ro2ded
