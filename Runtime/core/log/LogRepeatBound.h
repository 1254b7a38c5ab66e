#pragma once

#include <string_view>

// The engine-wide bound on a line that repeats: of one text (per log type) at
// most kLogRepeatShownPerWindow are shown, with their traces, within a
// window of kLogRepeatWindowSeconds on the log clock; the rest are counted,
// and once the window is over one line says how many were held back. Every
// message the logging core delivers passes here, so a per-event warning
// costs one look-up once its window is full; the logging core bounds only
// its console so (ConsoleBounds.h). Any thread.
constexpr int kLogRepeatShownPerWindow = 5;
constexpr double kLogRepeatWindowSeconds = 1.0;
// Texts followed at once; a new text while all are in an open window is
// delivered unbounded rather than evicting one that is.
constexpr int kLogRepeatTrackedTexts = 256;

// The clock of the windows, in seconds (the player installs its startup
// clock, which is the virtual one when the run plays on it). Null puts the
// default monotonic clock back.
typedef double (*LogRepeatClock)();
void SetLogRepeatClock(LogRepeatClock clock);

// Whether the message is delivered. A window that is over with lines held
// back is first told through report (message, log type, count).
typedef void (*LogRepeatReport)(const char* message, int logType, int heldBack);
bool LogRepeatAllows(std::string_view message, int logType, LogRepeatReport report);

// Tells every window with lines held back now, and forgets all texts.
void FlushLogRepeats(LogRepeatReport report);

// Forgets all texts and what they held back (a test starts afresh).
void ResetLogRepeats();
