// Advertising identifier requests: a script's delegate and a native listener
// are answered within the request with the platform's identifier and
// tracking switch, each once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/CoreBindings/AdvertisingIdentifierService.h"
#include "managed/engine/Application.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/String.h"

namespace advertising_identifier_service_tests
{
// One shape for both kinds of receiver, so that script delegates and native listeners can be
// checked alike.
struct Answer
{
    std::string identifier;
    bool tracking;
    std::string error;
};
// The delegate is made from a plain function with no object to write to, so its answers go to this
// shared list. It outlives a test, which is why SetUp empties it.
std::vector<Answer>& Answers()
{
    static std::vector<Answer> answers;
    return answers;
}
// Writes "<null>" for a null string, so that a test can tell it from an empty one.
void Record(System::String* identifier, bool tracking, System::String* error)
{
    Answers().push_back(Answer{identifier != nullptr ? identifier->ToUtf8() : "<null>", tracking,
                               error != nullptr ? error->ToUtf8() : "<null>"});
}
int gQueries = 0;
// Reports success with fixed values and counts its calls, which shows whether a request really
// asked the platform.
bool FakeQuery(std::string& identifier, bool& tracking)
{
    ++gQueries;
    identifier = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";
    tracking = true;
    return true;
}

class RecordingListener : public AdvertisingIdentifierService::Listener
{
public:
    void OnAdvertisingIdentifier(AdvertisingIdentifierService& service, bool trackingEnabled,
                                 const core::string& errorMessage) override
    {
        // The callback does not carry the identifier, so it is read back from the service; the
        // service must therefore have stored it before calling its listeners.
        calls.push_back(Answer{service.GetAdvertisingId().c_str(), trackingEnabled, errorMessage.c_str()});
    }
    std::vector<Answer> calls;
};

class AdvertisingIdentifierServiceTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Answers().clear();
        gQueries = 0;
    }
    void TearDown() override
    {
        // The query is static and would otherwise stay in place for the next test; the first test
        // counts on starting without one.
        AdvertisingIdentifierService::SetPlatformQuery(nullptr);
        EngineWorldTest::TearDown();
    }
};

TEST_F(AdvertisingIdentifierServiceTest, TheDelegateIsCalledWithinTheRequestWithThePlatformsAnswer)
{
    using Callback = DazazEngine::Application::AdvertisingIdentifierCallback;
    // The platform stand-in: no identifier, tracking off.
    EXPECT_TRUE(DazazEngine::Application::RequestAdvertisingIdentifierAsync(Callback::Create(&Record)));
    // Nothing runs between the request and this check, so an answer put off to a later update
    // would fail here. ASSERT stops the test before the list is indexed.
    ASSERT_EQ(1u, Answers().size());
    EXPECT_EQ("", Answers()[0].identifier);
    EXPECT_FALSE(Answers()[0].tracking);
    EXPECT_EQ("", Answers()[0].error);

    AdvertisingIdentifierService::SetPlatformQuery(&FakeQuery);
    EXPECT_TRUE(DazazEngine::Application::RequestAdvertisingIdentifierAsync(Callback::Create(&Record)));
    ASSERT_EQ(2u, Answers().size());
    EXPECT_EQ("6F9619FF-8B86-D011-B42D-00CF4FC964FF", Answers()[1].identifier);
    EXPECT_TRUE(Answers()[1].tracking);
    // Each delegate is answered once: a later request calls only its own.
    EXPECT_TRUE(DazazEngine::Application::RequestAdvertisingIdentifierAsync(nullptr));
    // The null delegate is accepted; the count would be 3 if an earlier delegate were still
    // registered.
    EXPECT_EQ(2u, Answers().size());
}

TEST_F(AdvertisingIdentifierServiceTest, NativeListenersAreAnsweredOnceInOrder)
{
    AdvertisingIdentifierService::SetPlatformQuery(&FakeQuery);
    RecordingListener first, second;
    AdvertisingIdentifierService& service = AdvertisingIdentifierService::Get();
    EXPECT_TRUE(service.RequestNative(&first));
    EXPECT_TRUE(service.RequestNative(&second));
    // Checked after both requests: had the first listener stayed registered, the second request
    // would have given it two calls.
    ASSERT_EQ(1u, first.calls.size());
    ASSERT_EQ(1u, second.calls.size());
    EXPECT_EQ("6F9619FF-8B86-D011-B42D-00CF4FC964FF", first.calls[0].identifier);
    EXPECT_TRUE(second.calls[0].tracking);
    // Two requests make two queries, so the first answer is not reused for the second.
    EXPECT_EQ(2, gQueries);
}
} // namespace advertising_identifier_service_tests
