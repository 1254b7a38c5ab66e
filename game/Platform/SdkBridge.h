#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// The channel login SDK as the scripts reach it: each forwarding operation
// calls its entry point and nothing else; the SDK's results come back as
// events on "_SdkMessageHandler". The remaining operations answer fixed
// values on this build.
struct SdkBridge : System::Object
{
    static void Init();
    static void Login();
    // 0 once the request is passed on.
    static int32_t Logout();
    static void BindAccount();
    static void UserCenter();
    static void SubmitRoleData(System::String* json);
    static void FeedBack(System::String* json);
    static System::String* GetChannelName();
    static System::String* GetPlatformChannelName();
    static System::String* GetSubChannel();
    static System::String* GetDisplayName();

    static bool StubQuery1();
    static bool StubQuery2();
    static void StubAction();
    static System::String* StubEmptyText();
    static int32_t StubOne() { return 1; }
    static int32_t StubZero1() { return 0; }
    static int32_t StubZero2() { return 0; }
    static bool StubCheckTextNumber(System::String*, int32_t) { return true; }
    static bool StubCheckText(System::String*) { return false; }
    static void StubVoid1() {}
    static void StubVoid2() {}
    static void StubVoid3() {}
    static void StubVoid4() {}
    static void StubVoid5() {}
    static void StubVoid6() {}
    static void StubText1(System::String*) {}
    static void StubText2(System::String*) {}
    static void StubText3(System::String*) {}
    static void StubText4(System::String*) {}
    static void StubTexts(System::String*, System::String*) {}
    static void StubOneOrTwoTexts(System::String*, System::String*) {}
    static void StubOneOrTwoTextsWithOne(System::String* first) { StubOneOrTwoTexts(first, nullptr); }

    // The game framework's setup step calls it; nothing to prepare here.
    static void Prepare() {}

    static void DefineClass(ro2ded::ClassBuilder<SdkBridge>& c);
};
