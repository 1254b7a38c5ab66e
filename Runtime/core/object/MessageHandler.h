#pragma once

#include <type_traits>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/object/TypeRecord.h"

class Object;
class TypeRegistry;

// A native message handler: (receiver, message index, data).
typedef void (*MessageCallback)(Object* receiver, int messageIndex, MessageData& data);
// A script class's answer whether a receiver handles a message.
typedef bool (*CanHandleMessageCallback)(Object* receiver, int messageIndex, MessageData& data,
                                         const MessageIdentifier* message);

// Knows which class handles which message. Classes register handlers at
// start-up; ResolveCallbacks then inherits handlers down the class tree and
// builds a class x message bit table, so delivery is one bit test per
// receiver and one indirect call. Main thread only; changed once resolved only
// through SetMessageHandled.
class MessageHandler
{
public:
    MessageHandler();
    ~MessageHandler();
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    // Stores the registry and the root class, then numbers the global message list.
    void Initialize(TypeRegistry* registry, const TypeRecord* rootClass);
    // Registering again replaces the earlier handler. parameterType is the
    // type the handler expects (null: any).
    void RegisterMessageCallback(const TypeRecord* classRecord, const MessageIdentifier& message,
                                 MessageCallback callback, const TypeRecord* parameterType);
    void SetScriptCallbacks(const TypeRecord* classRecord, MessageCallback fallback,
                            CanHandleMessageCallback canHandle);
    // Builds the bit table; once, after all registrations, before the first
    // message is sent. A class whose declared parameter type differs from the
    // message's is reported and does not receive that message.
    void ResolveCallbacks();

    // The delivery test: whether the class of the type index handles the message.
    bool HasMessageCallback(UInt32 typeIndex, int messageIndex) const
    {
        if (typeIndex >= m_ClassCount || messageIndex < 0 || messageIndex >= m_MessageCount)
            return false;
        UInt32 bit = typeIndex + static_cast<UInt32>(messageIndex) * m_ClassCount;
        return ((m_HandledBits[bit >> 5] >> (bit & 31)) & 1) != 0;
    }
    // Switches delivery of a message to a class on or off after resolving
    // (a subsystem silencing its own reactions while it writes transforms).
    void SetMessageHandled(UInt32 typeIndex, int messageIndex, bool handled)
    {
        if (typeIndex >= m_ClassCount || messageIndex < 0 || messageIndex >= m_MessageCount)
            return;
        UInt32 bit = typeIndex + static_cast<UInt32>(messageIndex) * m_ClassCount;
        if (handled)
            m_HandledBits[bit >> 5] |= 1u << (bit & 31);
        else
            m_HandledBits[bit >> 5] &= ~(1u << (bit & 31));
    }
    // Own or inherited handler; else, for a script class and a message
    // scripts may receive, the class's can-handle answer.
    bool HasHandler(Object* receiver, UInt32 typeIndex, const MessageIdentifier& message);
    // Calls the class's handler for the message, or its script fallback.
    void HandleMessage(UInt32 typeIndex, Object* receiver, int messageIndex, MessageData& data);

    // Forgets everything (engine shutdown).
    void Cleanup();

    UInt32 GetClassCount() const { return m_ClassCount; }
    int GetMessageCount() const { return m_MessageCount; }

private:
    struct ClassEntry
    {
        dynamic_array<MessageCallback> callbacks;
        dynamic_array<const TypeRecord*> parameterTypes;
        MessageCallback scriptFallback = nullptr;
        CanHandleMessageCallback canHandle = nullptr;
    };

    void CoverAllClasses();
    ClassEntry* GetEntry(const TypeRecord* classRecord);

    TypeRegistry* m_Registry;
    const TypeRecord* m_RootClass;
    dynamic_array<ClassEntry> m_Classes;
    dynamic_array<UInt32> m_HandledBits;
    UInt32 m_ClassCount;
    int m_MessageCount;
};

// The process's handler.
MessageHandler& GetMessageHandler();

// The type record a handler parameter stands for: none for no parameter,
// the plain types for int, bool and float, the class for pointers to engine
// classes.
template <typename P> const TypeRecord* MessageParameterTypeOf()
{
    using Bare = std::remove_cv_t<std::remove_reference_t<P>>;
    if constexpr (std::is_void_v<Bare>)
        return nullptr;
    else if constexpr (std::is_same_v<Bare, int>)
        return GetPlainTypeRecord(kPlainTypeInt);
    else if constexpr (std::is_same_v<Bare, bool>)
        return GetPlainTypeRecord(kPlainTypeBool);
    else if constexpr (std::is_same_v<Bare, float>)
        return GetPlainTypeRecord(kPlainTypeFloat);
    else if constexpr (std::is_pointer_v<Bare> && requires { std::remove_pointer_t<Bare>::GetClassTypeRecord(); })
        return std::remove_pointer_t<Bare>::GetClassTypeRecord();
    else
        static_assert(std::is_void_v<Bare>, "name the parameter type record explicitly");
}

namespace MessageHandlerDetail
{
template <typename> struct MethodTraits;
template <typename C> struct MethodTraits<void (C::*)()>
{
    using Class = C;
    using Parameter = void;
};
template <typename C, typename P> struct MethodTraits<void (C::*)(P)>
{
    using Class = C;
    using Parameter = P;
};

template <auto Method> void Thunk(Object* receiver, int, MessageData& data)
{
    using Traits = MethodTraits<decltype(Method)>;
    auto* target = static_cast<typename Traits::Class*>(receiver);
    if constexpr (std::is_void_v<typename Traits::Parameter>)
    {
        (void)data;
        (target->*Method)();
    }
    else
        (target->*Method)(data.GetData<typename Traits::Parameter>());
}
} // namespace MessageHandlerDetail

// One line per handled message, from a class's InitializeClass hook:
//   RegisterMessageHandler<&Collider::OnLayersChanged>(kOnLayersChanged);
// The class and the parameter type come from the member function; a
// parameter of another type names its record explicitly.
template <auto Method> void RegisterMessageHandler(const MessageIdentifier& message, const TypeRecord* parameterType)
{
    using Traits = MessageHandlerDetail::MethodTraits<decltype(Method)>;
    GetMessageHandler().RegisterMessageCallback(Traits::Class::GetClassTypeRecord(), message,
                                                &MessageHandlerDetail::Thunk<Method>, parameterType);
}
template <auto Method> void RegisterMessageHandler(const MessageIdentifier& message)
{
    using Traits = MessageHandlerDetail::MethodTraits<decltype(Method)>;
    RegisterMessageHandler<Method>(message, MessageParameterTypeOf<typename Traits::Parameter>());
}
