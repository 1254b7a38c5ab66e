/*
 * Turns a text schedule into wire messages and serves them to a game client through a
 * GameServerDouble. ParseGameServerSchedule appends entries whose frames never go down, AddCloseAt
 * keeps that order, and ScheduledMessage builds the bytes of an entry. ServeSchedule ties these to
 * the server's callbacks: after an accepted login it sends the entries back to back, without
 * waiting for their frames, because tides, notices and report requests carry their frame with
 * them. A close sends only a request at that point; the connection drops later, when a text
 * message from the game reports that frame or a higher one.
 */
#include "tools/GameServer/peer/GameServerSchedule.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace game_server_schedule
{
// The whole text must be one decimal number within low and high, both included; value is left
// alone on failure. The empty text needs its own test, because strtol would return 0 for it with
// end at the terminator, just as for a well-formed "0".
bool ParseNumber(const std::string& text, int32_t low, int32_t high, int32_t& value)
{
    char* end = nullptr;
    // strtol sets errno when the number overflows but never clears it, so an error left by an
    // earlier call would otherwise refuse a good number.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || errno != 0 || parsed < low || parsed > high)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A broadcast data message: stamp, value, an empty list and the payload.
std::vector<uint8_t> DataMessage(const std::string& payload, int32_t route1, int32_t route2)
{
    GameWire body;
    body.F64(0.0).I32(0).I32(0).Block(Bytes(payload));
    return GameWire::Message(kDataMessage, body.bytes, route1, route2);
}
// The text of a text message (51): a string map, then the text. False for
// a message too short for what it says it holds.
bool TextOf(const std::vector<uint8_t>& message, std::string& text)
{
    GameWireReader read(message, 16);
    const int32_t pairs = read.I32();
    // The loop also ends at the first failed read, so a huge pair count in a short message does
    // not keep it turning.
    for (int32_t n = 0; read.Ok() && n < pairs; ++n)
    {
        read.Str();
        read.Str();
    }
    text = read.Str();
    // A negative count skips the loop and could still leave a readable text, so it is refused
    // here. The text is assigned even when the result is false.
    return pairs >= 0 && read.Ok();
}
} // namespace game_server_schedule

// Stops at the first faulty line and sets error only then; entries read before that line stay in
// the schedule. Entries are appended to what the schedule already holds, while the frame order is
// checked only among the lines of this text.
bool ParseGameServerSchedule(const std::string& text, GameServerSchedule& schedule, std::string& error)
{
    using game_server_schedule::ParseNumber;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int32_t lastFrame = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        // std::getline leaves the '\r' of a Windows line end in place, and ParseNumber would
        // refuse "7\r" as a tide level.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::istringstream words(line.substr(start));
        std::string first, kind;
        words >> first;
        if (first == "login")
        {
            std::string answer, extra;
            words >> answer;
            if ((answer != "refuse" && answer != "accept") || (words >> extra))
            {
                error = where + "'login' takes 'accept' or 'refuse'";
                return false;
            }
            // A login line may stand anywhere among the entries, and the last one counts.
            schedule.refuseLogin = answer == "refuse";
            continue;
        }
        ScheduleEntry entry;
        if (!ParseNumber(first, 1, 1000000000, entry.frame))
        {
            error = where + "'" + first + "' is no frame number (1 or more) and no 'login'";
            return false;
        }
        // Equal frames pass, so several entries can share a frame and keep the order of their
        // lines.
        if (entry.frame < lastFrame)
        {
            error = where + "frame " + first + " comes before the frame of the line above";
            return false;
        }
        lastFrame = entry.frame;
        words >> kind;
        // The rest of the line is taken whole, so a notice keeps its inner and trailing blanks;
        // only the blanks before it go. A line with a frame alone leaves kind empty and ends in
        // the unknown-kind error.
        std::string rest;
        std::getline(words, rest);
        const size_t restStart = rest.find_first_not_of(" \t");
        rest = restStart == std::string::npos ? std::string() : rest.substr(restStart);
        if (kind == "tide")
        {
            entry.kind = ScheduleEntry::kTide;
            if (!ParseNumber(rest, 0, 1000, entry.value))
            {
                error = where + "a tide takes a level from 0 to 1000";
                return false;
            }
        }
        else if (kind == "notice")
        {
            entry.kind = ScheduleEntry::kNotice;
            // The text goes out with a 16-bit length.
            if (rest.empty() || rest.size() > 1000)
            {
                error = where + "a notice takes a text of 1 to 1000 bytes";
                return false;
            }
            entry.text = rest;
        }
        else if (kind == "unknown")
        {
            entry.kind = ScheduleEntry::kUnknown;
            // The upper limit is the largest int16_t, the type ScheduledMessage casts the id to.
            if (!ParseNumber(rest, 0, 32767, entry.value))
            {
                error = where + "'unknown' takes a message id from 0 to 32767";
                return false;
            }
        }
        else if (kind == "cut" || kind == "close")
        {
            entry.kind = kind == "cut" ? ScheduleEntry::kCut : ScheduleEntry::kClose;
            if (!rest.empty())
            {
                error = where + "'" + kind + "' takes nothing more";
                return false;
            }
        }
        else
        {
            error = where + "unknown kind '" + kind + "' (tide, notice, unknown, cut or close)";
            return false;
        }
        schedule.entries.push_back(entry);
    }
    return true;
}

