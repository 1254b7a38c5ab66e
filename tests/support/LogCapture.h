#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogRepeatBound.h"

// Test helper: while alive, records what reaches the log callbacks and the
// console (the console hook answers false, so nothing is printed), and puts
// the stack-trace settings back afterwards. Other threads may log at any
// time (worker threads print as they start): every record and the end of
// the capture take one lock, so a line from a thread never reaches a capture
// that is being destroyed. A capture starts with the repeat bound's counts
// forgotten, so what earlier tests logged holds nothing of its lines back.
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
        {
            std::lock_guard<std::mutex> lock(s_Lock);
            s_Live.push_back(this);
            s_Current = this;
        }
        ResetLogRepeats();
        GetGlobalCallbacks().logMessage.Register(nullptr, &OnLog, this);
        SetConsoleHook(&OnConsole);
    }
    ~LogCapture()
    {
        {
            std::lock_guard<std::mutex> lock(s_Lock);
            std::erase(s_Live, this);
            if (s_Current == this)
                s_Current = nullptr;
        }
        SetConsoleHook(nullptr);
        GetGlobalCallbacks().logMessage.Unregister(&OnLog, this);
        for (int i = 0; i < kLogStackTraceTableSize; ++i)
            SetLogStackTraceType(static_cast<LogType>(i), m_SavedTypes[i]);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many messages of the log type contain text.
    int CountMessages(const std::string& text, LogType type) const
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        int count = 0;
        for (const Message& message : messages)
            if (message.type == type && message.text.find(text) != std::string::npos)
                ++count;
        return count;
    }

    // Whether a message of any log type contains text.
    bool Contains(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        for (const Message& message : messages)
            if (message.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The console text of all lines, joined.
    std::string ConsoleText() const
    {
        std::lock_guard<std::mutex> lock(s_Lock);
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
        std::lock_guard<std::mutex> lock(s_Lock);
        // The capture may have ended while the message was on its way.
        if (std::find(s_Live.begin(), s_Live.end(), userData) == s_Live.end())
            return;
        static_cast<LogCapture*>(userData)->messages.push_back(Message{text, stackTrace, type, isMainThread});
    }

    static bool OnConsole(int channel, const char* format, va_list args)
    {
        char buffer[8192];
        vsnprintf(buffer, sizeof(buffer), format, args);
        std::lock_guard<std::mutex> lock(s_Lock);
        if (LogCapture* capture = s_Current)
            capture->console.push_back(ConsoleLine{channel, buffer});
        return false;
    }

    static inline std::mutex s_Lock;
    static inline std::vector<LogCapture*> s_Live;
    static inline LogCapture* s_Current = nullptr;
    StackTraceLogType m_SavedTypes[kLogStackTraceTableSize];
};
