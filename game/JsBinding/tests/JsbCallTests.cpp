// Typed reads and writes, properties, calls into scripts, objects and
// precompiled scripts.
#include "game/JsBinding/tests/JsbTestSession.h"

#include <cmath>

#include "tests/support/LogCapture.h"

namespace JsbTests
{
// One row of the conversion table: the expression is evaluated into __v, the getter names a branch
// of ReadSaved, and the result is compared as a double. A double holds every 32-bit result
// exactly; the 64-bit limits round alike on both sides, so the largest int64, 9223372036854775807,
// is compared as 2^63.
struct GetterCase
{
    const char* expression;
    const char* getter;
    double expected;
};

// Reads slot 3, where jsb_GetProperty saves its value, through the getter with the given name, and
// widens the result so that one table can cover every type. A name that no branch matches is read
// with jsb_GetDouble, as "Double" itself is, so a new getter needs its own branch. The read can
// release the saved value, so call this once per property read.
double ReadSaved(const std::string& getter)
{
    if (getter == "Int32")
        return jsb_GetInt32(3);
    if (getter == "Byte")
        return jsb_GetByte(3);
    if (getter == "SByte")
        return jsb_GetSByte(3);
    if (getter == "Int16")
        return jsb_GetInt16(3);
    if (getter == "UInt16")
        return jsb_GetUInt16(3);
    if (getter == "UInt32")
        return jsb_GetUInt32(3);
    if (getter == "Int64")
        return static_cast<double>(jsb_GetInt64(3));
    if (getter == "UInt64")
        return static_cast<double>(jsb_GetUInt64(3));
    if (getter == "Char")
        return jsb_GetChar(3);
    if (getter == "Single")
        return jsb_GetSingle(3);
    if (getter == "Boolean")
        return jsb_GetBoolean(3);
    // A string is represented by its size in bytes, so a refused string, which comes back empty,
    // counts as 0 like a refused number.
    if (getter == "String")
        return static_cast<double>(std::string(jsb_GetString(3)).size());
    return jsb_GetDouble(3);
}

// Every row evaluates a new __v, saves it in slot 3 by a property read and reads it once. The
// expected results are not JavaScript's own conversions: '12' read as an integer gives 0 instead
// of 12, and '' read as a boolean gives 1 although a script treats it as false.
TEST_F(JsbSession, TypedGettersConvertBySaturatingAndTruncating)
{
    // Large numbers saturate at 32 bits before a narrow getter takes the low bits: 3e10 becomes
    // 2147483647, whose low byte is 255, while 300 keeps 300 - 256 = 44, 200 as a signed byte is
    // 200 - 256 = -56, and 70000 as 16 bits is 70000 - 65536 = 4464. For the unsigned getters a
    // whole -1 wraps to the largest value, but the fractions -5.5 and -2.5 give 0.
    const GetterCase cases[] = {
        {"3e10", "Int32", 2147483647},
        {"-3e10", "Int32", -2147483647 - 1},
        {"NaN", "Int32", 0},
        {"3.99", "Int32", 3},
        {"-3.99", "Int32", -3},
        {"300", "Byte", 44},
        {"3e10", "Byte", 255},
        {"200", "SByte", -56},
        {"70000", "Int16", 4464},
        {"-1", "UInt16", 65535},
        {"5e9", "UInt32", 4294967295.0},
        {"-1", "UInt32", 4294967295.0},
        {"-5.5", "UInt32", 0},
        {"-1", "UInt64", 18446744073709551615.0},
        {"-2.5", "UInt64", 0},
        {"1e300", "Int64", 9223372036854775807.0},
        {"0x4E2D", "Char", 0x4E2D},
        {"0.1", "Single", 0.1f},
        {"true", "Int32", 1},
        {"undefined", "Int32", 0},
        {"null", "Double", 0},
        {"'12'", "Int32", 0},
        {"2", "Boolean", 1},
        {"0", "Boolean", 0},
        {"''", "Boolean", 1},
        {"({})", "Boolean", 1},
        {"undefined", "Boolean", 0},
        {"NaN", "Boolean", 0},
    };
    for (const GetterCase& c : cases)
    {
        std::string source = std::string("var __v = ") + c.expression + ";";
        ASSERT_EQ(1, Eval(source.c_str()));
        jsb_GetProperty(0, "__v");
        double got = ReadSaved(c.getter);
        // Single is compared with a tolerance of a few units in the last place; the other getters
        // have to match exactly.
        if (std::string(c.getter) == "Single")
            EXPECT_FLOAT_EQ(static_cast<float>(c.expected), static_cast<float>(got)) << c.expression;
        else
            EXPECT_EQ(c.expected, got) << c.getter << "(" << c.expression << ")";
    }
}

// Numbers, booleans, undefined and null are read; a string or an object where
// a number (or a vector's component) is read gives 0 and a fault the managed
// side raises, never a silent conversion.
TEST_F(JsbSession, WrongKindsOfValuesLeaveAFault)
{
    // The getter may also be Vector2 or Vector3 here, names ReadSaved does not know; the callback
    // handles those two itself. The fault is the code that the first jsb_TakeArgumentFault after
    // the read has to return.
    struct Case
    {
        const char* expression;
        const char* getter;
        int32_t fault;
    };
    const Case cases[] = {
        {"7", "Int32", kJsbFaultNone},
        {"null", "Single", kJsbFaultNone},
        {"undefined", "Double", kJsbFaultNone},
        {"true", "Int64", kJsbFaultNone},
        {"'12'", "Int32", kJsbFaultString},
        {"'a'", "Single", kJsbFaultString},
        {"({ valueOf: function () { return 3; } })", "Double", kJsbFaultObject},
        {"[1]", "Byte", kJsbFaultObject},
        {"(function () {})", "UInt32", kJsbFaultObject},
        {"Symbol('s')", "Int16", kJsbFaultOtherKind},
        {"'a'", "Boolean", kJsbFaultNone},
        {"({ x: 1, y: 2, z: 3 })", "Vector3", kJsbFaultNone},
        {"null", "Vector3", kJsbFaultNotAnObject},
        {"undefined", "Vector3", kJsbFaultNone},
        {"'text'", "String", kJsbFaultNone},
        {"null", "String", kJsbFaultNone},
        {"undefined", "String", kJsbFaultNone},
        {"5", "String", kJsbFaultNotAString},
        {"({ name: 'Boat' })", "String", kJsbFaultNotAString},
        {"({ toString: function () { throw 'no text'; } })", "String", kJsbFaultNotAString},
        {"false", "String", kJsbFaultNotAString},
        {"5", "Vector3", kJsbFaultNotAnObject},
        {"'v'", "Vector2", kJsbFaultNotAnObject},
        {"({ x: 1, y: 'a' })", "Vector2", kJsbFaultComponent},
        {"({ x: 1, y: 2, z: {} })", "Vector3", kJsbFaultComponent},
    };
    for (const Case& c : cases)
    {
        // -1 means that no scalar was read. The vector getters return nothing, so their rows leave
        // it at -1 and skip the check for a neutral 0 further down.
        double got = -1;
        int32_t fault = -1;
        // The read has to happen inside a CS.Call, because outside one no fault is kept, as the
        // end of the test shows. Vectors are read from the call's own argument in slot 0; the
        // scalar getters fetch the same value again through the global __v into slot 3.
        Calls().csCall = [&](int32_t, int32_t, int32_t, bool, int32_t)
        {
            if (std::string(c.getter) == "Vector3")
                jsb_GetVector3(0);
            else if (std::string(c.getter) == "Vector2")
                jsb_GetVector2(0);
            else
            {
                jsb_GetProperty(0, "__v");
                got = ReadSaved(c.getter);
            }
            fault = jsb_TakeArgumentFault();
            // Taking the fault clears it, so a second take must find none; otherwise one bad
            // argument would be blamed on the next read as well.
            EXPECT_EQ(kJsbFaultNone, jsb_TakeArgumentFault());
            return 1;
        };
        ASSERT_EQ(1, Eval((std::string("var __v = ") + c.expression + "; CS.Call(0, 0, 0, false, __v);").c_str()));
        EXPECT_EQ(c.fault, fault) << c.getter << "(" << c.expression << ")";
        if (c.fault != kJsbFaultNone && got != -1)
        {
            EXPECT_EQ(0, got) << c.expression;
        }
    }
    // The callback refers to got, fault and c of a loop pass that has ended, so it must be gone
    // before another script could reach it.
    Calls().csCall = nullptr;
    // Outside a call nothing is kept.
    ASSERT_EQ(1, Eval("var __v = 'a';"));
    jsb_GetProperty(0, "__v");
    EXPECT_EQ(0, jsb_GetInt32(3));
    EXPECT_EQ(kJsbFaultNone, jsb_TakeArgumentFault());
}

// Script code that throws while a CS.Call's arguments are converted (a Proxy
// trap, a getter, valueOf) throws to the calling script, even when the
// managed side goes on; outside a call it is reported.
TEST_F(JsbSession, ExceptionsDuringArgumentConversionReachTheScript)
{
    std::vector<int32_t> faults;
    Calls().csCall = [&](int32_t op, int32_t, int32_t, bool, int32_t)
    {
        if (op == 1)
            jsb_GetInt32(1);
        else if (op == 2)
            jsb_GetVector3(0);
        else if (op == 3)
        {
            // The argument is fetched first and its length read by id afterwards, so the proxy's
            // trap runs in a later engine call than the argument read; the exception still has to
            // reach the calling script.
            const int32_t id = jsb_GetObjectId(0);
            jsb_GetArrayLength(id);
        }
        faults.push_back(jsb_TakeArgumentFault());
        return 1;
    };
    const char* const calls[] = {
        "CS.Call(1, 0, 0, false, new Proxy({}, { get: function () { throw 'trap'; } }))",
        "CS.Call(2, 0, 0, false, { get x() { throw 'trap'; } })",
        "CS.Call(3, 0, 0, false, new Proxy([], { get: function () { throw 'trap'; } }))",
        "CS.Call({ valueOf: function () { throw 'trap'; } }, 0, 0, false)",
    };
    for (const char* call : calls)
    {
        // caught starts as 'none' for every call, so a call that wrongly returns normally shows up
        // as 'none' instead of the 'trap' left by the call before it.
        ASSERT_EQ(1,
                  Eval((std::string("var caught = 'none'; try { ") + call + "; } catch (e) { caught = e; }").c_str()));
        jsb_GetProperty(0, "caught");
        EXPECT_STREQ("trap", jsb_GetString(3)) << call;
    }
    // There are four calls but three faults: in the last one the valueOf of the operation argument
    // throws while CS.Call converts its own parameters, so the callback does not run and nothing
    // is added.
    EXPECT_EQ((std::vector<int32_t>{kJsbFaultScriptThrew, kJsbFaultScriptThrew, kJsbFaultScriptThrew}), faults);
    // A managed report after such a fault leaves the script's own exception.
    Calls().csCall = [](int32_t, int32_t, int32_t, bool, int32_t)
    {
        jsb_GetSingle(1);
        jsb_ReportError("the managed side stopped");
        return 0;
    };
    ASSERT_EQ(1, Eval("var caught = 'none'; try { CS.Call(0, 0, 0, false, new Proxy({}, { get: function () {"
                      " throw 'trap'; } })); } catch (e) { caught = e; }"));
    jsb_GetProperty(0, "caught");
    EXPECT_STREQ("trap", jsb_GetString(3));
    // Emptied so that the single error expected below can come only from the length read made
    // outside a call.
    Calls().errors.clear();
    ASSERT_EQ(1, Eval("var outside = new Proxy([], { get: function () { throw 'trap'; } });"));
    jsb_GetProperty(0, "outside");
    EXPECT_EQ(0, jsb_GetArrayLength(jsb_GetObjectId(3)));
    EXPECT_EQ(1u, Calls().errors.size());
}

// A read from slot 3 gives up the saved value: 123456.5 reads as 123456 once, then as 0 with type
// undefined. An entry whose count was raised by jsb_AddRef is not released by that read, which is
// why the tests call jsb_AddRef on ids they want to keep using.
TEST_F(JsbSession, ConsumingSavedReadReleasesTheEntry)
{
    ASSERT_EQ(1, Eval("var big = 123456.5; var o = { k: 7 };"));
    jsb_GetProperty(0, "big");
    EXPECT_EQ(123456, jsb_GetInt32(3));
    EXPECT_EQ(0, jsb_GetInt32(3));
    EXPECT_EQ(1, jsb_GetValueType(3)); // undefined
    // A held entry survives the consuming read.
    jsb_GetProperty(0, "o");
    int32_t id = jsb_GetObjectId(3);
    EXPECT_GT(id, 0);
    jsb_AddRef(id);
    jsb_GetProperty(0, "o");
    EXPECT_EQ(128, jsb_GetValueType(3));
    jsb_GetObjectId(3);
    EXPECT_EQ(128, jsb_GetValueType(3));
}

// The type is a set of bits. A number has 64 plus 4 when it is whole or 8 when it has a fraction,
// so 5 gives 68 and 5.5 gives 72; an array has the same 128 as a plain object, so the mask cannot
// tell them apart.
TEST_F(JsbSession, ValueTypeMasks)
{
    const std::pair<const char*, int32_t> cases[] = {{"undefined", 1}, {"null", 2}, {"5", 4 | 64}, {"5.5", 8 | 64},
                                                     {"true", 16},     {"'s'", 32}, {"({})", 128}, {"[]", 128}};
    for (auto& [expression, mask] : cases)
    {
        std::string source = std::string("var __v = ") + expression + ";";
        ASSERT_EQ(1, Eval(source.c_str()));
        jsb_GetProperty(0, "__v");
        EXPECT_EQ(mask, jsb_GetValueType(3)) << expression;
    }
}

// The operation number selects one setter, and the script checks the value it gets back. Slot 0 is
// the result of the running call, while slot 1 writes the Value property of the object passed as
// argument, so case 7 is checked through ref.Value and not through the call's result.
TEST_F(JsbSession, SettersReachScripts)
{
    Calls().csCall = [](int32_t op, int32_t, int32_t, bool, int32_t)
    {
        switch (op)
        {
        // The 32 bits arrive as a signed number, so 4294967295 is -1 in the script.
        case 0:
            jsb_SetUInt32(0, 4294967295u);
            break;
        case 1:
            jsb_SetChar(0, 0x4E2D);
            break;
        case 2:
            jsb_SetDouble(0, std::nan(""));
            break;
        case 3:
            jsb_SetString(0, u"h\u00e9llo", 5);
            break;
        case 4:
            // A null string pointer arrives as undefined, not as null or an empty string.
            jsb_SetString(0, nullptr, 0);
            break;
        case 5:
            // 2 arrives as false, although the getter reads the script number 2 as true; the two
            // directions are not mirror images.
            jsb_SetBoolean(0, 2);
            break;
        case 6:
            jsb_SetInt64(0, 1ll << 40);
            break;
        case 7:
            jsb_SetInt32(1, 9);
            break; // "Value" of the current argument
        case 8:
            // The length counts UTF-16 units, not up to the first NUL: 5 for "whole", 1 for the
            // NUL and 4 for "tail" make 10, and the script has to receive all of them.
            jsb_SetString(0, u"whole\0tail", 10);
            break;
        }
        return 1;
    };
    ASSERT_EQ(1, Eval("var r = [CS.Call(0), CS.Call(1), CS.Call(2), CS.Call(3), CS.Call(4), CS.Call(5), CS.Call(6)];"
                      "var ref = { Value: 0 }; CS.Call(7, 0, 0, false, ref); var cut = CS.Call(8);"
                      "var ok = r[0] === -1 && r[1] === 0x4E2D && isNaN(r[2]) && r[3] === 'h\\u00e9llo' &&"
                      " r[4] === undefined && r[5] === false && r[6] === 1099511627776 && ref.Value === 9 &&"
                      " cut === 'whole\\u0000tail';"));
    jsb_GetProperty(0, "ok");
    EXPECT_EQ(1, jsb_GetBoolean(3));
}

TEST_F(JsbSession, ByReferenceArgumentsAndStrings)
{
    std::vector<std::string> out;
    Calls().csCall = [&](int32_t, int32_t, int32_t, bool, int32_t)
    {
        // Each read takes the next script argument, so the reads must keep the order of the
        // CS.Call below: the object's Value, the string with a NUL, the three-byte character, the
        // two lone halves and then the whole pair. A refused string still uses up its argument; if
        // it did not, the later results would shift.
        out.push_back(std::to_string(jsb_GetInt32(1)));
        // A string holding a NUL cannot cross as a C string: refused, not cut.
        out.push_back(jsb_GetString(0));
        out.push_back(std::to_string(jsb_TakeArgumentFault()));
        out.push_back(jsb_GetString(0));
        out.push_back(std::to_string(jsb_TakeArgumentFault()));
        // Half a surrogate pair has no UTF-8 form: refused, not replaced;
        // a whole pair crosses.
        for (int i = 0; i < 3; ++i)
        {
            out.push_back(jsb_GetString(0));
            out.push_back(std::to_string(jsb_TakeArgumentFault()));
        }
        return 1;
    };
    ASSERT_EQ(1, Eval("CS.Call(0,0,0,false,{ Value: 31 }, 'a\\u0000b', '\\u4e2d', 'a\\ud800b', '\\udc00',"
                      " '\\ud83d\\ude00')"));
    const std::string surrogate = std::to_string(kJsbFaultLoneSurrogate);
    // U+4E2D takes three bytes in UTF-8, and the pair D83D DE00 is the single character U+1F600,
    // which takes four. A refused string gives an empty text plus its fault, and a good one is
    // followed by 0, so a fault does not carry over to the next read.
    EXPECT_EQ((std::vector<std::string>{"31", "", std::to_string(kJsbFaultHoldsNul), "\xe4\xb8\xad", "0", "", surrogate,
                                        "", surrogate, "\xf0\x9f\x98\x80", "0"}),
              out);
}

// A vector sent to a script gets the prototype of the script class found by its path from the
// global object. Until that class exists the script receives undefined, and once it is defined the
// next call finds it, so an early failure must not be remembered.
TEST_F(JsbSession, VectorsNeedTheirScriptClass)
{
    Calls().csCall = [](int32_t, int32_t, int32_t, bool, int32_t)
    {
        jsb_SetVector2(0, 1.5f, -2.0f);
        return 1;
    };
    ASSERT_EQ(1, Eval("var none = CS.Call(0);"));
    jsb_GetProperty(0, "none");
    EXPECT_EQ(1, jsb_GetValueType(3));

    ASSERT_EQ(1, Eval("var DazazEngine = { Vector2: { ctor: { prototype: { kind: 'v2' } } } };"
                      "var v = CS.Call(0);"));
    ASSERT_EQ(1, Eval("if (v.kind !== 'v2' || v.x !== 1.5 || v.y !== -2 || v._fullname !== 'DazazEngine.Vector2')"
                      " throw new Error('bad vector');"));
    jsb_GetProperty(0, "v");
    EXPECT_EQ(1, jsb_IsVector2(3));
    EXPECT_EQ(0, jsb_IsVector3(3));
    jsb_GetVector2(3);
    EXPECT_FLOAT_EQ(1.5f, jsb_GetVectorX());
    EXPECT_FLOAT_EQ(-2.0f, jsb_GetVectorY());
    ASSERT_EQ(1, Eval("var w = { x: 1, y: 2.5 };"));
    jsb_GetProperty(0, "w");
    // Any object with numeric components can be read as a vector, without the script class. w has
    // no z, so z must come out as 0, and x and y must replace the values left by the Vector2 read
    // above.
    jsb_GetVector3(3);
    EXPECT_FLOAT_EQ(1.0f, jsb_GetVectorX());
    EXPECT_FLOAT_EQ(2.5f, jsb_GetVectorY());
    EXPECT_FLOAT_EQ(0.0f, jsb_GetVectorZ());
}

TEST_F(JsbSession, ArgumentIdsGrowAndArraysCollectThem)
{
    jsb_PushArgId(20);
    // Pushing at index 20 makes the table hold 32 slots; the refused index below must leave that
    // number as it is.
    EXPECT_EQ(32u, jsb::ArgIdCapacity());
    // An index no call could use is refused instead of growing the table.
    jsb_PushArgId(0x7fffffff);
    EXPECT_EQ(32u, jsb::ArgIdCapacity());
    ASSERT_EQ(1, Eval("var a = 'x'; var b = 5;"));
    jsb_GetProperty(0, "a");
    // The push goes to an index, so the order of pushing does not matter: 'x' is pushed first but
    // becomes element 1, and 5 becomes element 0. Index 2 gets nothing and has to read as
    // undefined in the array of three.
    jsb_PushArgId(1);
    jsb_GetProperty(0, "b");
    jsb_PushArgId(0);
    jsb_SetArray(2, 3, 1);
    int32_t arrayId = jsb_GetObjectId(3);
    ASSERT_GT(arrayId, 0);
    // Every jsb_GetElement below saves its value in slot 3, where the array was, and reading that
    // slot releases an entry with no count, so the array needs a count of its own to stay
    // reachable by id.
    jsb_AddRef(arrayId);
    EXPECT_EQ(3, jsb_GetArrayLength(arrayId));
    jsb_GetElement(arrayId, 0);
    EXPECT_EQ(5, jsb_GetInt32(3));
    jsb_GetElement(arrayId, 1);
    EXPECT_STREQ("x", jsb_GetString(3));
    jsb_GetElement(arrayId, 2);
    EXPECT_EQ(1, jsb_GetValueType(3));
    EXPECT_EQ(0, jsb_GetArrayLength(999999));
}

// A managed array of ten thousand references (a renderer's materials)
// crosses whole, each element in its own slot, with no line.
TEST_F(JsbSession, ArraysOfTenThousandElementsCrossWhole)
{
    constexpr int32_t kCount = 10000;
    // Installed before the pushes, so that a line logged while the table grows or while the array
    // is built is seen too.
    LogCapture log;
    for (int32_t i = 0; i < kCount; ++i)
    {
        // Slot 2 stages one value at a time, so each value has to be pushed before the next is
        // set. The factor 3 keeps values apart from indexes: element 4096 must read 12288 and the
        // last one 29997.
        jsb_SetInt32(2, i * 3);
        jsb_PushArgId(i);
    }
    jsb_SetArray(2, kCount, 1);
    const int32_t arrayId = jsb_GetObjectId(3);
    ASSERT_GT(arrayId, 0);
    jsb_AddRef(arrayId);
    EXPECT_EQ(kCount, jsb_GetArrayLength(arrayId));
    jsb_GetElement(arrayId, kCount - 1);
    EXPECT_EQ((kCount - 1) * 3, jsb_GetInt32(3));
    jsb_GetElement(arrayId, 4096);
    EXPECT_EQ(4096 * 3, jsb_GetInt32(3));
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // message, so front() is not called on an empty list.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
}

// An array of numbers crosses in one step, each element the value its own
// type's setter makes, and takes no argument ids.
TEST_F(JsbSession, ArraysOfNumbersCrossWholeAsTheirSettersMakeEachElement)
{
    const bool flags[] = {true, false};
    const int8_t small[] = {-128, 127};
    const uint32_t wide[] = {7u, 0xFFFFFFFFu};
    const int64_t big[] = {int64_t(1) << 40, -3};
    const float halves[] = {0.5f, -1.25f};
    const struct
    {
        JsbPrimitiveKind kind;
        const void* data;
        // Written as the type's single-value setter would deliver the elements, which is why the
        // unsigned 0xFFFFFFFF is listed as -1.
        const char* sameAs; // the two elements as script literals
    } cases[] = {
        {kJsbPrimitiveBool, flags, "[true, false]"},   {kJsbPrimitiveSByte, small, "[-128, 127]"},
        {kJsbPrimitiveUInt32, wide, "[7, -1]"},        {kJsbPrimitiveInt64, big, "[1099511627776, -3]"},
        {kJsbPrimitiveSingle, halves, "[0.5, -1.25]"},
    };
    const size_t slots = jsb::ArgIdCapacity();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sameAs);
        ASSERT_EQ(1, jsb_SetPrimitiveArray(2, c.kind, c.data, 2));
        const int32_t arrayId = jsb_GetObjectId(3);
        ASSERT_GT(arrayId, 0);
        ASSERT_EQ(1, jsb_SetProperty(0, "crossed", arrayId));
        // Object.is compares type as well as value, so a boolean that crossed as 1 instead of true
        // fails. The length is checked too, because every() only walks the two expected elements.
        const std::string same = std::string("Array.isArray(crossed) && crossed.length === 2 && ") + c.sameAs +
                                 ".every(function (v, i) { return Object.is(v, crossed[i]); }) ? 1 : 0";
        EXPECT_EQ(1.0, Number(same.c_str()));
    }
    EXPECT_EQ(slots, jsb::ArgIdCapacity());
    // An unknown kind makes nothing.
    EXPECT_EQ(0, jsb_SetPrimitiveArray(2, static_cast<JsbPrimitiveKind>(99), flags, 2));
}

