/*
 * Drives PlayerConnection's native-side callbacks directly and checks the managed state they
 * leave: the singleton, its player list, its message subscriptions and the log. The fixture starts
 * a fresh ScriptWorld for each test and clears the static state on both sides of it, since the
 * singleton pointer and Received outlive a single test. Messages go in through
 * MessageCallbackInternal and come out either at a listener, which records them in Received, or as
 * a logged error.
 */
#include <gtest/gtest.h>

#include <string>

#include "managed/engine/Object.h"
#include "managed/engine/PlayerConnection.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace player_connection_tests
{
using namespace DazazEngine::Networking::PlayerConnection;

// Static because the listener lambda captures nothing; SetUp has to reset both fields or one
// test's count would reach the next.
struct Received
{
    static inline int count = 0;
    static inline PlayerMessageArgs* last = nullptr;
};

class PlayerConnectionTest : public ::testing::Test
{
public:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        m_World.Start();
        PlayerConnection::instanceObject = nullptr;
        Received::count = 0;
        Received::last = nullptr;
    }
    void TearDown() override
    {
        // Cleared before the world stops, so that no static still points at an object of a stopped
        // world.
        PlayerConnection::instanceObject = nullptr;
        Received::last = nullptr;
        m_World.Stop();
    }
    ScriptWorld m_World;
};

// The list keeps duplicates and a disconnect takes nothing out: connecting 3 twice and
// disconnecting it once still leaves two entries.
TEST_F(PlayerConnectionTest, ConnectionsAreListedAndUnsubscribedMessagesLogTheirGuid)
{
    PlayerConnection::ConnectedCallbackInternal(3);
    PlayerConnection* connection = PlayerConnection::get_instance();
    ASSERT_NE(nullptr, connection);
    EXPECT_EQ(connection, PlayerConnection::instanceObject);
    PlayerConnection::ConnectedCallbackInternal(3);
    PlayerConnection::DisconnectedCallback(3);
    ASSERT_EQ(2, connection->connectedPlayers->get_Count());
    EXPECT_EQ(3, connection->connectedPlayers->get_Item(0));
    EXPECT_EQ(3, connection->connectedPlayers->get_Item(1));

    const uint8_t bytes[] = {1, 2, 3};
    {
        // The id goes in braced and in capitals but is logged bare and in lower case, so the
        // search text differs from the argument.
        LogCapture log;
        PlayerConnection::MessageCallbackInternal(System::IntPtr{const_cast<uint8_t*>(bytes)}, 3, 7,
                                                  System::String::New("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ(kLogTypeError, log.messages[0].type);
        EXPECT_NE(std::string::npos, log.messages[0].text.find("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"));
    }
    EXPECT_EQ("System.FormatException",
              ManagedRaiseOf(
                  [] { PlayerConnection::MessageCallbackInternal(System::IntPtr{}, 0, 1, System::String::New("x")); })
                  .className);
}

TEST_F(PlayerConnectionTest, SubscribersOfTheMessageTypeReceiveItInOrder)
{
    PlayerConnection* connection = PlayerConnection::get_instance();
    auto* subscription = ro2ded::New<MessageSubscription>();
    // Stored as 32 bare lower-case digits while the message below carries dashes and capitals; the
    // two must still match.
    subscription->messageTypeId = System::String::New("0a1b2c3d4e5f60718293a4b5c6d7e8f9");
    connection->events->subscriptions->Add(subscription);
    auto* action = DazazEngine::Events::EventActionOf<PlayerMessageArgs*>::FromLambda(
        [](PlayerMessageArgs* args)
        {
            ++Received::count;
            Received::last = args;
        });
    subscription->callback->AddListener(action);
    LogCapture log;
    // 0x100000009 is 2^32 + 9; the listener sees player 9, the low 32 bits.
    PlayerConnection::MessageCallbackInternal(System::IntPtr{}, 0, 0x100000009ull,
                                              System::String::New("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"));
    EXPECT_TRUE(log.messages.empty());
    ASSERT_EQ(1, Received::count);
    EXPECT_EQ(9, Received::last->playerId);
    EXPECT_EQ(nullptr, Received::last->data);
}
} // namespace player_connection_tests
