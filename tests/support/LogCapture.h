#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"

// Test helper: while alive, records what reaches the log callbacks and the
// console (the console hook answers false, so nothing is printed), and puts
// the stack-trace settings back afterwards.
class LogCapture
{
public:
    struct Message
    {
        std::string text;
        std::string stackTrace;
        LogType type;
        bool isMainThread;
    };
    struct ConsoleLine
    {
        int channel;
        std::string text;
    };

    LogCapture()
    {
        for (int i = 0; i < kLogStackTraceTableSize; ++i)
            m_SavedTypes[i] = GetLogStackTraceType(static_cast<LogType>(i));
        s_Current = this;
        GetGlobalCallbacks().logMessage.Register(nullptr, &OnLog, this);
        SetConsoleHook(&OnConsole);
    }
    ~LogCapture()
    {
        SetConsoleHook(nullptr);
        GetGlobalCallbacks().logMessage.Unregister(&OnLog, this);
        s_Current = nullptr;
        for (int i = 0; i < kLogStackTraceTableSize; ++i)
            SetLogStackTraceType(static_cast<LogType>(i), m_SavedTypes[i]);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many messages of the log type contain text.
    int CountMessages(const std::string& text, LogType type) const
    {
        int count = 0;
        for (const Message& message : messages)
            if (message.type == type && message.text.find(text) != std::string::npos)
                ++count;
        return count;
    }

    // The console text of all lines, joined.
    std::string ConsoleText() const
    {
        std::string all;
        for (const ConsoleLine& line : console)
            all += line.text;
        return all;
    }

    std::vector<Message> messages;
    std::vector<ConsoleLine> console;

private:
    static void OnLog(void* userData, const char* text, const char* stackTrace, LogType type, bool isMainThread)
    {
        LogCapture& capture = *static_cast<LogCapture*>(userData);
        std::lock_guard<std::mutex> lock(capture.m_Lock);
        capture.messages.push_back(Message{text, stackTrace, type, isMainThread});
    }

    static bool OnConsole(int channel, const char* format, va_list args)
    {
        char buffer[8192];
        vsnprintf(buffer, sizeof(buffer), format, args);
        if (LogCapture* capture = s_Current)
        {
            std::lock_guard<std::mutex> lock(capture->m_Lock);
            capture->console.push_back(ConsoleLine{channel, buffer});
        }
        return false;
    }

    static inline LogCapture* s_Current = nullptr;
    std::mutex m_Lock;
    StackTraceLogType m_SavedTypes[kLogStackTraceTableSize];
};