// Temporaries pushed as arguments and the result of a call that needs no id
// stay out of the value table; a collection in between keeps them.
TEST_F(JsbSession, TemporaryArgumentsAndSlotResultsTakeNoTableEntries)
{
    ASSERT_EQ(1, Eval("function join(a, b, c) { return [a, b, c.k].join(','); }"));
    int32_t join = jsb_GetFunctionProperty(0, "join");
    jsb_AddRef(join);
    const int32_t count = jsb_GetValueCount();
    jsb_SetInt32(2, 7);
    jsb_PushArgId(0);
    const char16_t text[] = u"a new string";
    // std::size counts the closing zero, so 13 - 1 = 12 units are passed.
    jsb_SetString(2, text, static_cast<int32_t>(std::size(text)) - 1);
    jsb_PushArgId(1);
    ASSERT_EQ(1, Eval("var holder = { k: 'obj' };"));
    jsb_GetProperty(0, "holder");
    jsb_SetObject(2, jsb_GetObjectId(3));
    jsb_PushArgId(2);
    const int32_t afterPush = jsb_GetValueCount();
    // Collecting between the pushes and the call proves that staged arguments are kept alive by
    // the argument table itself: the number and the string are in no script variable.
    jsb_CollectGarbage();
    EXPECT_EQ(1, jsb_InvokeFunction(0, join, 3));
    EXPECT_STREQ("7,a new string,obj", jsb_GetString(2));
    EXPECT_EQ(afterPush, jsb_GetValueCount());
    // The one entry of slack is for holder, which gets an id when jsb_GetObjectId hands it out;
    // the pushed number and string must add none.
    EXPECT_LE(afterPush, count + 1);
    // A call with an id for its result still hands one out.
    EXPECT_GT(jsb_CallFunction(0, join, 0), 0);
    EXPECT_EQ(0, jsb_InvokeFunction(0, 987654321, 0));
}

