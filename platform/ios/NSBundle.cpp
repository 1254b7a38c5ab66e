/*
 * Locates the application bundle's folder and parses its Info.plist, as lines of text, into sorted
 * maps that the lookups answer from. The shared instance is built under a lock at the first
 * mainBundle call, and setMainBundlePath swaps it for another. Parsing happens once, in the
 * constructor, so a changed file is seen only through a new instance. Single values and their
 * kinds sit in two maps under the same keys, lists in a third, and a dictionary exists merely as a
 * "/" inside keys.
 */
#include "platform/ios/NSBundle.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace
{
std::mutex s_MainLock;
std::unique_ptr<NSBundle> s_Main;

std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    // Blank text leaves here, so the search from the end below is sure to find a character.
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return ".";
    // readlink writes no terminating null, so the length it returned sets the end of the path.
    std::string path(buffer, (size_t)n);
    size_t slash = path.rfind('/');
    // A slash at index 0 is kept: "/player" gives "/", while "/opt/app/player" gives "/opt/app".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}
} // namespace

NSBundle& NSBundle::mainBundle()
{
    std::lock_guard<std::mutex> lock(s_MainLock);
    if (!s_Main)
    {
        core::string option = GetCommandLineOptionValue("bundle");
        std::string path = option.empty() ? ExecutableFolder() : std::string(option.c_str(), option.size());
        // The player makes the data folder its current directory: a relative
        // bundle path is taken from where the program started.
        char folder[PATH_MAX];
        if (!path.empty() && path[0] != '/' && getcwd(folder, sizeof(folder)) != nullptr)
            path = std::string(folder) + "/" + path;
        s_Main.reset(new NSBundle(path));
    }
    return *s_Main;
}

void NSBundle::setMainBundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_MainLock);
    // Destroys the previous instance, so references from earlier mainBundle calls must not be used
    // after this.
    s_Main.reset(new NSBundle(path));
}

NSBundle::NSBundle(const std::string& path) : m_Path(path)
{
    LoadInfo();
}

void NSBundle::LoadInfo()
{
    std::string infoPath = m_Path + "/Info.plist";
    // A missing file is no error: the maps stay empty and lookups answer with absent or default
    // values.
    FILE* file = fopen(infoPath.c_str(), "rb");
    if (file == nullptr)
        return;
    std::string content;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        content.append(buffer, n);
    fclose(file);

    size_t pos = 0;
    int lineNumber = 0;
    while (pos < content.size())
    {
        size_t end = content.find('\n', pos);
        // The last line may lack a newline; pos then becomes one past the size and ends the loop.
        if (end == std::string::npos)
            end = content.size();
        std::string line = Trim(content.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        // The first '=' splits the line, so "Query = a=b" gives the key "Query" and the value
        // "a=b".
        size_t equals = line.find('=');
        std::string key = equals == std::string::npos ? std::string() : Trim(line.substr(0, equals));
        // Covers a line without '=' as well as one with nothing before it. Leaving here also keeps
        // npos out of the substr for the value.
        if (key.empty())
        {
            std::string message = infoPath + ":" + std::to_string(lineNumber) + ": expected 'Key = value'";
            WarningString(message.c_str());
            continue;
        }
        std::string value = Trim(line.substr(equals + 1));
        static const std::pair<const char*, InfoValueKind> kTypes[] = {
            {":integer", kInfoNumber}, {":real", kInfoNumber}, {":bool", kInfoBool}};
        InfoValueKind kind = kInfoText;
        for (const auto& type : kTypes)
        {
            const size_t n = strlen(type.first);
            // The key must be longer than the suffix, so a bare ":bool" stays an ordinary key.
            // "Build:integer" becomes "Build" with kind kInfoNumber.
            if (key.size() > n && key.compare(key.size() - n, n, type.first) == 0)
            {
                key = Trim(key.substr(0, key.size() - n));
                kind = type.second;
            }
        }
        // Tested after the type suffix is gone, so "Sizes[]:integer" still adds to the list
        // "Sizes"; the kind is not stored for list items.
        if (key.size() > 2 && key.compare(key.size() - 2, 2, "[]") == 0)
            m_Lists[key.substr(0, key.size() - 2)].push_back(value);
        else
        {
            // A repeated key keeps its last value, whereas repeated "[]" lines append in file
            // order.
            m_Strings[key] = value;
            m_Kinds[key] = kind;
        }
    }
}

NSBundle::InfoValueKind NSBundle::infoValueForKeyPath(const std::string& keyPath, std::string* text) const
{
    if (text != nullptr)
        text->clear();
    if (keyPath.empty())
        return kInfoAbsent;
    std::string key = keyPath;
    // Keys are stored with slashes, so "Outer.Inner" is looked up as "Outer/Inner".
    for (char& c : key)
        if (c == '.')
            c = '/';
    auto single = m_Strings.find(key);
    if (single != m_Strings.end())
    {
        if (text != nullptr)
            *text = single->second;
        auto kind = m_Kinds.find(key);
        return kind != m_Kinds.end() ? kind->second : kInfoText;
    }
    if (m_Lists.count(key) != 0)
        return kInfoList;
    const std::string prefix = key + "/";
    // In a sorted map, keys with this prefix start at lower_bound, so testing that one entry is
    // enough. The slash in the prefix keeps "OuterSpace" from making "Outer" a dictionary.
    auto nested = m_Strings.lower_bound(prefix);
    if (nested != m_Strings.end() && nested->first.compare(0, prefix.size(), prefix) == 0)
        return kInfoDictionary;
    auto nestedList = m_Lists.lower_bound(prefix);
    if (nestedList != m_Lists.end() && nestedList->first.compare(0, prefix.size(), prefix) == 0)
        return kInfoDictionary;
    return kInfoAbsent;
}

std::string NSBundle::bundleIdentifier() const
{
    std::string id = infoString("CFBundleIdentifier");
    return id.empty() ? std::string("com.dazaz.player") : id;
}

bool NSBundle::hasInfoKey(const std::string& key) const
{
    // Matches whole stored keys: with just "Outer/Inner" in the file, "Outer" is not found.
    return m_Strings.count(key) != 0 || m_Lists.count(key) != 0;
}

std::string NSBundle::infoString(const std::string& key) const
{
    auto it = m_Strings.find(key);
    return it == m_Strings.end() ? std::string() : it->second;
}

bool NSBundle::infoBool(const std::string& key, bool defaultValue) const
{
    auto it = m_Strings.find(key);
    if (it == m_Strings.end())
        return defaultValue;
    // The default does not apply to a value that is present: "yes" or "True" reads as false even
    // with a default of true.
    return it->second == "true" || it->second == "YES" || it->second == "1";
}

std::vector<std::string> NSBundle::infoStringArray(const std::string& key) const
{
    auto list = m_Lists.find(key);
    // When a key has both a list and a single value, the list wins.
    if (list != m_Lists.end())
        return list->second;
    auto single = m_Strings.find(key);
    if (single != m_Strings.end())
        return {single->second};
    return {};
}
