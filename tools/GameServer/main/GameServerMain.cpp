// dazaz-game-server: the game server for running the harbour game online on
// this machine. It listens on 127.0.0.1 only, speaks the game's protocol
// (handshake, hello, login, the enciphered stream) through the same code as
// the tests' double, sends its schedule after the login and writes what
// happens into its log.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "tools/GameServer/peer/GamePeer.h"
#include "tools/GameServer/peer/GameServerSchedule.h"

namespace
{
// Goes to stdout with exit code 0 for --help, and to stderr with exit code 2 after a complaint
// about the command line. The option names are repeated by hand in main's parsing loop, so a new
// option has to be added in both places.
const char kUsage[] =
    "usage: dazaz-game-server [--port N] [--schedule FILE] [--refuse-login] [--close-after N] [--log FILE]\n"
    "                         [--key-prefix TEXT]\n"
    "\n"
    "Serves the game's protocol on 127.0.0.1 until it is interrupted (SIGINT or SIGTERM).\n"
    "  --port N           the port (default 0: the system picks one); the chosen port is\n"
    "                     printed as \"serving on 127.0.0.1:<port>\"\n"
    "  --schedule FILE    what to send after the login, one entry a line:\n"
    "                       login refuse          refuse the login\n"
    "                       <frame> tide <level>  the tide level for that frame of the game\n"
    "                       <frame> notice <text> a notice for the game's panel\n"
    "                       <frame> unknown <id>  a message of an id the game does not know\n"
    "                       <frame> cut           close in the middle of a notice, as the\n"
    "                                             schedule goes out (at the login)\n"
    "                       <frame> close         close once the game reports that frame\n"
    "                     (the frames are the game's, counted from its first frame after\n"
    "                     the scene arrived)\n"
    "  --refuse-login     refuse the login, as 'login refuse' does\n"
    "  --close-after N    close the connection when the game reports its frame N, as\n"
    "                     'N close' does: N frames after the scene arrived, on any clock\n"
    "  --log FILE         write one line for each message received and sent (default:\n"
    "                     standard error)\n"
    "  --key-prefix TEXT  the prefix the game puts before the stream's key (default none)\n";

// A signal handler may write to a volatile sig_atomic_t, while a plain bool would give no such
// guarantee.
volatile sig_atomic_t gStop = 0;
// A pipe from the handler to main's loop: the handler writes to [1], the loop polls [0]. The -1
// marks it as not yet made.
int gWake[2] = {-1, -1};

// Keeps to a flag and write(), which are allowed in a handler; logging here could deadlock on a
// lock the interrupted thread already holds. The flag is set before the byte is written, so the
// loop finds it set when it wakes.
void OnSignal(int)
{
    gStop = 1;
    const char byte = 1;
    if (gWake[1] >= 0)
        (void)!write(gWake[1], &byte, 1);
}

// An empty file counts as read: inserting nothing sets the fail state on out, not the bad state on
// in, so the result is true with an empty text.
bool ReadWhole(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return !in.bad();
}

// One line at a time, flushed, from any thread.
class ServerLog
{
public:
    // An empty path leaves m_File null, which Line takes to mean stderr, so that case cannot fail.
    // A named file is truncated, losing the log of an earlier run.
    bool Open(const std::string& path)
    {
        if (path.empty())
            return true;
        m_File = std::fopen(path.c_str(), "w");
        return m_File != nullptr;
    }
    ~ServerLog()
    {
        if (m_File != nullptr)
            std::fclose(m_File);
    }
    void Line(const std::string& text)
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        std::FILE* out = m_File != nullptr ? m_File : stderr;
        std::fprintf(out, "%s\n", text.c_str());
        std::fflush(out);
    }

private:
    std::mutex m_Lock;
    std::FILE* m_File = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    int port = 0;
    int32_t closeAfter = 0;
    bool refuseLogin = false;
    std::string schedulePath, logPath, keyPrefix;
    // A whole number from low to high; false otherwise.
    auto parseWhole = [](const std::string& text, long low, long high, long& value)
    {
        // strtol reports overflow only through errno, so it is cleared first. "80x" fails because
        // end stops at the x, and "" needs its own test because it would otherwise pass as 0. On
        // failure value may still have been changed.
        char* end = nullptr;
        errno = 0;
        value = std::strtol(text.c_str(), &end, 10);
        return !text.empty() && *end == 0 && errno == 0 && value >= low && value <= high;
    };
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--refuse-login")
        {
            refuseLogin = true;
            continue;
        }
        // An option given last, without its value, fails the i + 1 test and falls through to the
        // error below. Whatever follows is taken as the value even if it starts with dashes:
        // "--log --refuse-login" names a log file and refuses nothing.
        if ((option == "--port" || option == "--schedule" || option == "--log" || option == "--key-prefix" ||
             option == "--close-after") &&
            i + 1 < argc)
        {
            const std::string value = argv[++i];
            long parsed = 0;
            if (option == "--port")
            {
                if (!parseWhole(value, 0, 65535, parsed))
                {
                    std::fprintf(stderr, "dazaz-game-server: '%s' is no port (0 to 65535)\n%s", value.c_str(), kUsage);
                    return 2;
                }
                port = static_cast<int>(parsed);
            }
            else if (option == "--close-after")
            {
                if (!parseWhole(value, 1, 1000000000, parsed))
                {
                    std::fprintf(stderr, "dazaz-game-server: '%s' is no frame number (1 or more)\n%s", value.c_str(),
                                 kUsage);
                    return 2;
                }
                closeAfter = static_cast<int32_t>(parsed);
            }
            else
                (option == "--schedule" ? schedulePath : option == "--log" ? logPath : keyPrefix) = value;
            continue;
        }
        std::fprintf(stderr, "dazaz-game-server: unknown option or missing value '%s'\n%s", option.c_str(), kUsage);
        return 2;
    }
    GameServerSchedule schedule;
    if (!schedulePath.empty())
    {
        std::string text, error;
        if (!ReadWhole(schedulePath, text))
        {
            std::fprintf(stderr, "dazaz-game-server: cannot read the schedule %s\n", schedulePath.c_str());
            return 1;
        }
        if (!ParseGameServerSchedule(text, schedule, error))
        {
            std::fprintf(stderr, "dazaz-game-server: %s: %s\n", schedulePath.c_str(), error.c_str());
            return 1;
        }
    }
    // The command line's settings go in after the file is parsed, so they add to the schedule from
    // the file and also work without one.
    if (refuseLogin)
        schedule.refuseLogin = true;
    if (closeAfter > 0)
        AddCloseAt(schedule, closeAfter);
    ServerLog log;
    if (!log.Open(logPath))
    {
        std::fprintf(stderr, "dazaz-game-server: cannot write the log %s\n", logPath.c_str());
        return 1;
    }
    // The pipe must exist before the handlers are installed, or an early signal would have nothing
    // to write to.
    if (pipe(gWake) != 0)
        return 1;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Without this, writing to a pipe whose reader has gone, such as stdout or stderr, would end
    // the process.
    signal(SIGPIPE, SIG_IGN);

    // Declared after log and so destroyed before it, which matters because the callback given to
    // ServeSchedule keeps a reference to log. A port of 0 is replaced by the one the system
    // picked, readable through Port().
    GameServerDouble server(port);
    if (server.Port() == 0)
    {
        std::fprintf(stderr, "dazaz-game-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    server.keyPrefix = keyPrefix;
    ServeSchedule(server, schedule, [&log](const std::string& line) { log.Line(line); });
    log.Line("listening on 127.0.0.1:" + std::to_string(server.Port()));
    std::printf("serving on 127.0.0.1:%d\n", server.Port());
    // Stdout is buffered when it is not a terminal, so without the flush a program waiting to read
    // the port would see nothing.
    std::fflush(stdout);
    while (!gStop)
    {
        // A signal that lands between the test of gStop and this call is not lost: its byte is
        // already in the pipe and poll returns at once. The byte is never read, since the loop
        // ends after the first one.
        pollfd wake = {gWake[0], POLLIN, 0};
        poll(&wake, 1, 1000);
    }
    // Joins the server's thread first, so "stopped" is logged after that thread has finished.
    server.Stop();
    log.Line("stopped");
    return 0;
}