TEST_F(JsbSession, CallsGoThroughTheEntryFunctionWhenDefined)
{
    ASSERT_EQ(1, Eval("var self = { tag: 't' }; var log = [];"
                      "function f(a, b, c) { log.push(this.tag + ':' + a + ',' + b + ',' + c); return a; }"));
    int32_t f = jsb_GetFunctionProperty(0, "f");
    jsb_AddRef(f);
    jsb_GetProperty(0, "self");
    int32_t self = jsb_GetObjectId(3);
    jsb_AddRef(self);
    ASSERT_EQ(1, Eval("var five = 5; var six = 6;"));
    // A push does not use up the saved value: after one property read, 5 goes to both index 0 and
    // index 1, which is why the first log entry reads 5,5,6.
    jsb_GetProperty(0, "five");
    jsb_PushArgId(0);
    jsb_PushArgId(1);
    jsb_GetProperty(0, "six");
    jsb_PushArgId(2);
    int32_t result = jsb_CallFunction(self, f, 3);
    EXPECT_GT(result, 0);
    EXPECT_EQ(5, jsb_GetInt32(2));
    EXPECT_EQ(0, jsb_FindEntryFunction());
    // Once defined, this function stands between the native call and f. It runs with CS as this
    // and gets the target object, the function and then the pushed arguments. It replaces the
    // second and third argument, so the log shows whether the call really went through it.
    ASSERT_EQ(1, Eval("CS.jsFunctionEntry = function (t, fn, a) { log.push('entry:' + (this === CS));"
                      " return fn.call(t, a, 'e', 'f'); };"));
    EXPECT_EQ(1, jsb_FindEntryFunction());
    jsb_GetProperty(0, "six");
    jsb_PushArgId(0);
    jsb_CallFunction(self, f, 1);
    EXPECT_EQ(6, jsb_GetInt32(2));
    ASSERT_EQ(1, Eval("var joined = log.join('|');"));
    jsb_GetProperty(0, "joined");
    // The first part is the direct call. The entry function then logs before it calls f, and f
    // gets the 6 that was pushed plus the 'e' and 'f' added on the way.
    EXPECT_STREQ("t:5,5,6|entry:true|t:6,e,f", jsb_GetString(3));
    EXPECT_EQ(0, jsb_CallFunction(self, 987654321, 0));
}

