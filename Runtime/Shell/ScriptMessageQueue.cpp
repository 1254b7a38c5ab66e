/*
 * Holds script messages until the main thread delivers them to game objects. QueueScriptMessage
 * copies its texts into a ScriptMessage and appends it under the queue's lock; Deliver later looks
 * up each target by path, converts the value to a scripting object and sends it. The engine's side
 * is reached through the function table set by SetScriptMessageServices, and most entries are
 * tested for null before use. The string and value types own their memory, so a message can
 * outlive the caller's buffers.
 */
#include "Runtime/Shell/ScriptMessageQueue.h"

#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
ScriptMessageServices s_Services;

const MemoryLabel kQueueLabel = kMemScriptManager;

// Nesting depth of ConvertMessageValue; delivery runs on the main thread only.
int s_ConvertDepth = 0;
const int kMaxConvertDepth = 10;
} // namespace

ScriptMessageString::ScriptMessageString(const char* text)
{
    size_t size = text != nullptr ? std::strlen(text) : 0;
    if (size == 0)
        return;
    // The length is kept in an SInt32, which cannot hold more than 0x7FFFFFFF.
    if (size > 0x7FFFFFFF)
    {
        ErrorString("Script message text longer than 2 GiB was dropped");
        return;
    }
    data = static_cast<char*>(AllocateWithLabel(size + 1, 16, kMemString));
    if (data == nullptr)
        return;
    std::memcpy(data, text, size + 1);
    length = (SInt32)size;
}

ScriptMessageString::ScriptMessageString(const ScriptMessageString& other)
{
    if (other.length <= 0 || other.data == nullptr)
        return;
    data = static_cast<char*>(AllocateWithLabel((size_t)other.length + 1, 16, kMemString));
    if (data == nullptr)
        return;
    std::memcpy(data, other.data, (size_t)other.length);
    data[other.length] = 0;
    // The length is set last, so a failed allocation does not leave a length without its text.
    length = other.length;
}

ScriptMessageString::ScriptMessageString(ScriptMessageString&& other) noexcept : length(other.length), data(other.data)
{
    // The source gives up the buffer; otherwise both destructors would free it.
    other.length = 0;
    other.data = nullptr;
}

// The parameter is already a copy or a moved value, so swapping is enough: its destructor frees
// the old buffer, and assigning a string to itself works.
ScriptMessageString& ScriptMessageString::operator=(ScriptMessageString other) noexcept
{
    std::swap(length, other.length);
    std::swap(data, other.data);
    return *this;
}

ScriptMessageString::~ScriptMessageString()
{
    if (data != nullptr)
        FreeWithLabel(data, kMemString);
}

ScriptMessageValue::ScriptMessageValue(const ScriptMessageValue& other)
    : type(other.type), intValue(other.intValue), floatValue(other.floatValue), stringValue(other.stringValue)
{
    if (other.arrayValue.count > 0 && other.arrayValue.items != nullptr)
    {
        SetArray(other.arrayValue.count);
        // The loop runs to this object's own count, which SetArray leaves at 0 when the allocation
        // fails, so nothing is written through a null pointer.
        for (SInt32 i = 0; i < arrayValue.count; ++i)
            arrayValue.items[i] = other.arrayValue.items[i];
    }
}

ScriptMessageValue::ScriptMessageValue(ScriptMessageValue&& other) noexcept
    : type(other.type), intValue(other.intValue), floatValue(other.floatValue),
      stringValue(std::move(other.stringValue))
{
    arrayValue.count = other.arrayValue.count;
    arrayValue.items = other.arrayValue.items;
    // Emptying the source leaves the elements with one owner, whose destructor will destroy and
    // free them.
    other.arrayValue.count = 0;
    other.arrayValue.items = nullptr;
}

ScriptMessageValue& ScriptMessageValue::operator=(ScriptMessageValue other) noexcept
{
    std::swap(type, other.type);
    std::swap(intValue, other.intValue);
    std::swap(floatValue, other.floatValue);
    std::swap(stringValue, other.stringValue);
    std::swap(arrayValue.count, other.arrayValue.count);
    std::swap(arrayValue.items, other.arrayValue.items);
    return *this;
}

ScriptMessageValue::~ScriptMessageValue()
{
    SetArray(0);
}

// Replaces the array with count default-made elements and drops the old ones; a count of 0 or less
// just releases, which is how the destructor uses it. Nested arrays are released through the
// element destructors.
void ScriptMessageValue::SetArray(SInt32 count)
{
    if (arrayValue.items != nullptr)
    {
        for (SInt32 i = arrayValue.count; i-- > 0;)
            arrayValue.items[i].~ScriptMessageValue();
        FreeWithLabel(arrayValue.items, kQueueLabel);
    }
    arrayValue.items = nullptr;
    arrayValue.count = 0;
    if (count <= 0)
        return;
    void* memory =
        AllocateWithLabel(sizeof(ScriptMessageValue) * (size_t)count, alignof(ScriptMessageValue), kQueueLabel);
    if (memory == nullptr)
        return;
    arrayValue.items = static_cast<ScriptMessageValue*>(memory);
    // The memory is raw, so each element has to be constructed in place before it can be assigned
    // to or destroyed. The count is set afterwards.
    for (SInt32 i = 0; i < count; ++i)
        new (&arrayValue.items[i]) ScriptMessageValue();
    arrayValue.count = count;
}

