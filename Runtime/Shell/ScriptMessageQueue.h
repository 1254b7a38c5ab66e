#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/core/threads/Mutex.h"

class GameObject;

// A length-counted text; data is a heap copy with a terminating zero, or
// null when the length is 0. Copies are deep.
struct ScriptMessageString
{
    SInt32 length = 0;
    char* data = nullptr;

    ScriptMessageString() = default;
    // A null text counts as empty.
    explicit ScriptMessageString(const char* text);
    ScriptMessageString(const ScriptMessageString& other);
    ScriptMessageString(ScriptMessageString&& other) noexcept;
    ScriptMessageString& operator=(ScriptMessageString other) noexcept;
    ~ScriptMessageString();

    const char* c_str() const { return data != nullptr ? data : ""; }
};

enum ScriptMessageValueType
{
    kScriptMessageValueInt = 2,
    kScriptMessageValueFloat = 3,
    kScriptMessageValueString = 4,
    kScriptMessageValueArray = 5
};

// The argument of a queued message; a type other than 2-5 means none.
// Arrays are deep-copied and destroyed recursively.
struct ScriptMessageValue
{
    SInt32 type = 0;
    SInt32 intValue = -1;
    float floatValue = -1.0f;
    ScriptMessageString stringValue;
    struct
    {
        SInt32 count = 0;
        ScriptMessageValue* items = nullptr;
    } arrayValue;

    ScriptMessageValue() = default;
    ScriptMessageValue(const ScriptMessageValue& other);
    ScriptMessageValue(ScriptMessageValue&& other) noexcept;
    ScriptMessageValue& operator=(ScriptMessageValue other) noexcept;
    ~ScriptMessageValue();

    // Makes this an array of count values of no type.
    void SetArray(SInt32 count);
};

struct ScriptMessage
{
    ScriptMessageString objectName;
    ScriptMessageString methodName;
    ScriptMessageValue value;
};

// What delivery needs of the scene and scripting layers, installed by them.
// A missing entry makes its step find nothing (lookups), do nothing (sends,
// broadcasts) or give null (conversions).
struct ScriptMessageServices
{
    // The first active object matching a name or "/"-separated path among the
    // scene roots; a leading "/" means an absolute path.
    GameObject* (*findGameObjectByPath)(const char* path) = nullptr;
    // Sends method with argument to the object's scripts; true when at least
    // one script had the method.
    bool (*sendScriptMessage)(GameObject* target, const char* method, ScriptingObjectPtr argument) = nullptr;
    // Managed values: a boxed 32-bit integer, a boxed float, a string from
    // UTF-8 bytes, an object array and its element store.
    ScriptingObjectPtr (*boxInt)(SInt32 value) = nullptr;
    ScriptingObjectPtr (*boxFloat)(float value) = nullptr;
    ScriptingObjectPtr (*newString)(const char* utf8, SInt32 length) = nullptr;
    ScriptingObjectPtr (*newObjectArray)(SInt32 count) = nullptr;
    void (*setArrayElement)(ScriptingObjectPtr array, SInt32 index, ScriptingObjectPtr element) = nullptr;
    // Sends "OnApplicationPause" with paused to every active game object.
    void (*sendApplicationPauseToAll)(bool paused) = nullptr;
    // Passes the display list to scripts.
    void (*notifyDisplayListChanged)() = nullptr;
    // Completes the pending camera-authorization operation.
    void (*completeCameraAuthorization)() = nullptr;
};

void SetScriptMessageServices(const ScriptMessageServices& services);
const ScriptMessageServices& GetScriptMessageServices();

// The process's queue of messages for scripts: filled from any thread,
// delivered once per frame on the main thread.
class ScriptMessageQueue
{
public:
    // Created on first use (once, even when threads race), never destroyed.
    static ScriptMessageQueue& Get();

    ScriptMessageQueue();

    void Append(ScriptMessage&& message);
    // Delivers every message in arrival order, holding the lock for the whole
    // pass: other threads' messages wait for the next pass, messages queued
    // by a handler on this thread are delivered in this one.
    void Deliver();
    size_t GetPendingCount();

private:
    Mutex m_Lock;
    dynamic_array<ScriptMessage> m_Messages;
};

// Queues a message for the named object's scripts; the argument is text.
// Null names count as empty. Any thread.
void QueueScriptMessage(const char* objectName, const char* methodName, const char* text);
// Delivers the queued messages. Main thread, once per frame.
void DeliverQueuedScriptMessages();
// The managed argument for a message value; null beyond 10 levels of
// nesting (the outermost value is level 1).
ScriptingObjectPtr ConvertMessageValue(const ScriptMessageValue& value);
