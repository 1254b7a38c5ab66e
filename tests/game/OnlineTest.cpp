// The harbour online: the player runs with "-game-server" against a game
// server of the case's own on 127.0.0.1 (the game server tool's code, with a
// schedule), and the cases judge the frames, the sound, the console and the
// server's log. Messages are applied in the frames they name, so two runs
// against two servers write the same files, and until the notice the frames
// are the offline run's. A server that refuses the login, cuts the
// connection, sends what the game does not know or is not there leaves the
// game playing, with a console line.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/core/log/LogRepeatBound.h"
#include "tests/game/GameRun.h"
#include "tests/support/GameServerDouble.h"
#include "tools/GameServer/peer/GameServerSchedule.h"

namespace game_e2e
{
namespace
{
constexpr int kOnlineFrames = 140;
constexpr const char* kSchedule = "20 tide 7\n40 notice The ferry is late tonight\n";
// Written frames around the notice's (frame 40, shown for 90 frames).
constexpr int kBeforeNotice = 35;
constexpr int kDuringNotice[] = {45, 120};
constexpr int kAfterNotice = 135;

struct OnlineRun
{
    PlayerRun run;
    std::vector<std::string> serverLog;
};

// A port nothing listens on: bound by the system, then let go.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "no port for the missing server";
    close(fd);
    return ntohs(address.sin_port);
}

// The runs of this process, removed when it ends: every case is a process
// of its own under CTest, and cases may run side by side, so each process
// runs into folders of its own.
struct OwnRuns
{
    std::vector<std::string> folders;
    ~OwnRuns()
    {
        std::error_code ec;
        for (const std::string& folder : folders)
            std::filesystem::remove_all(folder, ec);
    }
};
OwnRuns gOwnRuns;

// The player against a game server serving the schedule, started on port 0
// for the run and stopped after it.
OnlineRun RunScheduled(const std::string& caseName, const GameServerSchedule& schedule, int frames)
{
    const std::string name = caseName + "-" + std::to_string(getpid());
    gOwnRuns.folders.push_back(std::string(DAZAZ_GAME_RUNS) + "/" + name);
    std::vector<std::string> log;
    std::mutex lock;
    GameServerDouble server;
    EXPECT_NE(0, server.Port());
    ServeSchedule(server, schedule,
                  [&](const std::string& line)
                  {
                      std::lock_guard<std::mutex> hold(lock);
                      log.push_back(line);
                  });
    PlayerRun run = RunWithOptions(name, frames, {"-game-server", "127.0.0.1:" + std::to_string(server.Port())});
    server.Stop();
    return {run, log};
}

// The same with the schedule's text (none: no server at all).
OnlineRun RunOnline(const std::string& caseName, const char* schedule, int frames)
{
    if (schedule == nullptr)
    {
        const std::string name = caseName + "-" + std::to_string(getpid());
        gOwnRuns.folders.push_back(std::string(DAZAZ_GAME_RUNS) + "/" + name);
        return {RunWithOptions(name, frames, {"-game-server", "127.0.0.1:" + std::to_string(ClosedPort())}), {}};
    }
    GameServerSchedule parsed;
    std::string error;
    EXPECT_TRUE(ParseGameServerSchedule(schedule, parsed, error)) << error;
    return RunScheduled(caseName, parsed, frames);
}

const OnlineRun& FirstOnlineRun()
{
    static const OnlineRun run = RunOnline("online-first", kSchedule, kOnlineFrames);
    return run;
}

const OnlineRun& SecondOnlineRun()
{
    static const OnlineRun run = RunOnline("online-second", kSchedule, kOnlineFrames);
    return run;
}

// The notice's backing colour (0.30, 0.20, 0.06) in the band below the
// lamp counter.
int NoticePixels(const Image& frame)
{
    return CountPixels(frame, Rect{0, 120, frame.width, 260},
                       [](const std::uint8_t* p)
                       { return std::abs(p[0] - 77) < 12 && std::abs(p[1] - 51) < 12 && std::abs(p[2] - 15) < 12; });
}

// The label's cyan (0.3, 1, 1) right of where its "Frame NN" ends: the
// word the scripts add when the game went offline.
int OfflineWordPixels(const Image& frame)
{
    return CountPixels(frame, Rect{470, 370, frame.width, 470},
                       [](const std::uint8_t* p) { return p[0] < 140 && p[1] > 200 && p[2] > 200; });
}

std::map<std::string, int> GameLines(const std::string& console)
{
    std::map<std::string, int> lines;
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Harbour Lights:", 0) == 0)
            ++lines[line];
    return lines;
}

TEST(GameOnline, TheServersNoticeShowsInTheTopPanelForThreeSeconds)
{
    const PlayerRun& run = FirstOnlineRun().run;
    ASSERT_EQ(0, run.ExitStatus()) << run.Console();
    ASSERT_EQ(kOnlineFrames, run.FrameCount());
    EXPECT_EQ(0, NoticePixels(run.Frame(kBeforeNotice)));
    for (int frame : kDuringNotice)
        EXPECT_GT(NoticePixels(run.Frame(frame)), 20000) << "frame " << frame;
    EXPECT_EQ(0, NoticePixels(run.Frame(kAfterNotice)));
    // Until the notice the online game looks as the offline one.
    const Image& offline = FirstRun().Frame(kBeforeNotice);
    EXPECT_EQ(0, DifferingPixels(offline, run.Frame(kBeforeNotice), Rect{0, 0, offline.width, offline.height}, 0));
}

TEST(GameOnline, TheConsoleHasTheServersTideAndNoticeOnceAndNoErrorLine)
{
    const std::string& console = FirstOnlineRun().run.Console();
    const std::map<std::string, int> lines = GameLines(console);
    for (const char* line :
         {"Harbour Lights: logged in to the game server", "Harbour Lights: the tide came in, level 7.0",
          "Harbour Lights: the game server's notice: The ferry is late tonight",
          "Harbour Lights: the lamp button was pressed, lamps 1"})
        EXPECT_EQ(1, lines.count(line) ? lines.at(line) : 0) << line << " in:\n" << console;
    for (const auto& line : lines)
    {
        EXPECT_EQ(1, line.second) << line.first;
        EXPECT_EQ(std::string::npos, line.first.find("offline")) << line.first;
        EXPECT_EQ(std::string::npos, line.first.find("level 10.0")) << line.first;
    }
    for (const char* failure : {"rror", "xception", "Failed"})
        EXPECT_EQ(std::string::npos, console.find(failure)) << "'" << failure << "' in:\n" << console;
}

TEST(GameOnline, TheServersLogHoldsTheLoginTheScheduleAndTheLampInOrder)
{
    const std::vector<std::string> expected = {
        "received the handshake (1)",
        "received the hello (16)",
        "received the login (32)",
        "accepted the login",
        "sent the tide, level 7 for frame 20",
        "sent the notice 'The ferry is late tonight' for frame 40",
        "sent the end of the schedule (2 messages)",
        // The run options' touch presses the button in frame 30, and the
        // scripts count the frame it lands in as 30.
        "received a text message (51): lamp 1 frame 30",
        "the game closed the connection",
    };
    EXPECT_EQ(expected, FirstOnlineRun().serverLog);
}

TEST(GameOnline, TwoRunsAgainstTwoServersWriteTheSameFramesAndSound)
{
    const PlayerRun& first = FirstOnlineRun().run;
    const PlayerRun& second = SecondOnlineRun().run;
    ASSERT_EQ(first.FrameCount(), second.FrameCount());
    for (int frame = 1; frame <= first.FrameCount(); ++frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frames/frame_%05d.png", frame);
        std::string a, b;
        ASSERT_TRUE(ReadFile(first.PathOf(name), a) && ReadFile(second.PathOf(name), b)) << name;
        EXPECT_TRUE(a == b) << name << " differs";
    }
    std::string a, b;
    ASSERT_TRUE(ReadFile(first.PathOf("harbour.wav"), a) && ReadFile(second.PathOf("harbour.wav"), b));
    EXPECT_TRUE(a == b) << "the sound differs";
}

TEST(GameOnline, AServerThatFailsLeavesTheGamePlayingWithAConsoleLine)
{
    constexpr int kFrames = 40;
    const struct
    {
        const char* name;
        const char* schedule;
        const char* line;
        const char* tide;
        int offlineFrom; // the first written frame whose label says offline (0: none)
    } cases[] = {
        {"online-refused", "login refuse\n20 tide 7\n",
         "Harbour Lights: the game server refused the login; the game is offline",
         "Harbour Lights: the tide came in, level 10.0", 1},
        {"online-cut", "20 tide 7\n30 cut\n", "Harbour Lights: the game server closed the connection (reason ",
         "Harbour Lights: the tide came in, level 10.0", 1},
        // The close comes once the game reports its frame 25: after the
        // tide, and on the screen by the last frame.
        {"online-closed", "20 tide 7\n25 close\n",
         "Harbour Lights: the game server closed the connection (reason 7: the server closed the connection); the "
         "game is offline",
         "Harbour Lights: the tide came in, level 7.0", kFrames},
        {"online-unknown", "20 unknown 99\n25 tide 4\n",
         "Harbour Lights: 1 of the game server's 2 messages were not understood and were dropped",
         "Harbour Lights: the tide came in, level 4.0", 0},
        {"online-missing", nullptr, "Harbour Lights: the game server cannot be reached; the game is offline",
         "Harbour Lights: the tide came in, level 10.0", 1},
    };
    for (const auto& c : cases)
    {
        const OnlineRun online = RunOnline(c.name, c.schedule, kFrames);
        const std::string& console = online.run.Console();
        EXPECT_EQ(0, online.run.ExitStatus()) << c.name << ":\n" << console;
        EXPECT_EQ(kFrames, online.run.FrameCount()) << c.name;
        const std::map<std::string, int> lines = GameLines(console);
        // The failure's line (its start), the tide and the game's first line,
        // once each.
        for (const std::string& line : {std::string(c.line), std::string(c.tide),
                                        std::string("Harbour Lights: scripts running, 32 lanterns lit")})
        {
            int found = 0;
            for (const auto& entry : lines)
                if (entry.first.rfind(line, 0) == 0)
                    found += entry.second;
            EXPECT_EQ(1, found) << c.name << ": " << line << " in:\n" << console;
        }
        // The label over the quay says that the game is offline from the
        // failure on, and not before it.
        for (int frame : {1, 20, kFrames})
        {
            const bool offline = c.offlineFrom > 0 && frame >= c.offlineFrom;
            EXPECT_EQ(offline, OfflineWordPixels(online.run.Frame(frame)) > 300)
                << c.name << ": frame " << frame << ", " << OfflineWordPixels(online.run.Frame(frame));
        }
    }
}

// What the server sends is applied as a person can follow it: at most 16
// messages a frame (10,000 notices for one frame spread over the frames
// after it, in order, with one line saying so), and the panel shows only a
// notice of at most 1,000 bytes, without control characters (dropped, with
// a line). The console says a line repeated that often a few times a
// second and counts the rest.
TEST(GameOnline, TheServersMessagesAreAppliedAFewAFrameAndShownAsAPersonReadsThem)
{
    constexpr int kFrames = 60;
    constexpr int kNoticeFrame = 20;
    auto notices = [](size_t count, const std::string& text)
    {
        GameServerSchedule schedule;
        ScheduleEntry entry;
        entry.kind = ScheduleEntry::kNotice;
        entry.frame = kNoticeFrame;
        entry.text = text;
        schedule.entries.assign(count, entry);
        return schedule;
    };
    const std::string shown = "Harbour Lights: the game server's notice: ";
    const struct
    {
        const char* name;
        GameServerSchedule schedule;
        std::vector<std::pair<std::string, int>> lines; // a line's start, how often
        bool panel;                                     // the notice shows in frame 30
    } cases[] = {
        {"online-flood",
         notices(10000, "The ferry is late tonight"),
         {{shown + "The ferry is late tonight", 16 * (kFrames - kNoticeFrame + 1)},
          {"Harbour Lights: more of the game server's messages are due than one frame applies (16)", 1}},
         true},
        {"online-long-notice",
         notices(1, std::string(32000, 'W')),
         {{"Harbour Lights: the game server's notice of 32000 bytes is longer than 1000; it is dropped", 1},
          {shown, 0}},
         false},
        {"online-control-notice",
         notices(1, std::string("The ferry\x1b[2J is late\r\n\x07\x08\x7f tonight\0", 35)),
         {{"Harbour Lights: the game server's notice holds control characters; they are dropped", 1},
          {shown + "The ferry[2J is late tonight", 1}},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const OnlineRun online = RunScheduled(c.name, c.schedule, kFrames);
        const std::string& console = online.run.Console();
        ASSERT_EQ(0, online.run.ExitStatus()) << console.substr(0, 20000);
        ASSERT_EQ(kFrames, online.run.FrameCount());
        const std::map<std::string, int> lines = GameLines(console);
        for (const auto& [start, count] : c.lines)
        {
            int found = 0;
            for (const auto& entry : lines)
                if (entry.first.rfind(start, 0) == 0)
                    found += entry.second;
            // Sixteen in each frame from the notice's on, give or take the
            // run's first and last frame: a few shown each second of the
            // virtual clock, the rest counted.
            if (count > 16)
            {
                int counted = 0;
                std::istringstream in(console);
                for (std::string line; std::getline(in, line);)
                {
                    int held = 0;
                    char rest[256] = "";
                    if (sscanf(line.c_str(), "This line was repeated %d more times within 1 s: %255[^\n]", &held,
                               rest) == 2 &&
                        std::string(rest).rfind(start, 0) == 0)
                        counted += held;
                }
                const int seconds = kFrames / 30 + 2;
                EXPECT_LE(found, kLogRepeatShownPerWindow * seconds) << start;
                const int all = found + counted;
                EXPECT_TRUE(all % 16 == 0 && all >= count - 16 && all <= count + 16) << start << ": " << all;
            }
            else
                EXPECT_EQ(count, found) << start;
        }
        EXPECT_EQ(c.panel, NoticePixels(online.run.Frame(30)) > 20000);
    }
}
} // namespace
} // namespace game_e2e