void SetScriptMessageServices(const ScriptMessageServices& services)
{
    s_Services = services;
}

const ScriptMessageServices& GetScriptMessageServices()
{
    return s_Services;
}

ScriptMessageQueue& ScriptMessageQueue::Get()
{
    // A function-local static is created once even when threads race.
    static ScriptMessageQueue* queue =
        RequireAllocation(NewWithLabel<ScriptMessageQueue>(kQueueLabel), "the script message queue");
    return *queue;
}

ScriptMessageQueue::ScriptMessageQueue() : m_Messages(kQueueLabel) {}

void ScriptMessageQueue::Append(ScriptMessage&& message)
{
    ScopedMutexLock lock(m_Lock);
    m_Messages.emplace_back(std::move(message));
}

// Delivered messages stay in the array as emptied entries until Deliver finishes, so a handler
// that asks during delivery has them counted too.
size_t ScriptMessageQueue::GetPendingCount()
{
    ScopedMutexLock lock(m_Lock);
    return m_Messages.size();
}

void ScriptMessageQueue::Deliver()
{
    // The lock is held for the whole delivery, handlers included. Another thread that appends
    // meanwhile waits, and its message goes out with the next delivery.
    ScopedMutexLock lock(m_Lock);
    // The size is read again after every message: a handler on this thread
    // may append (the lock is recursive), and the array may move while it
    // does, so each message is taken out of the array before delivery.
    for (size_t i = 0; i < m_Messages.size(); ++i)
    {
        ScriptMessage message = std::move(m_Messages[i]);
        const char* objectName = message.objectName.c_str();
        // Without an installed lookup, each message is reported as not found and dropped.
        GameObject* target =
            s_Services.findGameObjectByPath != nullptr ? s_Services.findGameObjectByPath(objectName) : nullptr;
        if (target == nullptr)
        {
            PrintToConsole("SendMessage: object %s not found!\n", objectName);
            continue;
        }
        ScriptingObjectPtr argument = ConvertMessageValue(message.value);
        bool received = s_Services.sendScriptMessage != nullptr &&
                        s_Services.sendScriptMessage(target, message.methodName.c_str(), argument);
        // The message is dropped after this line as well; nothing is put back for a later try.
        if (!received)
            PrintToConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName,
                           message.methodName.c_str());
    }
    // The loop above ended at the current size and the lock is still held, so no undelivered
    // message is removed here.
    while (!m_Messages.empty())
        m_Messages.pop_back();
}

void QueueScriptMessage(const char* objectName, const char* methodName, const char* text)
{
    ScriptMessage message;
    message.objectName = ScriptMessageString(objectName);
    message.methodName = ScriptMessageString(methodName);
    message.value.type = kScriptMessageValueString;
    // For a string value the conversion reads stringValue alone; the two numbers are just fillers.
    message.value.intValue = -1;
    message.value.floatValue = -1.0f;
    message.value.stringValue = ScriptMessageString(text);
    ScriptMessageQueue::Get().Append(std::move(message));
}

void DeliverQueuedScriptMessages()
{
    ScriptMessageQueue::Get().Deliver();
}

ScriptingObjectPtr ConvertMessageValue(const ScriptMessageValue& value)
{
    // The guard's destructor lowers the depth on every return path, including the early ones, so
    // one failed conversion does not use up depth for the next.
    struct DepthGuard
    {
        DepthGuard() { ++s_ConvertDepth; }
        ~DepthGuard() { --s_ConvertDepth; }
    } guard;
    // The outermost value counts as depth 1, so ten nested levels are converted and a value on the
    // eleventh becomes null. This bounds the recursion for deeply nested arrays.
    if (s_ConvertDepth > kMaxConvertDepth)
        return nullptr;
    switch (value.type)
    {
    case kScriptMessageValueInt:
        return s_Services.boxInt ? s_Services.boxInt(value.intValue) : nullptr;
    case kScriptMessageValueFloat:
        return s_Services.boxFloat ? s_Services.boxFloat(value.floatValue) : nullptr;
    case kScriptMessageValueString:
        return s_Services.newString ? s_Services.newString(value.stringValue.c_str(), value.stringValue.length)
                                    : nullptr;
    case kScriptMessageValueArray:
    {
        if (s_Services.newObjectArray == nullptr)
            return nullptr;
        // A missing element block counts as an empty array, so the script still receives an array
        // object and not null.
        const SInt32 count = value.arrayValue.items != nullptr ? value.arrayValue.count : 0;
        ScriptingObjectPtr array = s_Services.newObjectArray(count);
        if (array == nullptr)
            return nullptr;
        for (SInt32 i = 0; i < count; ++i)
        {
            // An element that cannot be converted is stored as null at its own index, so the later
            // elements keep their positions.
            ScriptingObjectPtr element = ConvertMessageValue(value.arrayValue.items[i]);
            if (s_Services.setArrayElement)
                s_Services.setArrayElement(array, i, element);
        }
        return array;
    }
    default:
        return nullptr;
    }
}
