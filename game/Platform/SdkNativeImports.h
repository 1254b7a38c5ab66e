#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// The managed declarations of the SDK's C entry points, each with the text
// convention of the boundary: a text argument crosses as a fresh UTF-8 copy
// freed after the call, a text result is turned into a managed string and
// its buffer freed (null stays null).
struct SdkNativeImports : System::Object
{
    static void __spsdk_init();
    static System::String* __spsdk_getChannelName();
    static System::String* __spsdk_getPlatformChannelName();
    static System::String* __spsdk_getSubChannel();
    static System::String* __spsdk_getDisplayName();
    static void __spsdk_login();
    static void __spsdk_logout();
    static void __spsdk_bindAccount();
    static void __spsdk_userCenter();
    static void __spsdk_submitRoleData(System::String* json);
    static void __feedBack(System::String* json);
    static int32_t __spsdk_stubQuery1();
    static int32_t __spsdk_stubQuery2();
    static void __spsdk_stubAction();
    static void __spsdk_stubTexts(System::String* first, System::String* second);

    static void DefineClass(ro2ded::ClassBuilder<SdkNativeImports>& c);
};
