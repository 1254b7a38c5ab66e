#pragma once

#include <string_view>

#include "Runtime/core/log/LogRepeatBound.h"

// What the console prints of lines that repeat or run long.

// The longest line of a message or trace the console prints, in bytes; a
// longer one is cut, never inside a UTF-8 character, with a note of how many
// bytes were cut (the log callbacks get the whole text).
constexpr unsigned kConsoleLineLimit = 4096;

// The repeat bound's verdict on one message of the logging core. The bound
// is the console's: the log callbacks get every message, the first
// kLogRepeatShownPerWindow of each window with their stack trace and the
// rest without one (a flood costs no stack walk per line), while the console
// prints those first few, then each window's count. With onceOnConsole (a
// fault: an error, assert, warning or exception) the console prints the text
// once while it keeps coming. A window without the text ends its flood; it
// prints again when it comes back.
enum class LogRepeatVerdict
{
    kDeliver,           // to the log callbacks and the console
    kDeliverOffConsole, // to the log callbacks only; counted for the console
    kDeliverUntraced,   // to the log callbacks only, without a stack walk; counted for the console
};
LogRepeatVerdict LogRepeatCheck(std::string_view message, int logType, LogRepeatReport report, bool onceOnConsole);

// The same bound for a fault whose text changes while its place stays (a
// script error that names its value every frame): keyed by the place (the
// message's leading "file:line:"), it prints in full on the console once
// while it keeps coming and is then counted, the count line naming the last
// text.
LogRepeatVerdict LogRepeatCheckAtPlace(std::string_view place, std::string_view message, int logType,
                                       LogRepeatReport report);
