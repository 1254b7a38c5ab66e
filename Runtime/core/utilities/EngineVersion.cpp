/*
 * Reads a version text from left to right into an EngineVersion and orders two such versions.
 * ParseEngineVersion chains the parser's steps, which share one cursor and return false to stop
 * the chain. Each step accepts the end of the text and supplies a default, so a shortened version
 * parses without an error.
 */
#include "Runtime/core/utilities/EngineVersion.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
// Keeps a pointer into the caller's text without copying it, so the text must outlive the parser.
class VersionParser
{
public:
    explicit VersionParser(const char* text) : m_Cursor(text) {}

    // Digits while they last; the end of the text gives 0. Accumulated as a
    // 32-bit integer that wraps silently.
    bool Number(SInt32& out)
    {
        char c = *m_Cursor;
        if (c == '\0')
        {
            out = 0;
            return true;
        }
        if (c < '0' || c > '9')
            return Fail("number digit(0 - 9)");
        // Unsigned, because signed overflow would be undefined: "4294967297" gives 1.
        UInt32 value = 0;
        for (; *m_Cursor >= '0' && *m_Cursor <= '9'; ++m_Cursor)
            value = value * 10u + static_cast<UInt32>(*m_Cursor - '0');
        out = static_cast<SInt32>(value);
        return true;
    }

    bool Separator()
    {
        char c = *m_Cursor;
        if (c == '\0')
            return true;
        if (c != '.')
            return Fail("separator (.)");
        ++m_Cursor;
        return true;
    }

    // false also after 'x', which ends parsing without an error.
    bool ReleaseType(SInt32& out)
    {
        switch (*m_Cursor)
        {
        case '\0':
            out = EngineVersion::kFinal;
            return true;
        case 'a':
        case 'A':
            out = EngineVersion::kAlpha;
            break;
        case 'b':
        case 'B':
            out = EngineVersion::kBeta;
            break;
        case 'f':
        case 'F':
            out = EngineVersion::kFinal;
            break;
        case 'p':
        case 'P':
            out = EngineVersion::kPatch;
            break;
        case 'x':
        case 'X':
            out = EngineVersion::kExperimental;
            // Stops the chain without a message, so "5.6.6x3" keeps revision 0.
            return false;
        default:
            return Fail("release type(a|b|f|p|x)");
        }
        ++m_Cursor;
        return true;
    }

private:
    // Runs before the cursor moves past the unexpected character, so the message can show it. The
    // steps handle the end of the text first, so that character is not the terminator.
    bool Fail(const char* expected)
    {
        core::string message =
            FormatString("Invalid version provided - %s or end of string expected, got %c", expected, *m_Cursor);
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0);
        return false;
    }

    const char* m_Cursor;
};
} // namespace

EngineVersion ParseEngineVersion(const char* text)
{
    EngineVersion v;
    // Null is read like an empty text: the numbers are 0, the release type is kFinal and nothing
    // is logged.
    VersionParser parser(text != nullptr ? text : "");
    // Each step runs only when the previous one succeeded.
    (void)(parser.Number(v.major) && parser.Separator() && parser.Number(v.minor) && parser.Separator() &&
           parser.Number(v.patch) && parser.ReleaseType(v.releaseType) && parser.Number(v.revision));
    return v;
}

// The first differing field decides, and release types follow their enum values: 5.6.6b9 is below
// 5.6.6f2 because kBeta (1) is less than kFinal (2), whatever the revisions.
bool operator<(const EngineVersion& a, const EngineVersion& b)
{
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    if (a.patch != b.patch)
        return a.patch < b.patch;
    if (a.releaseType != b.releaseType)
        return a.releaseType < b.releaseType;
    return a.revision < b.revision;
}
