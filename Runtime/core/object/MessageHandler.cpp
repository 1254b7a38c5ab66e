#include "Runtime/core/object/MessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace
{
const MemoryLabel kMessageLabel = kMemBaseObject;
}

MessageHandler::MessageHandler()
    : m_Registry(nullptr), m_RootClass(nullptr), m_Classes(kMessageLabel), m_HandledBits(kMessageLabel),
      m_ClassCount(0), m_MessageCount(0)
{
}

MessageHandler::~MessageHandler()
{
    Cleanup();
}

MessageHandler& GetMessageHandler()
{
    // Never destroyed: engine shutdown runs Cleanup, and nothing may touch
    // the allocators after the memory system is gone.
    alignas(MessageHandler) static unsigned char storage[sizeof(MessageHandler)];
    static MessageHandler* handler = new (storage) MessageHandler();
    return *handler;
}

void MessageHandler::Initialize(TypeRegistry* registry, const TypeRecord* rootClass)
{
    m_Registry = registry;
    m_RootClass = rootClass;
    AssignMessageIndices(GetMessageList());
}

void MessageHandler::CoverAllClasses()
{
    size_t count = m_Registry != nullptr ? static_cast<size_t>(m_Registry->GetTypeTable()->count) : 0;
    if (m_Classes.size() < count)
        m_Classes.resize(count);
}

MessageHandler::ClassEntry* MessageHandler::GetEntry(const TypeRecord* classRecord)
{
    CoverAllClasses();
    if (classRecord == nullptr || classRecord->runtimeTypeIndex >= m_Classes.size())
        return nullptr;
    return &m_Classes[classRecord->runtimeTypeIndex];
}

void MessageHandler::RegisterMessageCallback(const TypeRecord* classRecord, const MessageIdentifier& message,
                                             MessageCallback callback, const TypeRecord* parameterType)
{
    ClassEntry* entry = GetEntry(classRecord);
    if (entry == nullptr || message.messageID < 0)
    {
        char text[256];
        snprintf(text, sizeof(text), "Message handler for %s of class %s registered before the start-up numbering",
                 message.messageName, classRecord != nullptr ? classRecord->className : "null");
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, 0);
        return;
    }
    size_t index = static_cast<size_t>(message.messageID);
    if (entry->callbacks.size() <= index)
    {
        entry->callbacks.resize(index + 1, nullptr);
        entry->parameterTypes.resize(index + 1, nullptr);
    }
    entry->callbacks[index] = callback;
    entry->parameterTypes[index] = parameterType;
}

void MessageHandler::SetScriptCallbacks(const TypeRecord* classRecord, MessageCallback fallback,
                                        CanHandleMessageCallback canHandle)
{
    ClassEntry* entry = GetEntry(classRecord);
    if (entry == nullptr)
        return;
    entry->scriptFallback = fallback;
    entry->canHandle = canHandle;
}