// A call with more arguments than the pooled buffers hold takes a buffer of
// its own, and every argument still arrives in order; the next long call
// works the same once the first buffer went.
TEST_F(JsbSession, ACallWithMoreArgumentsThanThePoolHoldsPassesThemAll)
{
    ASSERT_EQ(1, Eval("var got; function many() { got = Array.prototype.slice.call(arguments).join(','); }"
                      "var values = []; for (var i = 0; i < 20; ++i) values.push(i * 2);"));
    int32_t many = jsb_GetFunctionProperty(0, "many");
    jsb_AddRef(many);
    for (int call = 0; call < 2; ++call)
    {
        // The values pass one by one through the global arg and slot 3, then to their index. Index
        // i has to hold 2 * i, up to 38 at index 19, so a lost or swapped argument changes the
        // joined text.
        for (int i = 0; i < 20; ++i)
        {
            ASSERT_EQ(1, Eval(("var arg = values[" + std::to_string(i) + "];").c_str()));
            jsb_GetProperty(0, "arg");
            jsb_PushArgId(i);
        }
        EXPECT_GT(jsb_CallFunction(0, many, 20), 0);
        jsb_GetProperty(0, "got");
        EXPECT_STREQ("0,2,4,6,8,10,12,14,16,18,20,22,24,26,28,30,32,34,36,38", jsb_GetString(3)) << call;
    }
}

