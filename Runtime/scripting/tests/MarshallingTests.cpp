/*
 * Checks the crossing between native and managed data in both directions: strings, arrays, the
 * native pointer kept in a wrapper object, and exceptions raised from native code. The string
 * tests feed System::String objects through the conversions and compare bytes, lengths and
 * ownership, with null, empty and NUL-holding input as the main edge cases. The refusal tests read
 * warnings through a LogCapture, which has to exist before the call whose lines it counts. The
 * exception test runs native raise functions inside Raised, which turns the thrown
 * ro2ded::ManagedException back into the managed object so that its class and message can be
 * compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Runtime/core/strings/UTF16String.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/tests/FakeEngineAssembly.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NulStringTable.h"

namespace
{
using namespace std::string_literals;

// Returns the managed exception that body raises, or null when body returns normally. Only
// ro2ded::ManagedException is caught, so another C++ exception passes through to gtest and fails
// the test.
template <typename F> System::Exception* Raised(F&& body)
{
    try
    {
        body();
    }
    catch (const ro2ded::ManagedException& e)
    {
        return e.GetException();
    }
    return nullptr;
}

std::u16string Repeat(char16_t unit, size_t count)
{
    return std::u16string(count, unit);
}

TEST(Marshalling, StringsConvertToEngineStrings)
{
    core::string empty = ScriptingStringToCoreString(nullptr);
    EXPECT_TRUE(empty.empty());
    // A null managed string becomes an empty native one that still carries the kMemString label.
    EXPECT_EQ(kMemString, empty.get_memory_label());

    // 499 units convert on the stack, 500 through the temporary allocator:
    // the same text either way (3-byte characters: 1497 and 1500 bytes).
    for (size_t units : {499u, 500u, 2000u})
    {
        System::String* text = System::String::New(Repeat(u'\u20AC', units));
        core::string converted = ScriptingStringToCoreString(text);
        // Asserted because the next lines index the first and last byte. U+20AC is E2 82 AC in
        // UTF-8, so checking both ends catches a lost or shifted byte.
        ASSERT_EQ(units * 3, converted.size());
        EXPECT_EQ('\xE2', converted[0]);
        EXPECT_EQ('\xAC', converted[converted.size() - 1]);
    }
    // An unpaired surrogate is encoded as it stands, not replaced by U+FFFD: 0xDC00 splits into
    // the bit groups 0xD, 0x30 and 0x00, which give ED B0 80.
    char16_t lone = 0xDC00;
    EXPECT_EQ(std::string("\xED\xB0\x80"),
              std::string(ScriptingStringToCoreString(System::String::New(&lone, 1)).c_str()));

    // The length argument bounds the read: 3 of the 6 characters are taken, so index 2 is the last
    // one.
    ScriptingStringPtr made = NewScriptingStringWithLength("abcdef", 3);
    EXPECT_EQ(3, GetScriptingStringLength(made));
    EXPECT_EQ(u'c', GetScriptingStringChars(made)[2]);
    EXPECT_EQ(0, GetScriptingStringLength(nullptr));
    // A null C string gives a null managed string, not an empty one.
    EXPECT_EQ(nullptr, NewScriptingString(nullptr));
}

// A string that crosses on as a C string is refused when it holds a NUL
// (anywhere, however long: the stack and the heap conversion alike), never
// cut; others, null included, pass whole.
TEST(Marshalling, TheCheckedConversionRefusesATextHoldingANul)
{
    using namespace std::string_view_literals;
    const std::string refusal = nul_strings::Refusal("Shader.PropertyToID", "name");
    const struct
    {
        // The s suffix on the cases below keeps their embedded NULs: built from a bare pointer,
        // "_Main\0Tex" would end after 5 units instead of 9.
        std::u16string text;
        bool refused;
    } cases[] = {
        {u"_MainTex", false},
        {u"", false},
        {u"_Main\0Tex"s, true},
        {u"\0"s, true},
        {u"_MainTex\0"s, true},
        {Repeat(u'\u20AC', 2000) + u'\0', true},
        {Repeat(u'\u20AC', 2000), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.size());
        // A new capture per case keeps one case's warning out of the next case's count.
        LogCapture log;
        core::string result;
        const bool passed =
            ScriptingStringToCoreStringChecked(System::String::New(c.text), "Shader.PropertyToID", "name", result);
        EXPECT_EQ(!c.refused, passed);
        EXPECT_EQ(c.refused ? 1 : 0, log.CountMessages(refusal, kLogTypeWarning));
        // Counting the whole list too shows that a refusal logs nothing besides its one warning
        // and that an accepted text logs nothing.
        EXPECT_EQ(c.refused ? 1u : 0u, log.messages.size());
        if (!c.refused)
            EXPECT_EQ(ScriptingStringToCoreString(System::String::New(c.text)), result);
        else
            EXPECT_TRUE(result.empty()) << "nothing of a refused text is handed on";
    }
    LogCapture log;
    // The old content shows that a null string overwrites the output with an empty one instead of
    // leaving it alone.
    core::string result("kept");
    EXPECT_TRUE(ScriptingStringToCoreStringChecked(nullptr, "Shader.PropertyToID", "name", result));
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(log.messages.empty());
}

// A script refusing names in a loop gets the first few lines and a count, per
// call and argument, whatever the names are.
TEST(Marshalling, RefusalLinesAreBoundedPerCallAndArgument)
{
    LogCapture log;
    core::string result;
    for (int i = 0; i < 50; ++i)
    {
        // The texts vary in length, with 1 to 7 trailing NULs: i = 0 gives one, i = 6 seven and i
        // = 7 one again. The limit therefore can't depend on seeing the same name twice.
        const std::u16string text = u"name" + std::u16string(size_t(i % 7) + 1, u'\0');
        EXPECT_FALSE(ScriptingStringToCoreStringChecked(System::String::New(text), "Object.name", "name", result));
    }
    // After 50 refusals for another call, this pair still gets its own line, so the limit is
    // counted per pair and not overall.
    EXPECT_FALSE(ScriptingStringToCoreStringChecked(System::String::New(u"a\0b"s), "GameObject.Find", "path", result));
    const int shown = log.CountMessages(nul_strings::Refusal("Object.name", "name"), kLogTypeWarning);
    // The range pins that some lines appear and that they stay few, without fixing the exact
    // limit.
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, 5);
    EXPECT_EQ(1, log.CountMessages(nul_strings::Refusal("GameObject.Find", "path"), kLogTypeWarning));
}

TEST(Marshalling, UTF16StringBorrowsAndMakesManagedStrings)
{
    // Nine UTF-8 bytes that make six UTF-16 units: the accented letter takes two bytes, the euro
    // sign three.
    UTF16String text("caf\xC3\xA9 \xE2\x82\xAC");
    ASSERT_TRUE(text.OwnsChars());
    System::String* managed = text.ToManagedString();
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ(std::u16string(u"caf\u00E9 \u20AC"), std::u16string(managed->GetChars(), managed->get_Length()));

    // Borrowing frees the owned buffer and points at the managed characters.
    text.BorrowManagedString(managed);
    EXPECT_FALSE(text.OwnsChars());
    // The pointers are equal, so nothing was copied: the borrowed text is valid only as long as
    // the managed string's characters are.
    EXPECT_EQ(managed->GetChars(), text.GetChars());
    EXPECT_EQ(6, text.GetLength());
    // Null and empty managed strings end in the same state, and converting back gives null for
    // both, so the difference is lost on a round trip.
    for (System::String* none : {static_cast<System::String*>(nullptr), System::String::New("")})
    {
        text.BorrowManagedString(none);
        EXPECT_EQ(nullptr, text.GetChars());
        EXPECT_EQ(0, text.GetLength());
        EXPECT_FALSE(text.OwnsChars());
        EXPECT_EQ(nullptr, text.ToManagedString());
    }
    EXPECT_EQ(nullptr, UTF16String("").ToManagedString());
    // The text goes through a terminated UTF-8 copy: it ends at a NUL unit.
    const char16_t withNul[] = {u'a', 0, u'b'};
    // The explicit length 3 gets the NUL and the 'b' into the managed string; only the 'a' comes
    // back out.
    text.BorrowManagedString(System::String::New(withNul, 3));
    EXPECT_EQ(1, text.ToManagedString()->get_Length());
}

TEST(Marshalling, PropertyNameOfAManagedString)
{
    EXPECT_EQ(0, PropertyNameFromString(static_cast<ScriptingStringPtr>(nullptr)));
    // Null and empty both give 0, which is also the CRC-32 of no bytes.
    EXPECT_EQ(0, PropertyNameFromString(NewScriptingString("")));
    // zlib's crc32 of "_MainTex" and of the UTF-8 bytes of "\u00E9".
    EXPECT_EQ(static_cast<int32_t>(0x6D6A83C9u), PropertyNameFromString(NewScriptingString("_MainTex")));
    EXPECT_EQ(static_cast<int32_t>(0x0E048D3Eu), PropertyNameFromString(NewScriptingString("\xC3\xA9")));
}

TEST(Marshalling, ArraysAndCachedNativePointers)
{
    EXPECT_EQ(0, GetScriptingArrayLength(nullptr));
    ScriptingArrayPtr floats = NewScriptingArray(ro2ded::ClassOf<float>(), sizeof(float), 4);
    EXPECT_EQ(4, GetScriptingArrayLength(floats));
    ScriptingArrayElements<float>(floats)[3] = 2.5f;
    // Elements start 32 bytes into the array object, and index 3 of a 4-byte type adds 12, so the
    // address is 44 bytes from the start.
    EXPECT_EQ(reinterpret_cast<char*>(floats) + 32 + 12, ScriptingArrayElementAddress(floats, 3, sizeof(float)));
    EXPECT_EQ(ro2ded::GetArrayClass(ro2ded::ClassOf<float>(), 1), GetScriptingArrayClass(ro2ded::ClassOf<float>(), 1));

    ScriptingArrayPtr strings = NewScriptingArray(ro2ded::ClassOf<System::String>(), sizeof(void*), 2);
    SetScriptingArrayStringElement(strings, 1, NewScriptingString("one"));
    EXPECT_EQ("one", ro2ded::ToUtf8(GetScriptingArrayStringElement(strings, 1)));
    // Only index 1 was set; an element not yet written reads as null.
    EXPECT_EQ(nullptr, GetScriptingArrayObjectElement(strings, 0));

    ScriptingArrayPtr grid = NewScriptingArray2D(ro2ded::ClassOf<int32_t>(), 2, 3);
    // The length of a two-dimensional array is its total element count, 2 * 3, while GetLength(0)
    // gives the first dimension alone.
    EXPECT_EQ(6, GetScriptingArrayLength(grid));
    EXPECT_EQ(2, grid->GetLength(0));

    FakeEngine::Component* wrapper = ro2ded::New<FakeEngine::Component>();
    EXPECT_EQ(nullptr, GetCachedNativePtr(wrapper));
    ::Object* native = reinterpret_cast<::Object*>(0x1234);
    // The made-up address is only stored and compared, never dereferenced.
    SetCachedNativePtr(wrapper, native);
    EXPECT_EQ(native, GetCachedNativePtr(wrapper));
    EXPECT_EQ(native, wrapper->m_CachedPtr.m_value);
    EXPECT_EQ(nullptr, GetCachedNativePtr(nullptr));
}

TEST(Marshalling, NativeRaisesCarryFormattedMessages)
{
    System::Exception* e = Raised([] { RaiseNullException("Tag: %s is %d", "x", 3); });
    EXPECT_EQ(ro2ded::ClassOf<System::NullReferenceException>(), e->klass);
    EXPECT_EQ("Tag: x is 3", ro2ded::ToUtf8(e->get_Message()));

    // A null format is accepted and gives an empty message.
    e = Raised([] { RaiseNullReferenceException(nullptr); });
    EXPECT_EQ(ro2ded::ClassOf<System::NullReferenceException>(), e->klass);
    EXPECT_EQ("", ro2ded::ToUtf8(e->get_Message()));

    e = Raised([] { ScriptingNullCheck(static_cast<ScriptingObjectPtr>(nullptr)); });
    EXPECT_EQ("(null)", ro2ded::ToUtf8(e->get_Message()));
    e = Raised([] { ScriptingNullCheck(static_cast<ScriptingArrayPtr>(nullptr)); });
    EXPECT_EQ("(null)", ro2ded::ToUtf8(e->get_Message()));
    ScriptingClassPtr someClass = ro2ded::ClassOf<int32_t>();
    // A non-null argument is handed back, so the check can be used inside an expression.
    EXPECT_EQ(someClass, ScriptingNullCheck(someClass));

    e = Raised([] { RaiseIndexOutOfRangeException("index %d", 9); });
    EXPECT_EQ(ro2ded::ClassOf<System::IndexOutOfRangeException>(), e->klass);
    e = Raised([] { RaiseInvalidOperationException("frozen"); });
    EXPECT_EQ(ro2ded::ClassOf<System::InvalidOperationException>(), e->klass);
    e = Raised([] { RaiseArgumentNullException("source"); });
    EXPECT_EQ(ro2ded::ClassOf<System::ArgumentNullException>(), e->klass);
    // For this exception the text given is the parameter name, not the message.
    EXPECT_EQ("source", ro2ded::ToUtf8(static_cast<System::ArgumentException*>(e)->get_ParamName()));
    e = Raised([] { RaiseManagedExceptionByName("System", "FormatException", "%s!", "bad"); });
    EXPECT_EQ(ro2ded::ClassOf<System::FormatException>(), e->klass);
    EXPECT_EQ("bad!", ro2ded::ToUtf8(e->get_Message()));

    // The engine's exception comes from the engine assembly, not the core library.
    e = Raised([] { RaiseDazazException("Tag: %s is not defined.", "Enemy"); });
    EXPECT_STREQ("DazazEngine.DazazException", ro2ded::GetClassFullName(e->klass));
    EXPECT_STREQ("DazazEngine.dll", ro2ded::GetImageName(e->klass->image));
    EXPECT_EQ("Tag: Enemy is not defined.", ro2ded::ToUtf8(e->get_Message()));

    // Messages are cut at 5,119 bytes.
    e = Raised([] { RaiseArgumentException("%s", std::string(6000, 'a').c_str()); });
    // The 6000 characters are ASCII, so bytes and UTF-16 units agree and the managed length shows
    // the byte limit directly.
    EXPECT_EQ(5119, e->m_message->get_Length());
}
} // namespace
