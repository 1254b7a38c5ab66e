// The connection settings as the connection reads them: through the
// interface, with their defaults, computed values made anew on every read.
#include <gtest/gtest.h>

#include <cstring>

#include "game/Core/ByteBuffer.h"
#include "game/Net/ConnectionSettings.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/String.h"

namespace connection_settings_tests
{
// Reads and writes one settings object through its interface pointer and checks what comes back. A
// fresh object shows the defaults, setters must show in the matching getters, and computed values
// must be separate objects on repeated reads, so that changing one result cannot leak into the
// next. The last test turns to the object that NetContext hands out, which is shared rather than
// made anew. The tests that build their own object leave that shared one alone, and all of them
// need the runtime that the suite sets up first.
class ConnectionSettingsTest : public ::testing::Test
{
protected:
    // Runs once, before the first test: the tests make managed objects and strings, which need an
    // initialized runtime.
    static void SetUpTestSuite() { ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727"); }
};

TEST_F(ConnectionSettingsTest, FreshObjectReportsDefaultsThroughInterface)
{
    ConnectionSettingsSource* source = ro2ded::New<ConnectionSettings>();
    EXPECT_EQ(443, source->get_port());
    EXPECT_EQ(65536u, source->get_helloSize());
    EXPECT_EQ(0u, source->get_peerRoute());
    EXPECT_EQ(0u, source->get_selfRoute());
    EXPECT_EQ("", source->get_keyPrefix()->ToUtf8());
    EXPECT_EQ(ConnectionSettings::kDefaultHost, source->get_host()->ToUtf8());
    EXPECT_EQ(ConnectionSettings::kDefaultHost, source->get_redirectHost()->ToUtf8());
    EXPECT_EQ(0, source->get_redirectPort());
    EXPECT_EQ(5000, source->get_connectTimeoutHint());
    EXPECT_EQ(3000, source->get_heartbeatHint());
    EXPECT_EQ(0u, source->get_handshakeValue());
    // The address switch is read as a list of integers. On a fresh object the list holds the
    // single element 1; the next test sets the switch to false and finds the single element 0.
    SettingsIntList* list = source->get_addressSwitchList();
    ASSERT_EQ(1, list->get_Count());
    EXPECT_EQ(1, list->get_Item(0));
}

TEST_F(ConnectionSettingsTest, SettersChangeWhatTheInterfaceReads)
{
    ConnectionSettingsSource* source = ro2ded::New<ConnectionSettings>();
    source->set_addressSwitch(false);
    source->set_host(System::String::New("game.example"));
    source->set_port(7001);
    // All 32 bits are set, so a value narrowed or clamped on its way through the setter or the
    // getter would not compare equal.
    source->set_peerRoute(0xFFFFFFFFu);
    source->set_selfRoute(7u);
    source->set_redirectHost(System::String::New("10.0.0.9"));
    source->set_redirectPort(9001);
    source->set_keyPrefix(System::String::New("pre"));
    SettingsIntList* list = source->get_addressSwitchList();
    ASSERT_EQ(1, list->get_Count());
    EXPECT_EQ(0, list->get_Item(0));
    EXPECT_EQ("game.example", source->get_host()->ToUtf8());
    EXPECT_EQ(7001, source->get_port());
    EXPECT_EQ(0xFFFFFFFFu, source->get_peerRoute());
    EXPECT_EQ(7u, source->get_selfRoute());
    EXPECT_EQ("10.0.0.9", source->get_redirectHost()->ToUtf8());
    EXPECT_EQ(9001, source->get_redirectPort());
    EXPECT_EQ("pre", source->get_keyPrefix()->ToUtf8());
}

TEST_F(ConnectionSettingsTest, ComputedValuesAreNewOnEveryRead)
{
    ConnectionSettingsSource* source = ro2ded::New<ConnectionSettings>();
    ByteBuffer* first = source->get_clientNonce();
    ByteBuffer* second = source->get_clientNonce();
    // Compares the pointers, not the contents: what counts is that two reads give two buffers.
    EXPECT_NE(first, second);
    for (ByteBuffer* nonce : {first, second})
    {
        EXPECT_EQ(16u, nonce->get_Length());
        // The position stands at the end, behind the 16 bytes written, so code that wants to read
        // the nonce from this buffer has to move the position first.
        EXPECT_EQ(16, nonce->get_Position());
        auto* bytes = nonce->ToArray();
        for (int i = 0; i < bytes->get_Length(); ++i)
            EXPECT_NE(nullptr, std::strchr(ConnectionSettings::kNonceAlphabet, bytes->Data()[i]));
    }

    SettingsTextMap* handshake = source->get_handshakeParams();
    ASSERT_EQ(1, handshake->get_Count());
    EXPECT_EQ(ConnectionSettings::kClientTag,
              handshake->get_Item(System::String::New(ConnectionSettings::kParamsKey))->ToUtf8());
    // Changes the map that was returned. The next read must still count 1 entry, not 2, which
    // shows that the getter does not hand out a map it keeps.
    handshake->Add(System::String::New("extra"), System::String::New("x"));
    EXPECT_EQ(1, source->get_handshakeParams()->get_Count());
    SettingsTextMap* text = source->get_textParams();
    EXPECT_NE(text, source->get_textParams());
    text->Clear();
    EXPECT_EQ(1, source->get_textParams()->get_Count());
    EXPECT_EQ(ConnectionSettings::kClientTag, source->get_clientTag()->ToUtf8());
}

TEST_F(ConnectionSettingsTest, ContextSharesOneSettingsObject)
{
    ConnectionSettingsSource* shared = NetContext::get_Settings();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, NetContext::get_Settings());
    // Compares the runtime class of the object, since the interface pointer alone does not tell
    // which class stands behind it.
    EXPECT_EQ(ro2ded::ClassOf<ConnectionSettings>(), shared->klass);
}
} // namespace connection_settings_tests