TEST_F(JsbSession, UnknownArgumentIdsPassUndefinedAndErrorsGiveUndefined)
{
    ASSERT_EQ(1, Eval("var seen; function g(a, b, c) { seen = [a, typeof b, c].join(','); }"
                      "function bad() { throw new Error('inside'); } var five = 5; var six = 6;"));
    int32_t g = jsb_GetFunctionProperty(0, "g");
    jsb_AddRef(g);
    jsb_GetProperty(0, "five");
    jsb_PushArgId(0);
    jsb_GetProperty(0, "six");
    jsb_PushArgId(2);
    // slot 1 never written after growing: id 0 names nothing
    jsb_CallFunction(0, g, 3);
    jsb_GetProperty(0, "seen");
    EXPECT_STREQ("5,undefined,6", jsb_GetString(3));
    // The previous result is released when the next call ends.
    int32_t first = jsb_CallFunction(0, g, 0);
    ASSERT_GT(first, 0);
    int32_t bad = jsb_GetFunctionProperty(0, "bad");
    // A call that throws still returns a valid id, naming undefined, and reports the error once.
    // Only a function id that names nothing makes the call return 0.
    int32_t result = jsb_CallFunction(0, bad, 0);
    EXPECT_NE(first, result);
    EXPECT_EQ(-1, jsb_AddRef(first));
    EXPECT_EQ(1, jsb_GetValueType(2));
    EXPECT_GT(result, 0);
    ASSERT_EQ(1u, Calls().errors.size());
    EXPECT_NE(std::string::npos, Calls().errors[0].message.find("inside"));
}

