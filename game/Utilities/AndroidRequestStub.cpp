/*
 * Answers three script-callable request methods with a fixed error text and starts no request. The
 * public methods pass their arguments unchanged to one shared helper, so their answers cannot
 * drift apart, and no state is kept between calls.
 */
#include "game/Utilities/AndroidRequestStub.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace android_request_stub
{
// Null is tested first, so the length is not read through a null pointer. A string of blanks
// counts as filled.
bool Empty(System::String* text)
{
    return text == nullptr || text->get_Length() == 0;
}

System::String* Answer(System::String* objectName, System::String* methodName, System::String* request)
{
    // One empty argument is enough: "Obj", "" and "x" give kMissingArgument, while three filled
    // strings give kUnsupported.
    bool missing = Empty(objectName) || Empty(methodName) || Empty(request);
    return System::String::New(missing ? AndroidRequestStub::kMissingArgument : AndroidRequestStub::kUnsupported);
}
} // namespace android_request_stub

System::String* AndroidRequestStub::RequestFirst(System::String* objectName, System::String* methodName,
                                                 System::String* request)
{
    return android_request_stub::Answer(objectName, methodName, request);
}

System::String* AndroidRequestStub::RequestSecond(System::String* objectName, System::String* methodName,
                                                  System::String* request)
{
    return android_request_stub::Answer(objectName, methodName, request);
}

System::String* AndroidRequestStub::RequestThird(System::String* objectName, System::String* methodName,
                                                 System::String* request)
{
    return android_request_stub::Answer(objectName, methodName, request);
}

void AndroidRequestStub::DefineClass(ro2ded::ClassBuilder<AndroidRequestStub>& c)
{
    c.Name("Assembly-CSharp.dll", "", "AndroidRequestStub")
        .Method("RequestFirst", &AndroidRequestStub::RequestFirst)
        .Method("RequestSecond", &AndroidRequestStub::RequestSecond)
        .Method("RequestThird", &AndroidRequestStub::RequestThird);
}

void NativeCallbackAttribute::DefineClass(ro2ded::ClassBuilder<NativeCallbackAttribute>& c)
{
    // The registered constructor takes the delegate type, matching the explicit C++ constructor
    // that fills delegateType; the default constructor is not registered here.
    c.Name("Assembly-CSharp.dll", "", "NativeCallbackAttribute")
        .Parent<System::Attribute>()
        .Constructor<System::Type*>()
        .Field("delegateType", &NativeCallbackAttribute::delegateType);
}
