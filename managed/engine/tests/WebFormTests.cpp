/*
 * Checks how a web form is turned into a request body and headers, and how text is escaped and
 * unescaped on the way. A form keeps its parts in four parallel lists for data, names, file names
 * and types, and rendering reads them together. Text fields alone give a URL-encoded body, while a
 * binary part switches the whole body and the Content-Type header to multipart, separated by the
 * form's random boundary. The helpers carry raw bytes between C++ strings and managed arrays, so
 * expectations can be compared byte for byte.
 */
#include <string>

#include "managed/engine/Random.h"
#include "managed/engine/WebForm.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedMemberTable.h"

namespace web_form_tests
{
using DazazEngine::ByteArray;
using DazazEngine::Random;
using DazazEngine::UrlTranscoder;
using DazazEngine::WebForm;
using System::String;
using System::Text::Encoding;

class WebFormTest : public EngineWorldTest
{
};

// Copies bytes one to one with no text encoding, so "\xc8" arrives as the single byte 200 rather
// than as a UTF-8 sequence.
ByteArray* Bytes(const std::string& bytes)
{
    ByteArray* array = ByteArray::New(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        array->Data()[i] = static_cast<uint8_t>(bytes[i]);
    return array;
}

// Takes the length from the array instead of looking for a terminator, so a zero byte in a body
// would not cut the result short. The array must not be null.
std::string Text(ByteArray* array)
{
    return std::string(reinterpret_cast<const char*>(array->Data()), static_cast<size_t>(array->get_Length()));
}

std::string Boundary(WebForm* form)
{
    return Text(form->boundary);
}

// The eight signature bytes; the detection cases use them alone and with one byte added.
const std::string kPng = "\x89PNG\r\n\x1a\n";

TEST_F(WebFormTest, BodiesAndEscapesRenderByteForByte)
{
    // The render functions are plain pointers, so the lambdas cannot capture and each builds its
    // own form. They run in the loop at the end, not while the table is filled.
    struct Case
    {
        const char* what;
        std::string (*render)();
        std::string expected;
    } cases[] = {
        {"url-encoded space and byte 200",
         []
         {
             WebForm* form = ro2ded::New<WebForm>();
             form->WebFormAddField(String::New("a b"), String::New("x y"));
             // AddField takes text, so the raw byte is put into the lists directly. All four need
             // an entry, or the part would lack data, a name, a file name or a type at its index.
             // Byte 200 comes out as lower-case %c8.
             form->partData->Add(Bytes("\xc8"));
             form->partNames->Add(String::New("n"));
             form->partFileNames->Add(nullptr);
             form->partTypes->Add(String::New("t"));
             return Text(form->WebFormData());
         },
         "a+b=x+y&n=%c8"},
        {"a number field, as a script adds it, is its decimal text",
         []
         {
             WebForm* form = ro2ded::New<WebForm>();
             RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.WebForm");
             std::string raised;
             // Looks the overload up by its managed signature and passes the number boxed, the way
             // a script reaches it. An exception is returned as the text, so a failure shows its
             // cause in the comparison.
             managed_member_table::Call(managed_member_table::FindMember(klass, "AddField(String,Int32)"),
                                        reinterpret_cast<Ro2DedObject*>(form), &raised,
                                        {String::New("n"), ro2ded::Box(int32_t(-42))});
             return raised.empty() ? Text(form->WebFormData()) : raised;
         },
         "n=-42"},
        {"Q encoding",
         []
         {
             // The comma expression makes sure the escape set is initialised before it is read.
             // With '=' as the escape sign and '_' for a space, byte 200 becomes =C8, in capitals
             // unlike the form's %c8.
             ByteArray* out = UrlTranscoder::UrlTranscoderEncode(
                 Bytes("a \xc8"), '=', '_', (UrlTranscoder::EnsureInitialized(), UrlTranscoder::qpEscapeSet), true);
             return Text(out);
         },
         "a_=C8"},
        {"percent and one digit at the end kept",
         [] { return UrlTranscoder::UrlTranscoderUrlDecode(String::New("a%4"), Encoding::get_UTF8())->ToUtf8(); },
         "a%4"},
        {"bad hex pair",
         [] { return UrlTranscoder::UrlTranscoderUrlDecode(String::New("%zzb"), Encoding::get_UTF8())->ToUtf8(); },
         "?b"},
        {"plus and escape",
         [] { return UrlTranscoder::UrlTranscoderUrlDecode(String::New("x+%41"), Encoding::get_UTF8())->ToUtf8(); },
         "x A"},
        {"non-ASCII becomes ? before unescaping",
         [] {
             // The length 4 counts UTF-16 units: the accented letter, '%', '4' and '1'. That
             // letter is one unit and so gives one '?', and %41 then becomes A.
             return UrlTranscoder::UrlTranscoderUrlDecode(String::New(u"\u00e9%41", 4), Encoding::get_UTF8())->ToUtf8();
         },
         "?A"},
        {"url encode of text",
         [] {
             // The accented letter takes two bytes in UTF-8 and so yields two escapes, %c3%a9. The
             // slash and ampersand are escaped too, while a space becomes '+'.
             return UrlTranscoder::UrlTranscoderUrlEncode(String::New("a/b c&\xc3\xa9"), Encoding::get_UTF8())
                 ->ToUtf8();
         },
         "a%2fb+c%26%c3%a9"},
        {"empty form", [] { return Text(ro2ded::New<WebForm>()->WebFormData()); }, ""},
        {"8 bytes of PNG signature are not PNG",
         []
         {
             WebForm* form = ro2ded::New<WebForm>();
             // Without a file name or type, both are chosen from the data. The signature counts
             // when at least one byte follows it, so these eight bytes fall back to .dat and the
             // generic type.
             form->WebFormAddBinaryData(String::New("f"), Bytes(kPng));
             return form->partFileNames->get_Item(0)->ToUtf8() + " " + form->partTypes->get_Item(0)->ToUtf8();
         },
         "f.dat application/octet-stream"},
        {"9 bytes of PNG signature are PNG",
         []
         {
             WebForm* form = ro2ded::New<WebForm>();
             form->WebFormAddBinaryData(String::New("f"), Bytes(kPng + "x"));
             return form->partFileNames->get_Item(0)->ToUtf8() + " " + form->partTypes->get_Item(0)->ToUtf8();
         },
         "f.png image/png"},
        {"one binary part makes the whole body multipart",
         []
         {
             WebForm* form = ro2ded::New<WebForm>();
             form->WebFormAddField(String::New("t"), String::New("v"));
             // The non-ASCII field name forces the Q-encoded form in the header, with its space as
             // '_'; the plain name "t" is written as it is.
             form->WebFormAddBinaryData(String::New("\xc3\xa9 x"), Bytes("BIN"), String::New("d.bin"),
                                        String::New("app/x"));
             std::string body = Text(form->WebFormData());
             const std::string b = Boundary(form);
             // The boundary is random, so it is swapped for "B" to make the body predictable.
             // Searching again from the same position terminates because "B" is shorter than the
             // 40-character boundary and cannot contain it.
             for (size_t at = body.find(b); at != std::string::npos; at = body.find(b, at))
                 body.replace(at, b.size(), "B");
             return body;
         },
         "\r\n--B\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-disposition: form-data; name=\"t\"\r\n\r\nv"
         "\r\n--B\r\nContent-Type: app/x\r\nContent-disposition: form-data; name=\"=?utf-8?Q?=C3=A9_x?=\"; "
         "filename=\"d.bin\"\r\n\r\nBIN\r\n--B--\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.render()) << c.what;
}

// The form's four lists must stay the same length. If a failing add had already appended a name,
// the next body would pair names with the wrong data, so counts and rendered body are both checked
// after each refusal.
TEST_F(WebFormTest, AFieldThatCannotBeAddedLeavesTheFormAsItWas)
{
    WebForm* form = ro2ded::New<WebForm>();
    form->WebFormAddField(String::New("a"), String::New("1"));
    const struct
    {
        const char* what;
        String* value;
        Encoding* encoding;
    } cases[] = {{"null encoding", String::New("2"), nullptr}, {"null value", nullptr, Encoding::get_UTF8()}};
    for (const auto& c : cases)
    {
        try
        {
            form->WebFormAddField(String::New("b"), c.value, c.encoding);
            // Reached when the add returns normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.what << " was added";
        }
        catch (const ro2ded::ManagedException&)
        {
        }
        EXPECT_EQ(1, form->partNames->get_Count()) << c.what;
        EXPECT_EQ(1, form->partFileNames->get_Count()) << c.what;
        EXPECT_EQ(1, form->partData->get_Count()) << c.what;
        EXPECT_EQ(1, form->partTypes->get_Count()) << c.what;
        EXPECT_EQ("a=1", Text(form->WebFormData())) << c.what;
    }
}

TEST_F(WebFormTest, EachFormDrawsFortyLettersOrDigitsForItsBoundary)
{
    Random::InitState(77);
    WebForm* first = ro2ded::New<WebForm>();
    WebForm* second = ro2ded::New<WebForm>();
    // Taken right after both constructors, before anything else can draw and move the generator
    // on.
    const Random::State afterTwo = Random::RandomGetState();
    EXPECT_NE(Boundary(first), Boundary(second));
    for (WebForm* form : {first, second})
    {
        ASSERT_EQ(40, form->boundary->get_Length());
        for (char ch : Boundary(form))
            EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) << ch;
    }
    // Replays the draws from the same seed: two forms of 40 characters make 80. The bounds differ
    // by 110 - 48 = 62, as many as the digits and both letter cases together. Equal states mean
    // that no draw was added or dropped, so seeded scripts see the same later numbers.
    Random::InitState(77);
    for (int i = 0; i < 80; ++i)
        Random::RandomRangeInteger(48, 110);
    const Random::State afterDraws = Random::RandomGetState();
    EXPECT_EQ(afterDraws.s0, afterTwo.s0);
    EXPECT_EQ(afterDraws.s3, afterTwo.s3);

    EXPECT_EQ("application/x-www-form-urlencoded",
              ro2ded::New<WebForm>()->WebFormHeaders()->get_Item(String::New("Content-Type"))->ToUtf8());
    // Adding a binary part changes the header from URL-encoded to multipart, and the boundary
    // named there must be the one that separates the parts in the body.
    first->WebFormAddBinaryData(String::New("f"), Bytes("x"));
    EXPECT_EQ("multipart/form-data; boundary=\"" + Boundary(first) + "\"",
              first->WebFormHeaders()->get_Item(String::New("Content-Type"))->ToUtf8());
}
} // namespace web_form_tests