void MessageHandler::ResolveCallbacks()
{
    CoverAllClasses();
    const MessageList& messages = GetMessageList();
    const size_t messageCount = messages.size();
    const size_t classCount = m_Classes.size();

    // Inherit what a class lacks from its bases, nearest first. A base with a
    // lower index has been resolved already and holds what its own bases
    // give: the walk up stops there (classes are numbered bases first, so it
    // is mostly the direct base) instead of going through every ancestor.
    for (size_t t = 0; t < classCount; ++t)
    {
        ClassEntry& entry = m_Classes[t];
        const TypeRecord* record =
            m_Registry != nullptr ? m_Registry->GetTypeByRuntimeTypeIndex(static_cast<UInt32>(t)) : nullptr;
        for (const TypeRecord* base = record != nullptr ? record->base : nullptr; base != nullptr; base = base->base)
        {
            if (base->runtimeTypeIndex >= classCount)
                continue;
            const bool resolved = base->runtimeTypeIndex < t;
            const ClassEntry& baseEntry = m_Classes[base->runtimeTypeIndex];
            // A class's slots end at the last message it or a base handles:
            // delivery reads a slot past them as empty, and most classes
            // handle few of the messages (the full width of every class was
            // 160 kB of null slots).
            const size_t baseCount = std::min(baseEntry.callbacks.size(), messageCount);
            if (entry.callbacks.size() < baseCount)
            {
                entry.callbacks.resize(baseCount, nullptr);
                entry.parameterTypes.resize(baseCount, nullptr);
            }
            for (size_t m = 0; m < baseCount; ++m)
            {
                if (entry.callbacks[m] == nullptr && baseEntry.callbacks[m] != nullptr)
                {
                    entry.callbacks[m] = baseEntry.callbacks[m];
                    entry.parameterTypes[m] = baseEntry.parameterTypes[m];
                }
            }
            if (entry.scriptFallback == nullptr)
                entry.scriptFallback = baseEntry.scriptFallback;
            if (resolved)
                break;
        }
    }

    m_ClassCount = static_cast<UInt32>(classCount);
    m_MessageCount = static_cast<int>(messageCount);
    m_HandledBits.clear();
    m_HandledBits.resize((classCount * messageCount + 31) / 32, 0u);

    for (size_t t = 0; t < classCount; ++t)
    {
        const ClassEntry& entry = m_Classes[t];
        const size_t slots = std::min(entry.callbacks.size(), messageCount);
        for (size_t m = 0; m < messageCount; ++m)
        {
            const MessageIdentifier* message = messages[m];
            bool handled = (m < slots && entry.callbacks[m] != nullptr) ||
                           (entry.scriptFallback != nullptr && (message->options & MessageIdentifier::kSendToScripts));
            const TypeRecord* declared = m < slots ? entry.parameterTypes[m] : nullptr;
            if (handled && declared != nullptr && declared != message->parameterType)
            {
                char text[512];
                snprintf(text, sizeof(text),
                         "The message: %s in the class with type index: %d uses a parameter type that is different "
                         "from the message's parameter type: %s != %s.",
                         message->messageName, static_cast<int>(t), declared->className,
                         message->parameterType != nullptr ? message->parameterType->className : "null");
                LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, 0);
                handled = false;
            }
            if (handled)
            {
                size_t bit = t + m * classCount;
                m_HandledBits[bit >> 5] |= 1u << (bit & 31);
            }
        }
    }
}

bool MessageHandler::HasHandler(Object* receiver, UInt32 typeIndex, const MessageIdentifier& message)
{
    if (typeIndex >= m_Classes.size() || message.messageID < 0)
        return false;
    ClassEntry& entry = m_Classes[typeIndex];
    size_t index = static_cast<size_t>(message.messageID);
    if (index < entry.callbacks.size() && entry.callbacks[index] != nullptr)
        return true;
    if (entry.scriptFallback != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0)
    {
        if (entry.canHandle == nullptr)
            return false;
        MessageData empty;
        return entry.canHandle(receiver, message.messageID, empty, &message);
    }
    return false;
}

void MessageHandler::HandleMessage(UInt32 typeIndex, Object* receiver, int messageIndex, MessageData& data)
{
    if (typeIndex >= m_Classes.size() || messageIndex < 0)
        return;
    ClassEntry& entry = m_Classes[typeIndex];
    size_t index = static_cast<size_t>(messageIndex);
    if (index < entry.callbacks.size() && entry.callbacks[index] != nullptr)
        entry.callbacks[index](receiver, messageIndex, data);
    else if (entry.scriptFallback != nullptr)
        entry.scriptFallback(receiver, messageIndex, data);
}

void MessageHandler::Cleanup()
{
    m_Registry = nullptr;
    m_RootClass = nullptr;
    m_Classes.clear_dealloc();
    m_HandledBits.clear_dealloc();
    m_ClassCount = 0;
    m_MessageCount = 0;
}
