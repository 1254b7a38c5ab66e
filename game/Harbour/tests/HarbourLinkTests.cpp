// The game server's address from the player's option: a host of letters,
// digits, dots and dashes and a port of 1 to 65535; anything else leaves
// the game offline.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/log/LogRepeatBound.h"
#include "game/Core/ByteArrayHolder.h"
#include "game/Harbour/HarbourLink.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorldTest.h"

inline constexpr char kHarbourLinkTestsRuntime[] = "harbourgame_tests";

struct HarbourLinkTestFeed
{
    // Gives the text's bytes straight to OnData as one block, without a connection and without
    // adding a line end or terminator.
    static void Line(HarbourLink* link, const std::string& text)
    {
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
        for (size_t i = 0; i < text.size(); ++i)
            bytes->Data()[i] = static_cast<uint8_t>(text[i]);
        link->OnData(ro2ded::New<ByteArrayHolder>(bytes));
    }
};

namespace harbour_link_tests
{
// The ports 1 and 65535 are accepted and their neighbours 0 and 65536 refused. The eleven-digit
// port does not fit in 32 bits and must be refused, not wrapped. "86 42" shows that a number
// followed by other text is no port.
TEST(HarbourLink, TheGameServersAddressIsAHostAndAPort)
{
    const struct
    {
        const char* address;
        bool usable;
        const char* host;
        int32_t port;
    } cases[] = {
        {"127.0.0.1:8642", true, "127.0.0.1", 8642},
        {"game-server.local:1", true, "game-server.local", 1},
        {"localhost:65535", true, "localhost", 65535},
        {"127.0.0.1", false, "", 0},
        {":8642", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:-5", false, "", 0},
        {"127.0.0.1:86 42", false, "", 0},
        {"127.0.0.1:99999999999", false, "", 0},
        {"host/path:80", false, "", 0},
        {"a b:80", false, "", 0},
    };
    for (const auto& c : cases)
    {
        std::string host;
        int32_t port = 0;
        EXPECT_EQ(c.usable, ParseGameServerAddress(c.address, host, port)) << c.address;
        // For a refused address only the result is checked, so the host and port in those rows are
        // fillers.
        if (c.usable)
        {
            EXPECT_EQ(c.host, host) << c.address;
            EXPECT_EQ(c.port, port) << c.address;
        }
    }
}
namespace
{
// A clock moved by hand, so the test crosses the log's time window without waiting. It lives
// outside the test because the log takes a plain function, which can capture nothing.
double gLogClock = 0.0;
double ReadLogClock()
{
    return gLogClock;
}
} // namespace

class HarbourLinkFloodTest : public ScriptWorldTest<kHarbourLinkTestsRuntime>
{
};

// A flood of lines the link does not understand, each other, says the first
// few and then how many more there were.
TEST_F(HarbourLinkFloodTest, AFloodOfLinesNotUnderstoodIsBoundedAsOneKind)
{
    LogCapture log;
    gLogClock = 50.0;
    SetLogRepeatClock(&ReadLogClock);
    auto* link = ro2ded::New<HarbourLink>();
    // Every line has a different number, so the count below holds only if the lines are bounded by
    // kind and not by their exact text.
    for (int i = 0; i < 300; ++i)
        HarbourLinkTestFeed::Line(link, "tide " + std::to_string(2000000000 + i) + " 5");
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages("is not understood; it is dropped", kLogTypeLog));
    gLogClock += kLogRepeatWindowSeconds;
    HarbourLinkTestFeed::Line(link, "tide x 5");
    EXPECT_EQ(
        1, log.CountMessages("repeated 295 more times within 1 s: the game server's data not understood", kLogTypeLog));
    // The clock is shared by the whole process, so it is taken back before other tests log.
    SetLogRepeatClock(nullptr);
}
} // namespace harbour_link_tests