// The class path is walked from the global object and the new object takes the prototype of the
// class's ctor. Plain has no ctor, so an ordinary object results, and the trailing dot of its path
// is accepted. A path that is empty, has an empty middle part or runs through something without
// the next name gives 0.
TEST_F(JsbSession, ObjectsByClassPathAndByConstructor)
{
    ASSERT_EQ(1, Eval("var a = { b: { C: { ctor: { prototype: { hello: function () { return 'hi'; } } } },"
                      "                 Plain: {} }, x: 3 };"
                      "function jsb_CallObjectCtor(name) { return { made: name }; }"));
    int32_t made = jsb_CreateJsObject("a.b.C");
    ASSERT_GT(made, 0);
    jsb_GetFunctionProperty(made, "hello");
    EXPECT_GT(jsb_GetFunctionProperty(made, "hello"), 0);
    int32_t plain = jsb_CreateJsObject("a.b.Plain.");
    ASSERT_GT(plain, 0);
    jsb_GetFunctionProperty(plain, "hasOwnProperty");
    EXPECT_GT(jsb_GetFunctionProperty(plain, "hasOwnProperty"), 0);
    EXPECT_EQ(0, jsb_CreateJsObject("a.x.C"));
    EXPECT_EQ(0, jsb_CreateJsObject(""));
    EXPECT_EQ(0, jsb_CreateJsObject("a..b"));
    int32_t viaCtor = jsb_CreateJsObjectViaCtor("Widget");
    ASSERT_GT(viaCtor, 0);
    jsb_GetProperty(viaCtor, "made");
    EXPECT_STREQ("Widget", jsb_GetString(3));
    // Property calls fall back to the global for ids that name no object.
    ASSERT_EQ(1, Eval("var seven = 7;"));
    jsb_GetProperty(0, "seven");
    int32_t seven = jsb::FindValueId(JS::Int32Value(7));
    ASSERT_GT(seven, 0);
    // The id names the number 7, which cannot hold properties, so copy is set on the global object
    // with 7 as its value. An unknown id for the value, as in the next call, sets nothing and
    // returns 0.
    EXPECT_EQ(1, jsb_SetProperty(seven, "copy", seven));
    EXPECT_EQ(0, jsb_SetProperty(0, "copy2", 99999999));
    jsb_GetProperty(0, "copy");
    EXPECT_EQ(7, jsb_GetInt32(3));
}

