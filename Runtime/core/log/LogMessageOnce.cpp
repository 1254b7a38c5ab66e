#include "Runtime/core/log/LogMessageOnce.h"

#include <cstring>
#include <set>

#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/LabelAllocator.h"

namespace
{
typedef std::set<LogMessageOnceKey, std::less<LogMessageOnceKey>, LabelAllocator<LogMessageOnceKey, kMemUtility>>
    LogMessageOnceSet;

// Built on first use so that a unit logging from its static constructor finds
// the holder (empty, so the message is logged unfiltered).
StaticObjectHolder<LogMessageOnceSet>& GetLogMessageOnceHolder()
{
    static StaticObjectHolder<LogMessageOnceSet> holder(kMemUtility, "LogMessages", nullptr, kStaticObjectCreateAtInit,
                                                        0);
    return holder;
}

[[maybe_unused]] StaticObjectHolder<LogMessageOnceSet>& gLogMessageOnceHolder = GetLogMessageOnceHolder();
} // namespace

bool operator<(const LogMessageOnceKey& a, const LogMessageOnceKey& b)
{
    if (a.instanceID != b.instanceID)
        return a.instanceID < b.instanceID;
    if (a.mode != b.mode)
        return a.mode < b.mode;
    size_t common = a.text.size() < b.text.size() ? a.text.size() : b.text.size();
    int bytes = common != 0 ? memcmp(a.text.data(), b.text.data(), common) : 0;
    if (bytes != 0)
        return bytes < 0;
    return a.text.size() < b.text.size();
}

void LogMessageOnce(const char* text, int mode, int instanceID)
{
    LogMessageOnceUnderKey(text, text, mode, instanceID);
}

void LogMessageOnceUnderKey(const char* key, const char* text, int mode, int instanceID, const char* file, int line)
{
    if (key == nullptr)
        key = "";
    if (text == nullptr)
        text = "";
    if (LogMessageOnceSet* remembered = GetLogMessageOnceHolder().Get())
    {
        // Repeats are the common case: look up with the borrowed key, copy it
        // only for a new one.
        LogMessageOnceKey probe{core::string::create_from_external(key, strlen(key)), mode, instanceID};
        if (remembered->find(probe) != remembered->end())
            return;
        remembered->insert(LogMessageOnceKey{core::string(key), mode, instanceID});
    }
    LogMessage(text, 0, file != nullptr ? file : "", line, mode, instanceID, 0, nullptr);
}

void ClearLogMessageOnceSet()
{
    if (LogMessageOnceSet* remembered = GetLogMessageOnceHolder().Get())
        remembered->clear();
}
