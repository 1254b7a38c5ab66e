/*
 * Turns a query text into a web request and the JSON answer into records whose members scripts
 * read as text. RequestUrl escapes the query into the URL format and CreateRequest makes the WWW
 * for it. ParseFirstRecord does not wait for the answer: it hands whatever text the request gives
 * to the JSON reader specialised here, which builds one record per array element. The caller
 * carries the request, and then the record, from one call to the next.
 */
#include "game/JsRuntime/WebLookup.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "game/JsonText/JsonTextUtility.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace web_lookup
{
// The records of an answer, in order.
struct RecordList
{
    System::ArrayOf<WebLookupRecord*>* records = nullptr;
};

System::String* ValueText(const JsonTextValue& value)
{
    // Taken with its length and without quotes, so a NUL inside the string does not end it; the
    // writer below would add quotes and escapes.
    if (value.IsString())
        return System::String::New(value.GetString(), value.GetStringLength());
    if (value.IsNull())
        return nullptr;
    // Other values keep their JSON spelling: true gives the text true, and a nested array [1, 2]
    // gives [1,2] without the space.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return System::String::New(buffer.GetString(), buffer.GetSize());
}
} // namespace web_lookup

// Plain reading: an array of objects, each one record; type names in the
// answer are ordinary members.
template <> struct JsonTextReader<web_lookup::RecordList>
{
    static web_lookup::RecordList Read(const JsonTextValue& v, const JsonSerializerSettings&)
    {
        if (!v.IsArray())
            jsontext_detail::RaiseMismatch("an array of records");
        web_lookup::RecordList list;
        list.records = System::ArrayOf<WebLookupRecord*>::New(static_cast<int32_t>(v.Size()));
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
        {
            const JsonTextValue& item = v[i];
            // The slot stays null but keeps its index: an answer of [null, {}] has length 2 and a
            // null first record, for which MissingRecordText has a text.
            if (item.IsNull())
                continue;
            if (!item.IsObject())
                jsontext_detail::RaiseMismatch("a record object");
            WebLookupRecord* record = ro2ded::New<WebLookupRecord>();
            // set_Item replaces, so of two members with the same name the later one is kept.
            for (auto member = item.MemberBegin(); member != item.MemberEnd(); ++member)
                record->fields->set_Item(System::String::New(member->name.GetString(), member->name.GetStringLength()),
                                         web_lookup::ValueText(member->value));
            list.records->At(static_cast<int32_t>(i)) = record;
        }
        return list;
    }
};

WebLookupRecord::WebLookupRecord()
{
    fields = ro2ded::New<System::Collections::Generic::Dictionary<System::String*, System::String*>>();
}

System::String* WebLookupRecord::get_Item(System::String* key)
{
    System::String* value = nullptr;
    // A member that was JSON null and a member that is absent both come out as null.
    return fields->TryGetValue(ro2ded::NullCheck(key), value) ? value : nullptr;
}

System::String* WebLookup::RequestUrl(System::String* query)
{
    System::String* escaped = DazazEngine::WWW::EscapeURL(query, System::Text::Encoding::get_UTF8());
    return System::String::Format(System::String::New(kUrlFormat), escaped);
}

DazazEngine::WWW* WebLookup::CreateRequest(System::String* query)
{
    return ro2ded::New<DazazEngine::WWW>(RequestUrl(query));
}

WebLookupRecord* WebLookup::ParseFirstRecord(DazazEngine::WWW* request)
{
    if (request == nullptr)
        return nullptr;
    return ParseFirstRecordText(request->get_text());
}

WebLookupRecord* WebLookup::ParseFirstRecordText(System::String* text)
{
    const web_lookup::RecordList list = JsonTextUtility::Deserialize<web_lookup::RecordList>(text);
    if (list.records == nullptr)
        ro2ded::RaiseNullReferenceException();
    // Only [] ends here; [null] has length 1 and goes on to return a null record.
    if (list.records->get_Length() == 0)
        ro2ded::RaiseArgumentOutOfRangeException("index",
                                                 "Index was out of range. Must be non-negative and less than the "
                                                 "size of the collection.");
    return list.records->At(0);
}

System::String* WebLookup::MissingRecordText(WebLookupRecord* record)
{
    return record == nullptr ? System::String::New(kMissingRecordText) : nullptr;
}

System::String* WebLookup::GetRecordField(WebLookupRecord* record)
{
    if (record == nullptr)
        return nullptr;
    // A record without the key, or with JSON null under it, raises at the null check, while a null
    // record quietly gives null.
    System::String* value = record->get_Item(System::String::New(kFieldKey));
    return ro2ded::NullCheck(value)->ToStringImpl();
}

void WebLookupRecord::DefineClass(ro2ded::ClassBuilder<WebLookupRecord>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WebLookupRecord")
        .Parent<System::Object>()
        .Field("fields", &WebLookupRecord::fields, ro2ded::kFieldPrivate)
        .Method("get_Item", &WebLookupRecord::get_Item);
}

void WebLookup::DefineClass(ro2ded::ClassBuilder<WebLookup>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WebLookup")
        .Parent<System::Object>()
        .Method("CreateRequest", &WebLookup::CreateRequest)
        .Method("ParseFirstRecord", &WebLookup::ParseFirstRecord)
        .Method("MissingRecordText", &WebLookup::MissingRecordText)
        .Method("GetRecordField", &WebLookup::GetRecordField);
}
