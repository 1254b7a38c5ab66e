#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/core/strings/FormatString.h"
#include "tests/support/LogCapture.h"

// Hostile values against the members of one class, one row per member and
// value: the member holds a good value, is handed the hostile one, and must
// answer with exactly one warning naming the member, the value and its range
// ("Camera.nearClipPlane: 1e+30 is not in [-1.8446743e+19, 1.8446743e+19]") while keeping the
// good value. Whole numbers are handed over as doubles and converted by the
// row's setter. Stored members have rows of their own (StoredMember).
namespace hostile_values
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kIntMax = 2147483647.0;
constexpr double kIntMin = -2147483648.0;

struct Member
{
    // "<Class>.<member>" as the warning gives it.
    const char* member;
    // The contract in the warning's words: "in [0, 7]".
    const char* range;
    double good;
    std::vector<double> hostile;
    std::function<void(double)> set;
    std::function<double()> get;
    // How the warning shows the value handed over: "%g", "(1, %g, 1)".
    const char* shown = "%g";
};

// The value as the warning shows it: the shortest text that reads back as it
// (a float member's value as the float it is).
inline std::string Shown(const char* format, double value, bool single = false)
{
    const core::string number = single ? ShortestNumberText(float(value)) : ShortestNumberText(value);
    std::string text = format;
    const size_t at = text.find("%g");
    return at == std::string::npos ? text : text.replace(at, 2, number.c_str());
}

// A float member shows the value as the float it became (int-max as
// 2.1474836e+09), a whole or double one as the number handed over: either
// form is the warning.
inline void ExpectRefused(const std::vector<Member>& members)
{
    for (const Member& m : members)
        for (double value : m.hostile)
        {
            const std::string head = std::string(m.member) + ": ";
            const std::string tail = std::string(" is not ") + m.range;
            const std::string warning = head + Shown(m.shown, value) + tail;
            const std::string asFloat = head + Shown(m.shown, value, true) + tail;
            SCOPED_TRACE(warning);
            m.set(m.good);
            const double before = m.get();
            LogCapture log;
            m.set(value);
            EXPECT_EQ(1, log.CountMessages(warning, kLogTypeWarning) +
                             (asFloat != warning ? log.CountMessages(asFloat, kLogTypeWarning) : 0));
            EXPECT_EQ(1u, log.messages.size());
            for (const LogCapture::Message& said : log.messages)
                if (said.text.find(warning) == std::string::npos && said.text.find(asFloat) == std::string::npos)
                    ADD_FAILURE() << "also said: " << said.text;
            EXPECT_EQ(before, m.get());
        }
}

// Hostile values stored in a member and read back (a damaged or hand-made
// scene): one error line naming the member, the value and its range with
// what is used instead ("mOverflowWidth -1 is not in [0, 1.8446743e+19]; 0
// is used"), and the member reads that.
struct StoredMember
{
    // The stored field as the line names it.
    const char* field;
    double stored;
    // What the line says after the field.
    const char* said;
    double kept;
    // Stores the value in an object, reads the object back and answers the
    // member as read.
    std::function<double(double)> roundTrip;
};

inline void ExpectStoredRepaired(const std::vector<StoredMember>& members)
{
    for (const StoredMember& m : members)
    {
        const std::string line = std::string(m.field) + " " + m.said;
        SCOPED_TRACE(line);
        LogCapture log;
        const double read = m.roundTrip(m.stored);
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError));
        EXPECT_EQ(1u, log.messages.size());
        for (const LogCapture::Message& said : log.messages)
            if (said.text.find(line) == std::string::npos)
                ADD_FAILURE() << "also said: " << said.text;
        EXPECT_EQ(m.kept, read);
    }
}
} // namespace hostile_values
