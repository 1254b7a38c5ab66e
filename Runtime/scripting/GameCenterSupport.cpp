#include "Runtime/scripting/GameCenterSupport.h"

void AddOptionalStringArgument(ScriptingArguments& invocation, const char* text)
{
    if (text != nullptr)
        invocation.AddString(text);
    else
        invocation.AddManagedString(nullptr);
}

void GameCenterCallbackRecordQueue::push_back(const GameCenterCallbackRecord& record)
{
    if (m_Records == nullptr)
        m_Records = ro2ded::GcNewUncollectable<ro2ded::gc_deque<GameCenterCallbackRecord>>();
    m_Records->push_back(record);
}

void GameCenterCallbackRecordQueue::clear()
{
    if (m_Records != nullptr)
        m_Records->clear();
}

// Constructed at program load in this order and destroyed at exit in the
// reverse one: the mutex first, then the queue with whatever it still holds.
ro2ded::Domain* GameCenterScriptingDomain = nullptr;
GameCenterCallbackRecordQueue GameCenterCallbackQueue;
Mutex GameCenterCallbackQueueMutex;
