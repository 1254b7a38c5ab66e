#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "managed/engine/Object.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

// The engine log's native end is not linked into these tests, and an
// internal call keeps the first body it resolves: every suite of the binary
// records the managed log through this one stand-in, as "type:message".
inline std::vector<std::string>& EngineLogLines()
{
    static std::vector<std::string> lines;
    return lines;
}
inline void RecordEngineLog(int32_t logType, System::String* message, DazazEngine::Object*)
{
    EngineLogLines().push_back(std::to_string(logType) + ":" + (message != nullptr ? message->ToUtf8() : ""));
}

// Logged exceptions go the same one way: each suite points the sink at its
// own journal (none drops them).
inline std::function<void(System::Exception*)>& EngineExceptionSink()
{
    static std::function<void(System::Exception*)> sink;
    return sink;
}
inline void RecordEngineException(System::Exception* exception, DazazEngine::Object*)
{
    if (EngineExceptionSink())
        EngineExceptionSink()(exception);
}
