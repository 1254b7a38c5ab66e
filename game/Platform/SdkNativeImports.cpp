#include "game/Platform/SdkNativeImports.h"

#include <cstdlib>
#include <cstring>

#include "Libraries/Plugins/iOS/SdkEntryPoints.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace sdk_native_imports
{
// A text argument's heap copy, freed when the call is over; null stays null.
struct HeapText
{
    char* text = nullptr;
    explicit HeapText(System::String* value)
    {
        if (value == nullptr)
            return;
        const std::string utf8 = value->ToUtf8();
        text = static_cast<char*>(malloc(utf8.size() + 1));
        if (text != nullptr)
            memcpy(text, utf8.c_str(), utf8.size() + 1);
    }
    ~HeapText() { free(text); }
    HeapText(const HeapText&) = delete;
    HeapText& operator=(const HeapText&) = delete;
};

System::String* Take(char* text)
{
    if (text == nullptr)
        return nullptr;
    System::String* value = System::String::New(text);
    free(text);
    return value;
}
} // namespace sdk_native_imports

void SdkNativeImports::__spsdk_init()
{
    ::__spsdk_init();
}

System::String* SdkNativeImports::__spsdk_getChannelName()
{
    return sdk_native_imports::Take(::__spsdk_getChannelName());
}

System::String* SdkNativeImports::__spsdk_getPlatformChannelName()
{
    return sdk_native_imports::Take(::__spsdk_getPlatformChannelName());
}

System::String* SdkNativeImports::__spsdk_getSubChannel()
{
    return sdk_native_imports::Take(::__spsdk_getSubChannel());
}

System::String* SdkNativeImports::__spsdk_getDisplayName()
{
    return sdk_native_imports::Take(::__spsdk_getDisplayName());
}

void SdkNativeImports::__spsdk_login()
{
    ::__spsdk_login();
}

void SdkNativeImports::__spsdk_logout()
{
    ::__spsdk_logout();
}

void SdkNativeImports::__spsdk_bindAccount()
{
    ::__spsdk_bindAccount();
}

void SdkNativeImports::__spsdk_userCenter()
{
    ::__spsdk_userCenter();
}

void SdkNativeImports::__spsdk_submitRoleData(System::String* json)
{
    sdk_native_imports::HeapText text(json);
    ::__spsdk_submitRoleData(text.text);
}

void SdkNativeImports::__feedBack(System::String* json)
{
    sdk_native_imports::HeapText text(json);
    ::__feedBack(text.text);
}

int32_t SdkNativeImports::__spsdk_stubQuery1()
{
    return ::__spsdk_stubQuery1();
}

int32_t SdkNativeImports::__spsdk_stubQuery2()
{
    return ::__spsdk_stubQuery2();
}

void SdkNativeImports::__spsdk_stubAction()
{
    ::__spsdk_stubAction();
}

void SdkNativeImports::__spsdk_stubTexts(System::String* first, System::String* second)
{
    sdk_native_imports::HeapText a(first);
    sdk_native_imports::HeapText b(second);
    ::__spsdk_stubTexts(a.text, b.text);
}

void SdkNativeImports::DefineClass(ro2ded::ClassBuilder<SdkNativeImports>& c)
{
    using N = SdkNativeImports;
    c.Name("Assembly-CSharp.dll", "", "SdkNativeImports")
        .Method("__spsdk_init", &N::__spsdk_init)
        .Method("__spsdk_getChannelName", &N::__spsdk_getChannelName)
        .Method("__spsdk_getPlatformChannelName", &N::__spsdk_getPlatformChannelName)
        .Method("__spsdk_getSubChannel", &N::__spsdk_getSubChannel)
        .Method("__spsdk_getDisplayName", &N::__spsdk_getDisplayName)
        .Method("__spsdk_login", &N::__spsdk_login)
        .Method("__spsdk_logout", &N::__spsdk_logout)
        .Method("__spsdk_bindAccount", &N::__spsdk_bindAccount)
        .Method("__spsdk_userCenter", &N::__spsdk_userCenter)
        .Method("__spsdk_submitRoleData", &N::__spsdk_submitRoleData)
        .Method("__feedBack", &N::__feedBack)
        .Method("__spsdk_stubQuery1", &N::__spsdk_stubQuery1)
        .Method("__spsdk_stubQuery2", &N::__spsdk_stubQuery2)
        .Method("__spsdk_stubAction", &N::__spsdk_stubAction)
        .Method("__spsdk_stubTexts", &N::__spsdk_stubTexts);
}
