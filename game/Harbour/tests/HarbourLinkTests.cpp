// The game server's address from the player's option: a host of letters,
// digits, dots and dashes and a port of 1 to 65535; anything else leaves
// the game offline.
#include <gtest/gtest.h>

#include <string>

#include "game/Harbour/HarbourLink.h"

namespace harbour_link_tests
{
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
        if (c.usable)
        {
            EXPECT_EQ(c.host, host) << c.address;
            EXPECT_EQ(c.port, port) << c.address;
        }
    }
}
} // namespace harbour_link_tests
