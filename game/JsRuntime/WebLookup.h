#pragma once

#include "managed/engine/WWW.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// One record of a lookup answer: its members by name, each as text (a
// nested value as its JSON text). Made only as this type, whatever the
// answer names.
struct WebLookupRecord : System::Object
{
    System::Collections::Generic::Dictionary<System::String*, System::String*>* fields = nullptr;

    WebLookupRecord();
    // The member's text, null when the record has no such member.
    System::String* get_Item(System::String* key);

    static void DefineClass(ro2ded::ClassBuilder<WebLookupRecord>& c);
};

// A fixed text that scripts read as a field: a new string on every read, so
// nothing a script does reaches the constant.
struct WebLookupConstantText
{
    const char* text;
    operator System::String*() const { return System::String::New(text); }
};

// Lets a script start a web query for a text and read one field of the first
// record of the JSON answer. Holds no state between calls.
struct WebLookup : System::Object
{
    static constexpr const char* kUrlFormat = "https://lookup.example.org/v1/records?q={0}";
    static constexpr const char* kFieldKey = "title";
    static constexpr const char* kMissingRecordText = "No record was found.";
    // The three texts as scripts read them; a script's write changes nothing.
    static constexpr WebLookupConstantText urlFormat{kUrlFormat};
    static constexpr WebLookupConstantText fieldKey{kFieldKey};
    static constexpr WebLookupConstantText missingText{kMissingRecordText};

    // The query escaped (UTF-8) into the URL format.
    static System::String* RequestUrl(System::String* query);
    static DazazEngine::WWW* CreateRequest(System::String* query);
    // The first record of the answer, null for a null request. A body that is
    // no JSON array of records raises; an empty body gives no array
    // (NullReferenceException), an empty array ArgumentOutOfRangeException.
    static WebLookupRecord* ParseFirstRecord(DazazEngine::WWW* request);
    // The same over the answer's text.
    static WebLookupRecord* ParseFirstRecordText(System::String* text);
    static System::String* MissingRecordText(WebLookupRecord* record);
    static System::String* GetRecordField(WebLookupRecord* record);

    static void DefineClass(ro2ded::ClassBuilder<WebLookup>& c);
};