std::string TidePayload(int32_t frame, int32_t level)
{
    return "tide " + std::to_string(frame) + " " + std::to_string(level);
}

std::string ReportPayload(int32_t frame)
{
    return "report " + std::to_string(frame);
}

std::string ScheduleEndPayload(size_t count)
{
    return "schedule end " + std::to_string(count);
}

int32_t ReportedFrame(const std::string& text)
{
    const std::string prefix = "frame ";
    int32_t frame = 0;
    // The text must begin with the prefix: "lamp 1 frame 70" gives 0, as does "frame 7x". Since
    // ParseNumber accepts nothing below 1 here, 0 cannot be mistaken for a reported frame.
    if (text.rfind(prefix, 0) != 0 ||
        !game_server_schedule::ParseNumber(text.substr(prefix.size()), 1, 1000000000, frame))
        return 0;
    return frame;
}

void AddCloseAt(GameServerSchedule& schedule, int32_t frame)
{
    ScheduleEntry entry;
    entry.kind = ScheduleEntry::kClose;
    entry.frame = frame;
    auto at = schedule.entries.begin();
    // Passing over equal frames puts the close behind the entries of its own frame: with entries
    // at 45 and 60, a close at 45 goes between them.
    while (at != schedule.entries.end() && at->frame <= frame)
        ++at;
    schedule.entries.insert(at, entry);
}

std::vector<uint8_t> ScheduledMessage(const ScheduleEntry& entry, int32_t route1, int32_t route2)
{
    switch (entry.kind)
    {
    case ScheduleEntry::kTide:
        return game_server_schedule::DataMessage(TidePayload(entry.frame, entry.value), route1, route2);
    // A close becomes a request for a report; dropping the connection is left to ServeSchedule's
    // onReceived.
    case ScheduleEntry::kClose:
        return game_server_schedule::DataMessage(ReportPayload(entry.frame), route1, route2);
    case ScheduleEntry::kUnknown:
        // Longer than the shortest message the game takes.
        return GameWire::Message(static_cast<int16_t>(entry.value), std::vector<uint8_t>(8, 0), route1, route2);
    // A cut is built here as a complete notice with a fixed text, and ServeSchedule sends only its
    // first half.
    case ScheduleEntry::kNotice:
    case ScheduleEntry::kCut:
    default:
    {
        GameWire body;
        body.I32(entry.frame).Str(entry.kind == ScheduleEntry::kCut ? "this notice is cut short" : entry.text);
        return GameWire::Message(kNoticeMessage, body.bytes, route1, route2);
    }
    }
}

std::vector<uint8_t> ScheduleEndMessage(size_t count, int32_t route1, int32_t route2)
{
    return game_server_schedule::DataMessage(ScheduleEndPayload(count), route1, route2);
}

