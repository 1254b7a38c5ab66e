#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Networking/InvokeRpcMethod.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "platform/net/BitStream.h"
#include "platform/net/StringCompressor.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"

namespace rpc_tests
{
// A script with RPC methods; what the last call saw.
struct RpcTarget : System::Object
{
    static inline int s_Calls = 0;
    static inline int32_t s_Int = 0;
    static inline float s_Float = 0;
    static inline bool s_Bool = false;
    static inline std::string s_Text;
    static inline std::vector<int32_t> s_Ints;
    static inline std::vector<uint8_t> s_Bytes;

    void Mixed(int32_t i, float f, bool b, System::String* text, System::ArrayOf<int32_t>* ints)
    {
        ++s_Calls;
        s_Int = i;
        s_Float = f;
        s_Bool = b;
        s_Text = text != nullptr ? text->ToUtf8() : "(null)";
        s_Ints.clear();
        for (int32_t k = 0; ints != nullptr && k < ints->get_Length(); ++k)
            s_Ints.push_back((*ints)[k]);
    }
    void Bytes(System::ArrayOf<uint8_t>* bytes)
    {
        ++s_Calls;
        s_Bytes.clear();
        for (int32_t k = 0; bytes != nullptr && k < bytes->get_Length(); ++k)
            s_Bytes.push_back((*bytes)[k]);
    }
    void Unsupported(int32_t, double) { ++s_Calls; }

    static void DefineClass(ro2ded::ClassBuilder<RpcTarget>& c)
    {
        c.Name("NetworkingTests.dll", "NetworkingTests", "RpcTarget")
            .Method("Mixed", &RpcTarget::Mixed)
            .Method("Bytes", &RpcTarget::Bytes)
            .Method("Unsupported", &RpcTarget::Unsupported);
    }
};

class InvokeRpcMethodTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool started = false;
        if (!started)
        {
            const char* argv[] = {"networking_tests"};
            started = InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        }
        ASSERT_TRUE(started);
    }
    void SetUp() override
    {
        RpcTarget::s_Calls = 0;
        target = ro2ded::New<RpcTarget>();
    }
    ScriptingMethodPtr Method(const char* name)
    {
        return FindScriptingMethodByName(ro2ded::ClassOf<RpcTarget>(), name, -1);
    }
    bool Invoke(const char* name, net::BitStream& stream)
    {
        return InvokeRpcMethodOnInstance(reinterpret_cast<ScriptingObjectPtr>(target), Method(name), stream,
                                         net::SystemAddress::Loopback(1), 2500, NetworkViewID::Allocated(3), 0,
                                         "RpcTarget", nullptr);
    }
    RpcTarget* target = nullptr;
};

TEST_F(InvokeRpcMethodTest, DecodesEachParameterInOrderAndCalls)
{
    net::BitStream s;
    s.Write(SInt32(-9));
    s.Write(1.25f);
    s.Write(true);
    net::StringCompressor::Encode("hi there", s);
    s.Write(SInt32(3));
    for (SInt32 v : {7, 8, 9})
    {
        // Array elements are copied as they lie in memory.
        s.WriteBytes(&v, 4);
    }
    ASSERT_TRUE(Invoke("Mixed", s));
    EXPECT_EQ(1, RpcTarget::s_Calls);
    EXPECT_EQ(-9, RpcTarget::s_Int);
    EXPECT_EQ(1.25f, RpcTarget::s_Float);
    EXPECT_TRUE(RpcTarget::s_Bool);
    EXPECT_EQ("hi there", RpcTarget::s_Text);
    EXPECT_EQ((std::vector<int32_t>{7, 8, 9}), RpcTarget::s_Ints);
}

TEST_F(InvokeRpcMethodTest, UnsupportedParameterTypeLogsTheMismatchAndCallsNothing)
{
    net::BitStream s;
    s.Write(SInt32(1));
    s.Write(UInt64(0));
    LogCapture log;
    EXPECT_FALSE(Invoke("Unsupported", s));
    EXPECT_EQ(0, RpcTarget::s_Calls);
    EXPECT_EQ(1, log.CountMessages("Failed to invoke arriving RPC method because the parameters didn't match the "
                                   "function declaration. 'Unsupported' of 'RpcTarget'.",
                                   kLogTypeError));
}

TEST_F(InvokeRpcMethodTest, ArrayCountsFromThePeerAreCheckedBeforeAllocating)
{
    struct Case
    {
        SInt32 count;
        size_t bytesThere;
        bool calls;
    };
    const Case cases[] = {{-1, 0, false}, {0x7FFFFFFF, 4, false}, {5, 4, false}, {4, 4, true}, {0, 0, true}};
    for (const Case& c : cases)
    {
        RpcTarget::s_Calls = 0;
        net::BitStream s;
        s.Write(c.count);
        for (size_t i = 0; i < c.bytesThere; ++i)
            s.Write(UInt8(i + 1));
        LogCapture log;
        EXPECT_EQ(c.calls, Invoke("Bytes", s)) << c.count;
        EXPECT_EQ(c.calls ? 1 : 0, RpcTarget::s_Calls) << c.count;
        if (c.calls)
        {
            EXPECT_EQ(size_t(c.count), RpcTarget::s_Bytes.size());
        }
    }
}

TEST_F(InvokeRpcMethodTest, ShortStreamOrOversizedStringFailsTheCall)
{
    net::BitStream cut;
    cut.Write(SInt32(1));
    LogCapture log;
    EXPECT_FALSE(Invoke("Mixed", cut));

    net::BitStream longText;
    longText.Write(SInt32(1));
    longText.Write(0.0f);
    longText.Write(false);
    net::StringCompressor::Encode(std::string(kMaxRpcStringLength + 1, 'a'), longText);
    longText.Write(SInt32(0));
    EXPECT_FALSE(Invoke("Mixed", longText));
    EXPECT_EQ(0, RpcTarget::s_Calls);
}

TEST(ArgumentArena, BlocksAreAlignedAndLargeRequestsGetTheirOwn)
{
    ArgumentArena arena;
    void* a = arena.Allocate(3);
    void* b = arena.Allocate(5);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 16);
    EXPECT_EQ(static_cast<char*>(a) + 16, static_cast<char*>(b));
    void* big = arena.Allocate(5000);
    ASSERT_NE(nullptr, big);
    std::memset(big, 0xAB, 5000);
    EXPECT_NE(nullptr, arena.Allocate(1000));
}
} // namespace rpc_tests
