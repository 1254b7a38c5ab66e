#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/GameServer/peer/GamePeer.h"

// What the game server tool sends after the login, read from its schedule
// file: one entry a line, '#' starts a comment line.
//
//   login refuse          answer the login with a refusing state (default: accept)
//   <frame> tide <level>  the tide level, for the game's frame (a data message, 82)
//   <frame> notice <text> a notice for the panel, from the game's frame (35, code = frame)
//   <frame> unknown <id>  a message of an id the game's catalogue does not know
//   <frame> cut           closes the connection in the middle of a notice, as
//                         soon as the schedule is sent (at the login)
//   <frame> close         closes the connection once the game reports that
//                         frame: the schedule asks for the report (a data
//                         message, 82), and the game answers with the text
//                         "frame <n>" in that frame of its own count, so the
//                         close comes after the scene arrived, on any clock
//
// Frames count from 1 and never go down from one entry to the next. Each
// message names the frame it is for, and the last one says the schedule is
// over, so that the game applies each in its frame however fast it came.
struct ScheduleEntry
{
    enum Kind
    {
        kTide,
        kNotice,
        kUnknown,
        kCut,
        kClose,
    };
    Kind kind = kTide;
    int32_t frame = 0;
    int32_t value = 0;
    std::string text;
};

struct GameServerSchedule
{
    bool refuseLogin = false;
    std::vector<ScheduleEntry> entries;
};

// False with a message naming the line.
bool ParseGameServerSchedule(const std::string& text, GameServerSchedule& schedule, std::string& error);

// The payload texts of the data messages the harbour reads.
std::string TidePayload(int32_t frame, int32_t level);
std::string ReportPayload(int32_t frame);
std::string ScheduleEndPayload(size_t count);
// The frame a game's report text ("frame <n>") names; 0 for any other text.
int32_t ReportedFrame(const std::string& text);

// Adds a close for the frame to the schedule, in frame order (the tool's
// --close-after).
void AddCloseAt(GameServerSchedule& schedule, int32_t frame);

// The login state of a refused login (an accepted one is 1).
constexpr uint8_t kRefusedLoginState = 4;
// The message ids the schedule sends and the game's text message.
constexpr int16_t kNoticeMessage = 35;
constexpr int16_t kDataMessage = 82;
constexpr int16_t kTextMessage = 51;

// A whole scheduled message (header and body), as sent.
std::vector<uint8_t> ScheduledMessage(const ScheduleEntry& entry, int32_t route1, int32_t route2);
std::vector<uint8_t> ScheduleEndMessage(size_t count, int32_t route1, int32_t route2);

// One line for the log about a message the game sent.
std::string DescribeReceived(const std::vector<uint8_t>& message);
// One line for the log about a scheduled message sent.
std::string DescribeSent(const ScheduleEntry& entry);

// Sets the server up to serve the schedule: the login's answer, the
// scheduled messages after it and the end of the schedule, each told to the
// log as one line (from the server's thread), with every message received
// but the heartbeats, whose number follows the game's wall clock. Before any
// client connects.
void ServeSchedule(GameServerDouble& server, const GameServerSchedule& schedule,
                   std::function<void(const std::string&)> log);
