#pragma once

#include <cstddef>

#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/core/threads/Mutex.h"
#include "platform/ro2ded/GcAllocator.h"

// What the Game Center bridge keeps process-wide: the managed domain its
// callbacks run in and the queue of managed callbacks waiting for delivery on
// the main thread.

namespace ro2ded
{
struct Domain;
}

// Appends one string argument: a new managed string from the UTF-8 text, or
// a null string when text is null. The bridge's callbacks take a result code
// and then such a text.
void AddOptionalStringArgument(ScriptingArguments& invocation, const char* text);

// One pending managed callback.
struct GameCenterCallbackRecord
{
    // A static text naming the managed method ("AuthenticateCallbackWrapper").
    const char* methodName = nullptr;
    // Whether the method takes a callback object as its first argument; the
    // strong handle keeps that object (empty when none was given).
    bool hasCallback = false;
    ScriptingGCHandle callback;
    // Copied argument by argument, so value arguments point into the copy.
    ScriptingArguments arguments;
};

// First-in-first-out queue of records. Records hold managed references, so
// their storage is memory the collector scans; it is made on the first push
// (the queue exists from program load, before the collector runs).
// Destroying the queue discards the records still in it without calling
// anything.
class GameCenterCallbackRecordQueue
{
public:
    GameCenterCallbackRecordQueue() : m_Records(nullptr) {}
    ~GameCenterCallbackRecordQueue() { ro2ded::GcDelete(m_Records); }
    GameCenterCallbackRecordQueue(const GameCenterCallbackRecordQueue&) = delete;
    GameCenterCallbackRecordQueue& operator=(const GameCenterCallbackRecordQueue&) = delete;

    void push_back(const GameCenterCallbackRecord& record);
    bool empty() const { return m_Records == nullptr || m_Records->empty(); }
    size_t size() const { return m_Records != nullptr ? m_Records->size() : 0; }
    // Only when not empty.
    GameCenterCallbackRecord& front() { return m_Records->front(); }
    void pop_front() { m_Records->pop_front(); }
    void clear();

private:
    ro2ded::gc_deque<GameCenterCallbackRecord>* m_Records;
};

// The managed domain the bridge attaches its calling threads to; null until
// the bridge first creates its singleton.
extern ro2ded::Domain* GameCenterScriptingDomain;
extern GameCenterCallbackRecordQueue GameCenterCallbackQueue;
// Recursive: the bridge holds it while it invokes a delivered callback, and
// that callback may queue another.
extern Mutex GameCenterCallbackQueueMutex;
