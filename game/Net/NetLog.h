#pragma once

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// The network client's log lines, gated by NetClient::logLevel: errors and
// notices always, info from level 1, verbose from level 2.
struct NetLog : System::Object
{
    static void Error(System::String* text);
    static void Notice(System::String* text);
    static void Info(System::String* text);
    static void Verbose(System::String* text);

    // The same from UTF-8; the text is only made when the level writes it.
    static void Error(const char* text);
    static void Notice(const char* text);
    static void Info(const char* text);
    static void Verbose(const char* text);
    static bool InfoOn();
    static bool VerboseOn();

    static void DefineClass(ro2ded::ClassBuilder<NetLog>& c);
};
