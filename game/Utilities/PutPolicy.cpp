/*
 * Turns an upload policy into JSON text and that text into a signed token. Token checks which
 * members are set together, stamps the deadline, has ToJson write the members and passes the
 * resulting bytes to the signer. ToJson takes the members as they stand, so a direct call shows
 * the deadline last stored, which is 0 on a new policy. JsonMembers gathers the text piece by
 * piece for ToJson.
 */
#include "game/Utilities/PutPolicy.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <ctime>
#include <string>

#include "game/Utilities/UploadSigner.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace put_policy
{
// Builds the inside of a JSON object, without its braces. Every member is appended with a comma
// after it, so whoever closes the object must first remove the last one. Keys are written as
// given, without escaping, so they must be plain literals.
struct JsonMembers
{
    std::string text;

    // Values are escaped: a quote in a text must not add members to a
    // policy that is then signed.
    void Text(const char* key, System::String* value)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        std::string utf8 = value->ToUtf8();
        writer.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
        text += std::string("\"") + key + "\":" + buffer.GetString() + ",";
    }
    // Leaves the key out altogether for a null or empty text. Text calls a method on its value, so
    // null has to be stopped here.
    void TextUnlessEmpty(const char* key, System::String* value)
    {
        if (!System::String::IsNullOrEmpty(value))
            Text(key, value);
    }
    // Zero is written too: detectMime 0 gives "detectMime":0 and a comma. The 64-bit parameter
    // holds the unsigned deadline without a change of sign, so 4000000000 stays positive.
    void Number(const char* key, int64_t value)
    {
        text += std::string("\"") + key + "\":" + std::to_string(value) + ",";
    }
};
} // namespace put_policy

// The second argument is a lifetime in seconds, not a point in time; Token derives the deadline
// from it.
PutPolicy::PutPolicy(System::String* scope_, uint32_t expires_) : expires(expires_), scope(scope_) {}

System::String* PutPolicy::ToJson()
{
    put_policy::JsonMembers members;
    members.TextUnlessEmpty("scope", scope);
    members.TextUnlessEmpty("callbackUrl", callbackUrl);
    members.TextUnlessEmpty("callbackBody", callbackBody);
    members.TextUnlessEmpty("returnUrl", returnUrl);
    members.TextUnlessEmpty("returnBody", returnBody);
    members.TextUnlessEmpty("endUser", endUser);
    members.Number("deadline", deadline);
    members.TextUnlessEmpty("mimeLimit", mimeLimit);
    members.Number("detectMime", detectMime);
    members.Number("insertOnly", insertOnly);
    members.TextUnlessEmpty("saveKey", saveKey);
    members.Number("fsizeLimit", fsizeLimit);
    members.TextUnlessEmpty("persistentOps", persistentOps);
    members.TextUnlessEmpty("persistentNotifyUrl", persistentNotifyUrl);
    members.TextUnlessEmpty("persistentPipeline", persistentPipeline);
    // Removes the comma after the last member. The text cannot be empty here, which pop_back
    // requires, because the Number calls write their members whatever their values.
    members.text.pop_back();
    return System::String::New("{" + members.text + "}");
}

// The checks come before the deadline is written, so a policy that is refused keeps its old one.
System::String* PutPolicy::Token(UploadSigner* signer)
{
    // Comparing the two emptiness results refuses exactly the half-set pairs. With persistentOps
    // set and persistentNotifyUrl null it compares true with false and raises; both set or both
    // empty pass.
    if (System::String::IsNullOrEmpty(persistentNotifyUrl) != System::String::IsNullOrEmpty(persistentOps))
        ro2ded::RaiseArgumentException("persistentOps and persistentNotifyUrl must be set together.");
    if (System::String::IsNullOrEmpty(callbackUrl) != System::String::IsNullOrEmpty(callbackBody))
        ro2ded::RaiseArgumentException("callbackUrl and callbackBody must be set together.");
    // The pair check above has already tied callbackBody to callbackUrl, so testing the URL is
    // enough to rule out the whole callback pair.
    if (!System::String::IsNullOrEmpty(returnUrl) && !System::String::IsNullOrEmpty(callbackUrl))
        ro2ded::RaiseArgumentException("returnUrl and callbackUrl cannot both be set.");
    if (signer == nullptr)
        signer = ro2ded::New<UploadSigner>();
    // Replaces any deadline a script has set. With expires 3600 at Unix time 1700000000 it becomes
    // 1700003600. The sum is an unsigned 32-bit number and has to stay within 4294967295. It must
    // be stored before ToJson runs, or the signed text would carry the previous deadline.
    deadline = expires + static_cast<uint32_t>(std::time(nullptr));
    return signer->SignWithData(UploadConfig::TextBytes(ToJson()));
}

