/*
 * Formats byte counts for display and cuts the host out of an asset name. Both name functions
 * apply the same length limit before the regular expression runs.
 */
#include "game/Utilities/GameTextUtil.h"

#include <cstdio>
#include <regex>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

// 1536 is divided once to 1.5, printed as "1.50" and returned as "1.5 KB". The loop tests the
// unrounded value, so 1048575 stops at 1023.999 and reads "1024 KB".
System::String* GameTextUtil::FormatByteCount(int64_t count)
{
    double x = static_cast<double>(count);
    int32_t unit = 0;
    if (count >= 1024)
    {
        do
        {
            // Stops at the last entry of kByteUnits, so larger counts grow in gigabytes: 5 * 2^40
            // gives "5120 GB".
            if (unit + 1 >= 4)
                break;
            x *= 1.0 / 1024.0;
            ++unit;
        } while (x >= 1024.0);
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", x);
    std::string text = number;
    // Two decimals at most, without trailing zeros ("1.5", "1").
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    // The point ended the loop above, which keeps the zeros of the whole part: "100.00" becomes
    // "100." and then "100".
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    if (text == "-0")
        text = "0";
    return System::String::New((text + " " + kByteUnits[unit]).c_str());
}

// start and length are byte positions in text and are set only on success. The second marker
// followed by "host:80/x" gives 8 and 4. An empty host still succeeds, with length 0.
bool GameTextUtil::FindAssetPath(System::String* name, const std::string& text, size_t& start, size_t& length)
{
    if (name == nullptr || name->get_Length() > kMaxAssetNameLength)
        return false;
    bool marked = false;
    for (const char* marker : kAssetMarkers)
        marked = marked || text.find(marker) != std::string::npos;
    if (!marked)
        return false;
    // Static, so the expression is built on the first call and reused.
    static const std::regex pattern(kAssetPathPattern);
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return false;
    start = static_cast<size_t>(match.position(1));
    length = static_cast<size_t>(match.length(1));
    return true;
}

System::String* GameTextUtil::AssetPathFromName(System::String* name)
{
    if (name == nullptr)
        return System::String::New("");
    // The expression's engine recurses once per character it takes: a name
    // from outside (a server list's root) is measured before it is matched.
    if (name->get_Length() > kMaxAssetNameLength)
    {
        GameLog::LogError(System::String::New("GameTextUtil.AssetPathFromName: a name of " +
                                              std::to_string(name->get_Length()) + " characters is longer than " +
                                              std::to_string(kMaxAssetNameLength) + "; it gives no path"));
        return System::String::New("");
    }
    const std::string text = name->ToUtf8();
    size_t start = 0, length = 0;
    if (!FindAssetPath(name, text, start, length))
        return System::String::New("");
    return System::String::New(text.substr(start, length).c_str());
}

void GameTextUtil::DefineClass(ro2ded::ClassBuilder<GameTextUtil>& c)
{
    c.Name("Assembly-CSharp.dll", "", "GameTextUtil")
        .Method("FormatByteCount", &GameTextUtil::FormatByteCount)
        .Method("AssetPathFromName", &GameTextUtil::AssetPathFromName);
}
