// The game server tool's schedule: what its file may say, and what a client
// that logs in receives and the log tells, in order.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "tools/GameServer/peer/GameServerSchedule.h"

namespace game_server_schedule_tests
{
using Bytes = std::vector<uint8_t>;

TEST(GameServerScheduleTest, ReadsEveryKindInOrderAndTheLoginAnswer)
{
    GameServerSchedule schedule;
    std::string error;
    // The text mixes what the parser must skip or trim with the entries: a comment, an empty line,
    // a "\r\n" ending, leading blanks, and two entries that share frame 90.
    ASSERT_TRUE(ParseGameServerSchedule("# the harbour's evening\n"
                                        "login refuse\n"
                                        "\n"
                                        "60 tide 7\r\n"
                                        "  90 notice The ferry is late tonight\n"
                                        "90 unknown 99\n"
                                        "120 cut\n"
                                        "130 close\n",
                                        schedule, error))
        << error;
    EXPECT_TRUE(schedule.refuseLogin);
    // Of the eight lines, the comment, the empty line and the login line make no entry.
    ASSERT_EQ(5u, schedule.entries.size());
    EXPECT_EQ(ScheduleEntry::kTide, schedule.entries[0].kind);
    EXPECT_EQ(60, schedule.entries[0].frame);
    EXPECT_EQ(7, schedule.entries[0].value);
    EXPECT_EQ(ScheduleEntry::kNotice, schedule.entries[1].kind);
    EXPECT_EQ("The ferry is late tonight", schedule.entries[1].text);
    EXPECT_EQ(ScheduleEntry::kUnknown, schedule.entries[2].kind);
    EXPECT_EQ(99, schedule.entries[2].value);
    EXPECT_EQ(ScheduleEntry::kCut, schedule.entries[3].kind);
    EXPECT_EQ(120, schedule.entries[3].frame);
    EXPECT_EQ(ScheduleEntry::kClose, schedule.entries[4].kind);
    EXPECT_EQ(130, schedule.entries[4].frame);
}

// The tool's --close-after puts its close among the schedule's entries in
// frame order, after those of its own frame, so the frames never go down.
TEST(GameServerScheduleTest, ACloseAddedFromTheCommandLineKeepsTheFramesInOrder)
{
    // The frames alone cannot show where a close went when it shares a frame: 45 gives 45, 45, 60
    // either way round. The index tells them apart, as the close must be the second of the two.
    const struct
    {
        int32_t frame;
        std::vector<int32_t> frames; // the entries' frames afterwards
        size_t at;                   // where the close went
    } cases[] = {
        {10, {10, 45, 60}, 0},
        {45, {45, 45, 60}, 1},
        {50, {45, 50, 60}, 1},
        {400, {45, 60, 400}, 2},
    };
    for (const auto& c : cases)
    {
        GameServerSchedule schedule;
        std::string error;
        ASSERT_TRUE(ParseGameServerSchedule("45 tide 7\n60 notice The ferry is late tonight\n", schedule, error));
        AddCloseAt(schedule, c.frame);
        std::vector<int32_t> frames;
        for (const ScheduleEntry& entry : schedule.entries)
            frames.push_back(entry.frame);
        EXPECT_EQ(c.frames, frames) << c.frame;
        EXPECT_EQ(ScheduleEntry::kClose, schedule.entries[c.at].kind) << c.frame;
    }
}

TEST(GameServerScheduleTest, RefusesWhatItCannotSendWithTheLine)
{
    // The messages are compared whole, line number included. The cases sit just past the limits
    // where there is one: frame 0, level 1001 and a notice of 1001 bytes. "3x" shows that a number
    // with something behind it is refused, not cut to 3.
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"0 tide 3\n", "line 1: '0' is no frame number (1 or more) and no 'login'"},
        {"sometime tide 3\n", "line 1: 'sometime' is no frame number (1 or more) and no 'login'"},
        {"90 tide 3\n60 tide 4\n", "line 2: frame 60 comes before the frame of the line above"},
        {"60 tide\n", "line 1: a tide takes a level from 0 to 1000"},
        {"60 tide 1001\n", "line 1: a tide takes a level from 0 to 1000"},
        {"60 tide 3x\n", "line 1: a tide takes a level from 0 to 1000"},
        {"60 notice\n", "line 1: a notice takes a text of 1 to 1000 bytes"},
        {"60 notice " + std::string(1001, 'a') + "\n", "line 1: a notice takes a text of 1 to 1000 bytes"},
        {"60 unknown 40000\n", "line 1: 'unknown' takes a message id from 0 to 32767"},
        {"60 cut now\n", "line 1: 'cut' takes nothing more"},
        {"60 close 3\n", "line 1: 'close' takes nothing more"},
        {"60 storm 3\n", "line 1: unknown kind 'storm' (tide, notice, unknown, cut or close)"},
        {"login maybe\n", "line 1: 'login' takes 'accept' or 'refuse'"},
    };
    for (const auto& c : cases)
    {
        GameServerSchedule schedule;
        std::string error;
        EXPECT_FALSE(ParseGameServerSchedule(c.text, schedule, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

// A client of the game protocol over a plain socket, with the peer's RC4:
// enough to log in and read what follows.
class ProtocolClient
{
public:
    // A failed connect is only remembered, for Connected to tell; the constructor itself fails no
    // test.
    explicit ProtocolClient(int port)
    {
        m_Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        m_Connected = connect(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~ProtocolClient() { close(m_Socket); }
    bool Connected() const { return m_Connected; }

    void Send(int16_t id, const Bytes& body)
    {
        // RC4 is a stream cipher whose state moves on with each byte, so a message has to pass
        // through the cipher exactly once and in sending order. Before Key is called there is no
        // cipher and messages go out plain.
        Bytes bytes = GameWire::Message(id, body);
        if (m_SendCipher)
            m_SendCipher->Apply(bytes.data(), bytes.size());
        // MSG_NOSIGNAL makes a send on a connection the server has closed return an error; without
        // it, SIGPIPE would end the whole test process.
        send(m_Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // The next whole message; empty when the server closed first or sent
    // nothing within the time.
    Bytes Next(int timeoutMs = 5000)
    {
        // TCP keeps no message borders: one recv may bring half a message or several. Bytes gather
        // in m_Pending until the length in the first four, which counts the 16-byte header too, is
        // covered; what lies beyond stays for the next call.
        for (;;)
        {
            if (m_Pending.size() >= 4)
            {
                const int32_t length = GameWire::ReadI32(m_Pending, 0);
                if (length >= 16 && m_Pending.size() >= static_cast<size_t>(length))
                {
                    Bytes message(m_Pending.begin(), m_Pending.begin() + length);
                    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + length);
                    return message;
                }
            }
            pollfd p = {m_Socket, POLLIN, 0};
            // The timeout starts anew with each wait, so a message arriving in pieces may take
            // longer than timeoutMs in all.
            if (poll(&p, 1, timeoutMs) <= 0)
                return {};
            uint8_t chunk[4096];
            const ssize_t n = recv(m_Socket, chunk, sizeof(chunk), 0);
            if (n <= 0)
                return {};
            // Decrypted as it arrives and before it is stored, so m_Pending holds plain bytes and
            // the cipher keeps step with the stream, wherever messages begin or end.
            if (m_ReceiveCipher)
                m_ReceiveCipher->Apply(chunk, static_cast<size_t>(n));
            m_Pending.insert(m_Pending.end(), chunk, chunk + n);
        }
    }
    void Key(const std::string& key)
    {
        // Each direction has its own cipher over the same key, since the two streams advance
        // independently. Bytes already in m_Pending are not decrypted again, so the key is set
        // only once the plain handshake answer has been read.
        m_SendCipher = std::make_unique<TestRc4>(key);
        m_ReceiveCipher = std::make_unique<TestRc4>(key);
    }
    size_t Unread() const { return m_Pending.size(); }
    // Whether the server ends the connection within the time (what it
    // sends before is dropped).
    bool ClosedWithin(int timeoutMs)
    {
        for (;;)
        {
            pollfd p = {m_Socket, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0)
                return false;
            uint8_t chunk[4096];
            const ssize_t n = recv(m_Socket, chunk, sizeof(chunk), 0);
            // An orderly close (0) and an error such as a reset (negative) both count as closed.
            // The bytes dropped in this loop never pass the receive cipher, so Next could not
            // decrypt what follows them.
            if (n <= 0)
                return true;
        }
    }

    // Handshake, hello and login; the login answer.
    Bytes LogIn(const std::string& keyText)
    {
        // The handshake and its answer travel plain; everything from the hello on is encrypted. An
        // empty result at any step means the server closed or stayed silent, and IdOf turns it
        // into -1 for the caller's check.
        Send(1, {});
        if (Next().empty())
            return {};
        Key(keyText);
        Send(16, GameWire().Str("hello").I32(1).I32(1).bytes);
        if (Next().empty())
            return {};
        Send(32, GameWire().Map({}).I32(0).Str("tag").bytes);
        return Next();
    }

private:
    int m_Socket = -1;
    bool m_Connected = false;
    Bytes m_Pending;
    std::unique_ptr<TestRc4> m_SendCipher;
    std::unique_ptr<TestRc4> m_ReceiveCipher;
};

// The state byte of the login answer: after its one-pair map ("k", "v")
// and two numbers.
constexpr size_t kLoginState = 16 + 10 + 8;

int16_t IdOf(const Bytes& message)
{
    // Next returns an empty message on failure; -1 makes the comparison of ids fail without
    // reading past its end.
    return message.size() >= 16 ? GameWire::ReadI16(message, 12) : int16_t(-1);
}

// The text a data message carries: after its stamp, value and empty list.
std::string DataText(const Bytes& message)
{
    // Header, stamp, value and list count take 32 bytes, and the payload's own length 4 more, so
    // the text starts at byte 36. "tide 60 7" with its nine letters therefore makes a message of
    // 45 bytes.
    constexpr size_t kPayload = 16 + 8 + 4 + 4;
    if (message.size() < kPayload + 4)
        return {};
    return std::string(message.begin() + kPayload + 4, message.end());
}

class GameServerScheduleServing : public ::testing::Test
{
protected:
    // The server's thread logs into the fixture: it ends first.
    void TearDown() override { m_Server.Stop(); }
    void Serve(const std::string& text)
    {
        std::string error;
        // A failed ASSERT leaves only this function, and the test that called Serve goes on.
        ASSERT_TRUE(ParseGameServerSchedule(text, m_Schedule, error)) << error;
        ServeSchedule(m_Server, m_Schedule,
                      [this](const std::string& line)
                      {
                          std::lock_guard<std::mutex> hold(m_Lock);
                          m_Log.push_back(line);
                      });
    }
    std::vector<std::string> Log()
    {
        // The lines are added on the server's thread while the test reads, so the test gets a copy
        // made under the lock.
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_Log;
    }

    // Members are destroyed in reverse order, so the log and its lock go before the server
    // declared here. That is why TearDown has to stop the server's thread beforehand.
    GameServerDouble m_Server;
    GameServerSchedule m_Schedule;
    std::mutex m_Lock;
    std::vector<std::string> m_Log;
};

TEST_F(GameServerScheduleServing, SendsTheScheduleAfterTheLoginThenItsEndAndLogsTheGamesText)
{
    Serve("60 tide 7\n90 notice The ferry is late\n95 unknown 99\n");
    ProtocolClient client(m_Server.Port());
    ASSERT_TRUE(client.Connected());
    const Bytes login = client.LogIn(m_Server.keyText);
    ASSERT_EQ(33, IdOf(login));
    EXPECT_EQ(1, login[kLoginState]) << "the login's state: accepted";
    const Bytes tide = client.Next();
    ASSERT_EQ(kDataMessage, IdOf(tide));
    EXPECT_EQ(TidePayload(60, 7), DataText(tide));
    const Bytes notice = client.Next();
    ASSERT_EQ(kNoticeMessage, IdOf(notice));
    EXPECT_EQ(90, GameWire::ReadI32(notice, 16));
    // The whole body is compared, which also proves that nothing follows the notice's text.
    EXPECT_EQ(GameWire().I32(90).Str("The ferry is late").bytes, Bytes(notice.begin() + 16, notice.end()));
    EXPECT_EQ(99, IdOf(client.Next()));
    EXPECT_EQ(ScheduleEndPayload(3), DataText(client.Next()));
    client.Send(kTextMessage, GameWire().Map({{"a", "b"}}).Str("lamp 1 frame 30").bytes);
    // Sent after the text message, the heartbeat also serves as a marker: once its answer is here,
    // the server has dealt with the text and its log line can be expected. The heartbeat itself
    // must leave no line in the log.
    client.Send(36, GameWire().Map({}).F64(0.0).bytes);
    EXPECT_EQ(37, IdOf(client.Next())) << "the heartbeat's answer";
    const std::vector<std::string> expected = {
        "received the handshake (1)",
        "received the hello (16)",
        "received the login (32)",
        "accepted the login",
        "sent the tide, level 7 for frame 60",
        "sent the notice 'The ferry is late' for frame 90",
        "sent a message of the unknown id 99 for frame 95",
        "sent the end of the schedule (3 messages)",
        "received a text message (51): lamp 1 frame 30",
    };
    EXPECT_EQ(expected, Log());
}

TEST_F(GameServerScheduleServing, ARefusedLoginSendsNothingMore)
{
    Serve("login refuse\n60 tide 7\n");
    ProtocolClient client(m_Server.Port());
    const Bytes login = client.LogIn(m_Server.keyText);
    ASSERT_EQ(33, IdOf(login));
    EXPECT_EQ(kRefusedLoginState, login[kLoginState]);
    // The tide in the schedule must not go out after a refusal. Waiting 300 ms keeps the test
    // short, and a closed connection would pass as well.
    EXPECT_TRUE(client.Next(300).empty());
    EXPECT_EQ("refused the login", Log().back());
}

TEST_F(GameServerScheduleServing, ACutClosesTheConnectionInTheMiddleOfANotice)
{
    Serve("60 tide 7\n70 cut\n80 tide 9\n");
    ProtocolClient client(m_Server.Port());
    ASSERT_EQ(33, IdOf(client.LogIn(m_Server.keyText)));
    EXPECT_EQ(TidePayload(60, 7), DataText(client.Next()));
    // The first half of the notice announces 46 bytes but brings 23, so Next never finds a whole
    // message and returns empty when the connection ends. The tide for frame 80 would show up here
    // if serving went on after the cut.
    EXPECT_TRUE(client.Next().empty());
    EXPECT_GT(client.Unread(), 0u) << "part of the notice came";
    EXPECT_EQ("cut the connection in the middle of a notice for frame 70", Log().back());
}

// A close waits for the game: the schedule asks it to report the frame,
// and the connection stays through every earlier report and other text
// until the game reports that frame.
TEST_F(GameServerScheduleServing, ACloseComesWhenTheGameReportsItsFrame)
{
    Serve("60 tide 7\n70 close\n80 tide 9\n");
    ProtocolClient client(m_Server.Port());
    ASSERT_EQ(33, IdOf(client.LogIn(m_Server.keyText)));
    EXPECT_EQ(TidePayload(60, 7), DataText(client.Next()));
    // The close takes its place in the schedule as a request, and the tide behind it is still
    // sent.
    EXPECT_EQ(ReportPayload(70), DataText(client.Next()));
    EXPECT_EQ(TidePayload(80, 9), DataText(client.Next()));
    EXPECT_EQ(ScheduleEndPayload(3), DataText(client.Next()));
    auto text = [&](const std::string& said) { client.Send(kTextMessage, GameWire().Map({}).Str(said).bytes); };
    // None of these may close the connection: 69 is too early, the second text does not begin with
    // "frame ", the third ends in the letter O, and the last number is above the highest frame
    // allowed.
    for (const char* early : {"frame 69", "lamp 1 frame 70", "frame 7O", "frame 700000000000"})
        text(early);
    // A heartbeat's answer shows the connection still up after them.
    client.Send(36, GameWire().Map({}).F64(0.0).bytes);
    EXPECT_EQ(37, IdOf(client.Next()));
    EXPECT_FALSE(client.ClosedWithin(100));
    text("frame 70");
    EXPECT_TRUE(client.ClosedWithin(5000)) << "the connection stays after the report";
    const std::vector<std::string> log = Log();
    // Index 5 follows three received messages, the accepted login and the first tide. The size is
    // asserted first because an index past the end would be undefined behaviour.
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ("asked the game to report its frame 70, to close the connection then", log[5]);
    EXPECT_EQ("received a text message (51): frame 70", log[log.size() - 2]);
    EXPECT_EQ("closed the connection in the game's frame 70", log.back());
}
} // namespace game_server_schedule_tests