// Staged arguments and slot results are written with the post barrier only
// when a cell is involved: a number replaced by a fresh object, an object by
// a number, each held by nothing but the slot while the nursery is collected
// many times over, must still read back.
TEST_F(JsbSession, StagedArgumentsAndSlotResultsSurviveNurseryCollectionsWhateverTheyReplace)
{
    // churn allocates a million small objects and drops them a thousand at a time, so the nursery
    // is collected repeatedly without the heap growing.
    ASSERT_EQ(1, Eval("function show(a) { return typeof a === 'object' ? a.k : String(a); }"
                      "function make(n) { return { k: 'made' + n }; }"
                      "function churn() { var a = []; for (var i = 0; i < 1000000; ++i) { a.push({ i: i }); if "
                      "(a.length > 1000) a = []; } }"));
    const int32_t show = jsb_GetFunctionProperty(0, "show");
    const int32_t make = jsb_GetFunctionProperty(0, "make");
    jsb_AddRef(show);
    jsb_AddRef(make);
    struct Case
    {
        bool firstObject;
        bool secondObject;
        const char* expected;
    };
    const Case cases[] = {
        {false, true, "fresh"},
        {true, false, "9"},
        {false, false, "9"},
        {true, true, "fresh"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.firstObject ? "object" : "number") + " then " +
                     (c.secondObject ? "object" : "number"));
        // Both passes push to index 0, so the second value replaces the first in the same slot;
        // the four cases cover every pairing of number and object.
        for (bool second : {false, true})
        {
            const bool object = second ? c.secondObject : c.firstObject;
            if (object)
            {
                ASSERT_EQ(1, Eval("var fresh = { k: 'fresh' };"));
                jsb_GetProperty(0, "fresh");
                jsb_SetObject(2, jsb_GetObjectId(3));
                // Removes the script's own reference, leaving the slot as the only holder. If the
                // write had skipped a barrier it needed, the collections in churn would leave the
                // slot with a dead address.
                ASSERT_EQ(1, Eval("fresh = null;"));
            }
            else
                jsb_SetInt32(2, second ? 9 : 4);
            // The first number is 4 and the second 9, so a slot still holding the replaced value
            // would read back as 4.
            jsb_PushArgId(0);
        }
        // Evaluated, not called: a call would take the pushed arguments.
        ASSERT_EQ(1, Eval("churn();"));
        ASSERT_EQ(1, jsb_InvokeFunction(0, show, 1));
        EXPECT_STREQ(c.expected, jsb_GetString(2));
    }
    // A slot result that is a fresh object, read after the nursery moved it.
    jsb_SetInt32(2, 3);
    jsb_PushArgId(0);
    ASSERT_EQ(1, jsb_InvokeFunction(0, make, 1));
    ASSERT_EQ(1, Eval("churn();"));
    const int32_t made = jsb_GetObjectId(2);
    jsb_GetProperty(made, "k");
    EXPECT_STREQ("made3", jsb_GetString(3));
}

