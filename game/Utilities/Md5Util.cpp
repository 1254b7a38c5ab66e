/*
 * Turns text, byte arrays and file contents into the hexadecimal spelling of their MD5 digest. The
 * routes all end in the same two steps: the shared digest object hashes a byte array, then a small
 * formatter spells the result with the digit alphabet handed to it. Text passes through an
 * encoding first and comes out in lower case, while files and holders take the byte array route
 * and come out in upper case.
 */
#include "game/Utilities/Md5Util.h"

#include <string>

#include "game/Core/ByteArrayHolder.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace md5_util
{
// One digest object for every call (the class-wide cache), held by a
// handle so the collector keeps it.
System::Security::Cryptography::MD5* Digest()
{
    // Create runs on the first call only. What stays in the static is the handle, and the object
    // is looked up through it on every call.
    static const uint32_t handle = ro2ded::GCHandleNew(System::Security::Cryptography::MD5::Create());
    return static_cast<System::Security::Cryptography::MD5*>(ro2ded::GCHandleGetTarget(handle));
}

System::String* Hex(System::ArrayOf<uint8_t>* digest, const char* digits)
{
    std::string out;
    out.reserve(static_cast<size_t>(digest->get_Length()) * 2);
    for (int32_t i = 0; i < digest->get_Length(); ++i)
    {
        // High half first: the byte 0x3F takes digits[3] and then digits[15], giving "3f" or "3F"
        // by the alphabet passed in.
        uint8_t b = digest->Data()[i];
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return System::String::New(out);
}
} // namespace md5_util

System::String* Md5Util::HashText(System::String* text)
{
    return HashTextWithEncoding(System::Text::Encoding::get_UTF8(), text);
}

System::String* Md5Util::HashTextWithEncoding(System::Text::Encoding* encoding, System::String* text)
{
    if (encoding == nullptr)
        ro2ded::RaiseNullReferenceException();
    return md5_util::Hex(md5_util::Digest()->ComputeHash(encoding->GetBytes(text)), "0123456789abcdef");
}

System::String* Md5Util::HashBytes(System::ArrayOf<uint8_t>* bytes)
{
    return md5_util::Hex(md5_util::Digest()->ComputeHash(bytes), "0123456789ABCDEF");
}

System::String* Md5Util::HashFile(System::String* path)
{
    System::ArrayOf<uint8_t>* bytes = nullptr;
    try
    {
        // Only the read is guarded, so an exception raised while hashing still reaches the caller.
        bytes = System::IO::File::ReadAllBytes(path);
    }
    catch (const ro2ded::ManagedException& e)
    {
        System::Exception* exception = e.GetException();
        GameLog::LogError(exception->m_message);
        return System::String::New("");
    }
    return HashBytes(bytes);
}

System::String* Md5Util::HashBlob(ByteArrayHolder* blob)
{
    return HashBytes(ro2ded::NullCheck(blob)->bytes);
}

void Md5Util::DefineClass(ro2ded::ClassBuilder<Md5Util>& c)
{
    c.Name("Assembly-CSharp.dll", "", "Md5Util")
        .Method("HashText", &Md5Util::HashText)
        .Method("HashTextWithEncoding", &Md5Util::HashTextWithEncoding)
        .Method("HashBytes", &Md5Util::HashBytes)
        .Method("HashFile", &Md5Util::HashFile)
        .Method("HashBlob", &Md5Util::HashBlob);
}
