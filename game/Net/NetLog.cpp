/*
 * Filters log lines by NetClient::logLevel and passes the rest to GameLog, each severity to a
 * different call there. The level is read anew on each call, so a change takes effect with the
 * next line.
 */
#include "game/Net/NetLog.h"

#include "game/Net/NetClient.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

bool NetLog::InfoOn()
{
    return NetClient::logLevel >= 1;
}

bool NetLog::VerboseOn()
{
    return NetClient::logLevel >= 2;
}

void NetLog::Error(System::String* text)
{
    // At the default level 0 errors and notices pass; a negative level silences them too.
    if (NetClient::logLevel >= 0)
        GameLog::LogError(text);
}

void NetLog::Notice(System::String* text)
{
    if (NetClient::logLevel >= 0)
        GameLog::LogPrefixed(text);
}

void NetLog::Info(System::String* text)
{
    if (InfoOn())
        GameLog::Log(text);
}

void NetLog::Verbose(System::String* text)
{
    // Verbose lines come out through the warning call, so a warning in the log need not mean
    // trouble.
    if (VerboseOn())
        GameLog::LogWarning(text);
}

void NetLog::Error(const char* text)
{
    if (NetClient::logLevel >= 0)
        GameLog::LogError(System::String::New(text));
}

void NetLog::Notice(const char* text)
{
    if (NetClient::logLevel >= 0)
        GameLog::LogPrefixed(System::String::New(text));
}

void NetLog::Info(const char* text)
{
    if (InfoOn())
        GameLog::Log(System::String::New(text));
}

void NetLog::Verbose(const char* text)
{
    if (VerboseOn())
        GameLog::LogWarning(System::String::New(text));
}

void NetLog::DefineClass(ro2ded::ClassBuilder<NetLog>& c)
{
    // The casts pick the System::String overloads, since the bare name would be ambiguous with the
    // const char* ones.
    c.Name("Assembly-CSharp.dll", "", "NetLog")
        .Method("Error", static_cast<void (*)(System::String*)>(&NetLog::Error))
        .Method("Notice", static_cast<void (*)(System::String*)>(&NetLog::Notice))
        .Method("Info", static_cast<void (*)(System::String*)>(&NetLog::Info))
        .Method("Verbose", static_cast<void (*)(System::String*)>(&NetLog::Verbose));
}
