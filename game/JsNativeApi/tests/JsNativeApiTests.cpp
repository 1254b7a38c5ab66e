// The managed declarations over the native layer: text and char crossing,
// the wrappers' conversions and their failures.
#include "game/JsBinding/tests/JsbTestSession.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace js_native_api_tests
{
// Adds a running managed runtime to the script session, started once before the suite's first
// test, because the tests create managed strings and arrays and inspect the engine's log.
class JsNativeApiTest : public JsbTests::JsbSession
{
protected:
    // Errors are logged through the engine's managed log calls.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsnativeapi_tests")); }
    // The view is built from a bare pointer and so ends at the first U+0000; a text with one
    // inside needs the String::New form that takes a length.
    static System::String* S(const char16_t* text) { return System::String::New(std::u16string_view(text)); }
};

TEST_F(JsNativeApiTest, CharsAndStringsCrossWhole)
{
    // The first argument of CS.Call arrives as op and picks the case. Every case writes with mode
    // 0, which becomes the value the script's call returns.
    JsbTests::Calls().csCall = [](int32_t op, int32_t, int32_t, bool, int32_t)
    {
        switch (op)
        {
        case 0:
            // A char reaches the script as a number, so U+00E9 is compared with 233. The next
            // case, 0x4E2D, does not fit in a byte and would expose a narrowing to 8 bits.
            JsNativeApi::SetChar(0, u'\u00e9');
            break;
        case 1:
            JsNativeApi::SetChar(0, u'\u4e2d');
            break;
        case 2:
            JsNativeApi::SetString(0, S(u"\u4e2d\u6587"));
            break;
        case 3:
            JsNativeApi::SetString(0, nullptr);
            break;
        case 4:
        {
            // The script passes no text in this case. Joining the result to itself gives an empty
            // string whether it is null or empty, so r[4] must be '' and not undefined.
            System::String* text = JsNativeApi::GetString(0);
            JsNativeApi::SetString(0, System::String::Concat(text, text));
            break;
        }
        case 5:
            // A text holding U+0000 arrives whole, its tail included.
            JsNativeApi::SetString(0, System::String::New(u"key\0value", 9));
            break;
        }
        return 1;
    };
    // The comparisons run inside the script, where undefined, '' and numbers stay distinct under
    // ===; a single flag then has to be read back.
    ASSERT_EQ(1, JsbSession::Eval(
                     "var r = [CS.Call(0), CS.Call(1), CS.Call(2), CS.Call(3), CS.Call(4,0,0,false), CS.Call(5)];"
                     "var ok = r[0] === 233 && r[1] === 0x4e2d && r[2] === '\\u4e2d\\u6587' &&"
                     " r[3] === undefined && r[4] === '' && r[5] === 'key\\u0000value';"));
    JsNativeApi::GetProperty(0, System::String::New("ok"));
    EXPECT_TRUE(JsNativeApi::GetBoolean(3));
}

TEST_F(JsNativeApiTest, SetStringObjectRaisesBeforeStoringAnythingButAString)
{
    bool raised = false;
    JsbTests::Calls().csCall = [&](int32_t op, int32_t, int32_t, bool, int32_t)
    {
        // Stores a marker first. If the failing call below wrote anything before raising, a would
        // no longer be 7.
        JsNativeApi::SetInt32(0, 7);
        try
        {
            JsNativeApi::SetStringObject(0, op == 0 ? ro2ded::Box<int32_t>(5) : System::String::New("s"));
        }
        catch (const ro2ded::ManagedException&)
        {
            // Catching here lets the callback return normally, so the marker still becomes the
            // result of the script's call.
            raised = true;
        }
        return 1;
    };
    // A wrong value makes the script throw, so that Eval does not return 1 and the message shows
    // what was stored.
    ASSERT_EQ(1, JsbSession::Eval("var a = CS.Call(0); var b = CS.Call(1);"
                                  "if (a !== 7 || b !== 's') throw new Error('stored ' + a + ',' + b);"));
    EXPECT_TRUE(raised);
}

TEST_F(JsNativeApiTest, MissingNativeArgumentTextIsEmptyAndLogged)
{
    // In this calling convention the first two slots hold the callee and the this value, so
    // argument 0 is the undefined in vp[2] and argument 1 is the null in vp[3].
    JS::Value vp[4] = {JS::UndefinedValue(), JS::UndefinedValue(), JS::UndefinedValue(), JS::NullValue()};
    LogCapture capture;
    EXPECT_EQ(0, JsNativeApi::GetNativeArgString(reinterpret_cast<intptr_t>(vp), 0)->get_Length());
    EXPECT_EQ(0, JsNativeApi::GetNativeArgString(reinterpret_cast<intptr_t>(vp), 1)->get_Length());
    int errors = 0;
    for (const auto& message : capture.messages)
        errors += message.type == kLogTypeError ? 1 : 0;
    EXPECT_EQ(2, errors);
}

TEST_F(JsNativeApiTest, ScriptBuffersAreCheckedAgainstTheirLength)
{
    const char source[] = "var fromBytes = 3;";
    // Leaves out the literal's terminator, so the array holds exactly the 18 bytes of source and
    // asking for 100 more means 118.
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(sizeof(source) - 1));
    std::memcpy(bytes->Data(), source, sizeof(source) - 1);
    LogCapture capture;
    EXPECT_EQ(0, JsNativeApi::EvaluateScript(bytes, bytes->get_Length() + 100, System::String::New("b.js")));
    EXPECT_EQ(0, JsNativeApi::ExecuteBytecode(bytes, -1, nullptr));
    EXPECT_EQ(1, JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New("b.js")));
    JsNativeApi::GetProperty(0, System::String::New("fromBytes"));
    EXPECT_EQ(3, JsNativeApi::GetInt32(3));
    // The read above used the property's value up, so mode 3 now finds undefined.
    EXPECT_TRUE(JsValueType::IsUndefined(JsNativeApi::GetValueType(3)));
    EXPECT_TRUE(JsValueType::IsNullOrUndefined(2));
    EXPECT_FALSE(JsValueType::IsNumber(128));
}

TEST_F(JsNativeApiTest, DebuggerDirectoryCountNeverExceedsTheList)
{
    auto* directories = System::ArrayOf<System::String*>::New(2);
    (*directories)[0] = S(u"scripts");
    struct Case
    {
        System::ArrayOf<System::String*>* array;
        uint32_t requested;
        uint32_t passed;
    } cases[] = {
        {directories, 1, 1}, {directories, 2, 2}, {directories, 5, 2}, {directories, 0xFFFFFFFFu, 2}, {nullptr, 3, 0}};
    for (const Case& c : cases)
    {
        const JsDebuggerDirectories list(c.array, c.requested);
        EXPECT_EQ(c.passed, list.count) << c.requested;
        // The pointer list covers the whole array plus the closing null, even when fewer were
        // requested: two elements give 3 entries, and a null array gives just the closing null.
        ASSERT_EQ(c.array ? 3u : 1u, list.pointers.size()) << c.requested;
        EXPECT_EQ(nullptr, list.pointers.back());
    }
    const JsDebuggerDirectories list(directories, 9);
    EXPECT_STREQ("scripts", list.pointers[0]);
    EXPECT_EQ(nullptr, list.pointers[1]);
    // Has no expectation of its own: it passes when an oversized count and a null element go
    // through the real call without a crash.
    JsNativeApi::EnableDebugger(directories, 9, 0);
}
} // namespace js_native_api_tests