// A call result's id is released by the next call, and until then it is an
// entry like any other: whatever is done with the id (a count, a flag, a
// finalizer, the same value entered again, a release) and whichever
// collection moves or frees its value in between, it reads, is found and is
// kept or let go as an entry made by AddValue would be.
TEST_F(JsbSession, ACallResultIdIsAnEntryLikeAnyOtherUntilTheNextCall)
{
    JSContext* cx = jsb::Context();
    // make counts up, so every object has its own k and an id that came to name another object is
    // noticed. makeKept also stores its object in keep, which gives the cases a result the script
    // itself holds.
    ASSERT_EQ(1, Eval("var made = 0; function make() { return { k: ++made }; }"
                      "function number() { return 2.5; } function other() { return -7; } function nothing() {}"
                      "var keep = null; function makeKept() { keep = make(); return keep; }"
                      "function churn() { var a = []; for (var i = 0; i < 1000000; ++i) { a.push({ i: i }); if "
                      "(a.length > 1000) a = []; } }"));
    const int32_t make = jsb_GetFunctionProperty(0, "make"), number = jsb_GetFunctionProperty(0, "number"),
                  other = jsb_GetFunctionProperty(0, "other"), nothing = jsb_GetFunctionProperty(0, "nothing"),
                  makeKept = jsb_GetFunctionProperty(0, "makeKept");
    for (int32_t f : {make, number, other, nothing, makeKept})
        ASSERT_EQ(1, jsb_AddRef(f));

    // What is done with the result's id between the call that made it and the next call.
    enum class Action
    {
        None,
        AddRef,
        KeepAlive,
        Finalizer,
        Pending,
        RemoveRef,
        SameValueAgain,
    };
    // Which collection runs, and whether it comes before or after the action. The order matters
    // for the nursery: the value may move before the entry is marked as kept or after.
    enum class Collect
    {
        None,
        MinorBeforeAction,
        MinorAfterAction,
        FullAfterAction,
    };
    struct Case
    {
        const char* name;
        int32_t function;
        Action action;
        Collect collect;
        // Whether the id still names its value after the action and the collection, just before
        // the next call.
        bool heldBeforeNextCall;
        bool heldAfterNextCall; // the next call released it without force
    };
    // A count, the keep-alive flag or a finalizer carries the entry past the next call; the
    // pending mark or entering the same value again does not. A full collection drops entries that
    // nothing holds, numbers included. A finalizer does not prevent that: it is told the id
    // instead. An object held by a script survives the collection, but its entry still goes with
    // the next call.
    const Case cases[] = {
        {"nothing done", make, Action::None, Collect::None, true, false},
        {"counted", make, Action::AddRef, Collect::None, true, true},
        {"kept alive", number, Action::KeepAlive, Collect::None, true, true},
        {"finalizer attached", make, Action::Finalizer, Collect::None, true, true},
        {"pending", make, Action::Pending, Collect::None, true, false},
        {"released at once", number, Action::RemoveRef, Collect::None, false, false},
        {"entered again", makeKept, Action::SameValueAgain, Collect::None, true, false},
        {"moved by the nursery, then nothing", make, Action::None, Collect::MinorBeforeAction, true, false},
        {"moved by the nursery, then counted", make, Action::AddRef, Collect::MinorBeforeAction, true, true},
        {"counted, then moved by the nursery", make, Action::AddRef, Collect::MinorAfterAction, true, true},
        {"kept alive, then moved by the nursery", make, Action::KeepAlive, Collect::MinorAfterAction, true, true},
        {"entered again, then moved by the nursery", makeKept, Action::SameValueAgain, Collect::MinorAfterAction, true,
         false},
        {"an object nothing holds, collected", make, Action::None, Collect::FullAfterAction, false, false},
        {"a number nothing holds, collected", number, Action::None, Collect::FullAfterAction, false, false},
        {"a script's object, collected", makeKept, Action::None, Collect::FullAfterAction, true, false},
        {"counted, collected", make, Action::AddRef, Collect::FullAfterAction, true, true},
        {"finalizer attached, collected", make, Action::Finalizer, Collect::FullAfterAction, false, false},
    };
    // What an id reads as: the object's k, the number, or none.
    auto read = [&](int32_t id) -> std::string
    {
        JS::RootedValue v(cx);
        if (!jsb::GetValue(id, &v))
            return "<none>";
        if (!v.isObject())
            return std::to_string(v.toNumber());
        JS::RootedObject obj(cx, &v.toObject());
        JS::RootedValue k(cx);
        EXPECT_TRUE(JS_GetProperty(cx, obj, "k", &k));
        return "k" + std::to_string(k.toNumber());
    };
    auto churn = [&]()
    {
        // Comparing the collection counter proves that the nursery was really collected; without
        // that the cases about moved values could pass untested. A failed ASSERT leaves only this
        // lambda, not the whole test.
        const uint32_t minor = JS_GetGCParameter(cx, JSGC_MINOR_GC_NUMBER);
        ASSERT_EQ(1, Eval("churn();"));
        ASSERT_NE(minor, JS_GetGCParameter(cx, JSGC_MINOR_GC_NUMBER));
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts a result of a known kind in the slot first. The call under test then releases that
        // entry and adds its own, so the count before and after is the same in every case.
        jsb_CallFunction(0, nothing, 0);
        const int32_t count = jsb_GetValueCount();
        const int32_t result = jsb_CallFunction(0, c.function, 0);
        ASSERT_GT(result, 0);
        // The call released the last result and entered its own.
        EXPECT_EQ(count, jsb_GetValueCount());
        // Read before any collection, so that later reads are compared with the value as it was
        // before it could move.
        const std::string expected = read(result);
        ASSERT_NE("<none>", expected);
        if (c.collect == Collect::MinorBeforeAction)
            churn();
        switch (c.action)
        {
        case Action::None:
            break;
        case Action::AddRef:
            EXPECT_EQ(1, jsb_AddRef(result));
            break;
        case Action::KeepAlive:
            EXPECT_EQ(1, jsb_SetKeepAlive(result, 1));
            EXPECT_EQ(1, jsb_IsKeptAlive(result));
            break;
        case Action::Finalizer:
            EXPECT_EQ(1, jsb_AttachFinalizer(result));
            break;
        case Action::Pending:
            EXPECT_EQ(1, jsb::ValueSetPending(result));
            break;
        case Action::RemoveRef:
            // The entry had no count, so letting go of it removes it at once; -1 is also what an
            // id that no longer exists returns.
            EXPECT_EQ(-1, jsb_RemoveRef(result));
            break;
        case Action::SameValueAgain:
        {
            // A property read saves it (AddValue) under the same id.
            jsb_GetProperty(0, "keep");
            JS::RootedObject global(cx, jsb::GlobalObject());
            JS::RootedValue kept(cx);
            ASSERT_TRUE(JS_GetProperty(cx, global, "keep", &kept));
            // The same value has to come back under its existing id. Entering it again adds no
            // count, so the next call still releases the entry.
            EXPECT_EQ(result, jsb::GetOrAddValueId(kept, true));
            break;
        }
        }
        if (c.collect == Collect::MinorAfterAction)
            churn();
        // Drops notices left from cleaning up the previous case, so that the list holds only what
        // this case's full collection finalizes.
        Calls().finalized.clear();
        if (c.collect == Collect::FullAfterAction)
            jsb_CollectGarbage();
        EXPECT_EQ(c.action == Action::Finalizer && c.collect == Collect::FullAfterAction ? std::vector<int32_t>{result}
                                                                                         : std::vector<int32_t>{},
                  Calls().finalized);
        // The value, moved or not, and its id found from it.
        auto expectEntry = [&](bool held)
        {
            if (!held)
            {
                EXPECT_EQ("<none>", read(result));
                EXPECT_EQ(-1, jsb_AddRef(result));
                return;
            }
            EXPECT_EQ(expected, read(result));
            JS::RootedValue now(cx);
            ASSERT_TRUE(jsb::GetValue(result, &now));
            // A moved object has a new address, so this lookup works only if the map from values
            // to ids was updated along with the entry. Asking to add the value must then return
            // the same id instead of making a second entry.
            EXPECT_EQ(result, jsb::FindValueId(now));
            EXPECT_EQ(result, jsb::GetOrAddValueId(now, true));
        };
        expectEntry(c.heldBeforeNextCall);
        const int32_t beforeNext = jsb_GetValueCount();
        const int32_t next = jsb_CallFunction(0, other, 0);
        // Ids keep rising here, so the new result cannot take over the released id and make it
        // look as if it were still held.
        EXPECT_GT(next, result);
        expectEntry(c.heldAfterNextCall);
        // The next call adds one entry for its own result and takes one away if it releases the
        // old one. With nothing done that is +1 - 1 = 0; for a counted result, or one that was
        // already gone, only the +1 remains.
        EXPECT_EQ(beforeNext + (c.heldBeforeNextCall && !c.heldAfterNextCall ? 0 : 1), jsb_GetValueCount());
        // Let go of what the case holds, and of what it made.
        jsb_SetKeepAlive(result, 0);
        // Counts are taken back until none is left. The forced removal after the loop covers
        // entries that are still there without a count, such as one with a finalizer attached.
        while (jsb_RemoveRef(result) > 0)
        {
        }
        jsb::RemoveValue(result, true);
        EXPECT_EQ(-1, jsb_AddRef(result));
        // makeKept's object is still held by the script; clearing keep and collecting lets it go,
        // so the next case starts without leftovers.
        ASSERT_EQ(1, Eval("keep = null;"));
        jsb_CollectGarbage();
    }
}

} // namespace JsbTests
