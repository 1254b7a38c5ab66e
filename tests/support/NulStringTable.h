#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"

// Managed strings holding a NUL against the members that hand a string on as
// a C string, one row per member: cut at the NUL, "_Main\0Tex" would reach
// the engine as "_Main", another property's name. Each row hands its member
// such a string and must get exactly one warning naming the call and the
// argument, after which its check sees that nothing was looked up or changed.
namespace nul_strings
{
// The text with its NUL kept: "_Main\0Tex"sv.
inline System::String* WithNul(std::string_view text)
{
    return System::String::New(text);
}

// The warning the checked conversion gives.
inline std::string Refusal(const char* call, const char* what)
{
    return std::string(call) + ": the " + what +
           " holds a NUL character, which a text crossing to the engine cannot carry; it is refused.";
}

struct Member
{
    // As the warning names them: "Shader.PropertyToID", "name".
    const char* call;
    const char* what;
    // Calls the member with a string holding a NUL.
    std::function<void()> hand;
    // Expects what the call left (a result, the old value).
    std::function<void()> check;
};

inline void ExpectRefused(const std::vector<Member>& members)
{
    for (const Member& m : members)
    {
        const std::string warning = Refusal(m.call, m.what);
        SCOPED_TRACE(warning);
        LogCapture log;
        m.hand();
        EXPECT_EQ(1, log.CountMessages(warning, kLogTypeWarning));
        for (const LogCapture::Message& said : log.messages)
            if (said.text.find(warning) == std::string::npos)
                ADD_FAILURE() << "also said: " << said.text;
        if (m.check)
            m.check();
    }
}
} // namespace nul_strings