std::string DescribeReceived(const std::vector<uint8_t>& message)
{
    const int16_t id = GameWire::ReadI16(message, 12);
    switch (id)
    {
    case 1:
        return "received the handshake (1)";
    case 16:
        return "received the hello (16)";
    case 32:
        return "received the login (32)";
    case kTextMessage:
    {
        std::string text;
        if (!game_server_schedule::TextOf(message, text))
            return "received a damaged text message (51)";
        return "received a text message (51): " + text;
    }
    default:
        return "received a message " + std::to_string(id) + " of " + std::to_string(message.size()) + " bytes";
    }
}

std::string DescribeSent(const ScheduleEntry& entry)
{
    const std::string frame = " for frame " + std::to_string(entry.frame);
    switch (entry.kind)
    {
    case ScheduleEntry::kTide:
        return "sent the tide, level " + std::to_string(entry.value) + frame;
    case ScheduleEntry::kNotice:
        return "sent the notice '" + entry.text + "'" + frame;
    case ScheduleEntry::kUnknown:
        return "sent a message of the unknown id " + std::to_string(entry.value) + frame;
    case ScheduleEntry::kClose:
        return "asked the game to report its frame " + std::to_string(entry.frame) + ", to close the connection then";
    case ScheduleEntry::kCut:
    default:
        return "cut the connection in the middle of a notice" + frame;
    }
}

// The callbacks keep a pointer to the server but their own copies of the log function and the
// schedule, so the caller's schedule may change or go away afterwards without effect.
void ServeSchedule(GameServerDouble& server, const GameServerSchedule& schedule,
                   std::function<void(const std::string&)> log)
{
    constexpr int16_t kHeartbeat = 36;
    constexpr int16_t kHeartbeatAnswer = 37;
    if (schedule.refuseLogin)
        server.loginState = kRefusedLoginState;
    GameServerDouble* self = &server;
    // The first frame the schedule closes at (0: none).
    int32_t closeAt = 0;
    // The first close found is also the earliest, as the entries are in frame order; later closes
    // still send their report requests.
    for (const ScheduleEntry& entry : schedule.entries)
        if (entry.kind == ScheduleEntry::kClose && closeAt == 0)
            closeAt = entry.frame;
    server.onReceived = [log, self, closeAt](const std::vector<uint8_t>& message)
    {
        // A heartbeat is answered (a message the game takes and ignores), so
        // that the game's idle check keeps the connection however long the
        // game runs after the schedule.
        if (GameWire::ReadI16(message, 12) == kHeartbeat)
        {
            self->SendMessage(kHeartbeatAnswer, std::vector<uint8_t>(8, 0));
            return;
        }
        log(DescribeReceived(message));
        std::string text;
        if (closeAt > 0 && GameWire::ReadI16(message, 12) == kTextMessage &&
            game_server_schedule::TextOf(message, text))
        {
            const int32_t reported = ReportedFrame(text);
            // A later frame closes too, in case the exact one was not reported. Any other text
            // yields 0, which is below closeAt.
            if (reported >= closeAt)
            {
                // Logged before the drop, so that whoever sees the connection end can already find
                // this line in the log.
                log("closed the connection in the game's frame " + std::to_string(reported));
                self->DropConnection();
            }
        }
    };
    server.afterLogin = [log, schedule, self]
    {
        if (schedule.refuseLogin)
        {
            log("refused the login");
            return;
        }
        log("accepted the login");
        for (const ScheduleEntry& entry : schedule.entries)
        {
            std::vector<uint8_t> bytes = ScheduledMessage(entry, self->replyRoute1, self->replyRoute2);
            if (entry.kind == ScheduleEntry::kCut)
            {
                // For frame 70 the notice has 46 bytes: a 16-byte header, 4 for the frame, 2 for
                // the text's length and 24 of text. The 23 bytes sent end after the first letter.
                bytes.resize(bytes.size() / 2);
                self->SendRaw(bytes);
                log(DescribeSent(entry));
                self->DropConnection();
                // Neither the entries after a cut nor the end message are sent.
                return;
            }
            self->SendRaw(bytes);
            log(DescribeSent(entry));
        }
        self->SendRaw(ScheduleEndMessage(schedule.entries.size(), self->replyRoute1, self->replyRoute2));
        log("sent the end of the schedule (" + std::to_string(schedule.entries.size()) + " messages)");
    };
    server.onClosed = [log] { log("the game closed the connection"); };
}