// The strings are the names under which members are registered, so renaming a C++ member must
// leave them alone. The one-argument constructor is registered separately because a C++ default
// argument is not part of the signature.
void PutPolicy::DefineClass(ro2ded::ClassBuilder<PutPolicy>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PutPolicy")
        .Constructor<System::String*>()
        .Constructor<System::String*, uint32_t>()
        .Field("callbackBody", &PutPolicy::callbackBody)
        .Field("callbackUrl", &PutPolicy::callbackUrl)
        .Field("deadline", &PutPolicy::deadline)
        .Field("insertOnly", &PutPolicy::insertOnly)
        .Field("endUser", &PutPolicy::endUser)
        .Field("expires", &PutPolicy::expires)
        .Field("fsizeLimit", &PutPolicy::fsizeLimit)
        .Field("detectMime", &PutPolicy::detectMime)
        .Field("saveKey", &PutPolicy::saveKey)
        .Field("persistentOps", &PutPolicy::persistentOps)
        .Field("persistentNotifyUrl", &PutPolicy::persistentNotifyUrl)
        .Field("persistentPipeline", &PutPolicy::persistentPipeline)
        .Field("returnBody", &PutPolicy::returnBody)
        .Field("returnUrl", &PutPolicy::returnUrl)
        .Field("mimeLimit", &PutPolicy::mimeLimit)
        .Field("scope", &PutPolicy::scope)
        .Method("get_callbackBody", &PutPolicy::get_callbackBody)
        .Method("set_callbackBody", &PutPolicy::set_callbackBody)
        .Method("get_callbackUrl", &PutPolicy::get_callbackUrl)
        .Method("set_callbackUrl", &PutPolicy::set_callbackUrl)
        .Method("get_deadline", &PutPolicy::get_deadline)
        .Method("set_deadline", &PutPolicy::set_deadline)
        .Method("get_insertOnly", &PutPolicy::get_insertOnly)
        .Method("set_insertOnly", &PutPolicy::set_insertOnly)
        .Method("get_endUser", &PutPolicy::get_endUser)
        .Method("set_endUser", &PutPolicy::set_endUser)
        .Method("get_expires", &PutPolicy::get_expires)
        .Method("set_expires", &PutPolicy::set_expires)
        .Method("get_fsizeLimit", &PutPolicy::get_fsizeLimit)
        .Method("set_fsizeLimit", &PutPolicy::set_fsizeLimit)
        .Method("get_detectMime", &PutPolicy::get_detectMime)
        .Method("set_detectMime", &PutPolicy::set_detectMime)
        .Method("get_saveKey", &PutPolicy::get_saveKey)
        .Method("set_saveKey", &PutPolicy::set_saveKey)
        .Method("get_persistentOps", &PutPolicy::get_persistentOps)
        .Method("set_persistentOps", &PutPolicy::set_persistentOps)
        .Method("get_persistentNotifyUrl", &PutPolicy::get_persistentNotifyUrl)
        .Method("set_persistentNotifyUrl", &PutPolicy::set_persistentNotifyUrl)
        .Method("get_persistentPipeline", &PutPolicy::get_persistentPipeline)
        .Method("set_persistentPipeline", &PutPolicy::set_persistentPipeline)
        .Method("get_returnBody", &PutPolicy::get_returnBody)
        .Method("set_returnBody", &PutPolicy::set_returnBody)
        .Method("get_returnUrl", &PutPolicy::get_returnUrl)
        .Method("set_returnUrl", &PutPolicy::set_returnUrl)
        .Method("get_mimeLimit", &PutPolicy::get_mimeLimit)
        .Method("set_mimeLimit", &PutPolicy::set_mimeLimit)
        .Method("get_scope", &PutPolicy::get_scope)
        .Method("set_scope", &PutPolicy::set_scope)
        .Method("ToJson", &PutPolicy::ToJson)
        .Method("Token", &PutPolicy::Token);
}
