/*
 * Turns a held byte array into a managed string on request and registers the holder's class, array
 * constructor and methods with the managed runtime.
 */
#include "game/Core/ByteArrayHolder.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

System::String* ByteArrayHolder::GetText()
{
    if (bytes == nullptr)
        return nullptr;
    // The length goes along because the array carries no terminating zero.
    return System::String::New(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length()));
}

void ByteArrayHolder::DefineClass(ro2ded::ClassBuilder<ByteArrayHolder>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ByteArrayHolder")
        .Field("bytes", &ByteArrayHolder::bytes, ro2ded::kFieldPrivate)
        .Constructor<System::ArrayOf<uint8_t>*>()
        .Method("get_Bytes", &ByteArrayHolder::get_Bytes)
        .Method("GetText", &ByteArrayHolder::GetText);
}
