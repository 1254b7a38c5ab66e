/*
 * Keeps typed values in two in-memory maps and carries one of them to and from a text file with
 * one entry per line. Construction parses the file into m_Values; lookups try m_Values first, then
 * m_Registered; synchronize turns m_Values back into lines and swaps a finished temporary file
 * into place. m_Dirty links the changing methods to synchronize, which writes nothing while it is
 * false. Each store has its own lock, and a separate one covers creating and dropping the
 * process-wide store.
 */
#include "platform/ios/NSUserDefaults.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSSearchPaths.h"

namespace
{
const char kHeader[] = "dazaz-user-defaults 1";

// Two lower-case digits per byte, so "Az" becomes "417a". The result never holds a space or line
// break, which is what lets ParseLine split at spaces and Load at line breaks.
std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2 + 1);
    // Unsigned matters: with a signed char, a byte from 0x80 up would shift to a negative index.
    for (unsigned char c : bytes)
    {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    // An empty text still needs a field.
    if (out.empty())
        out = "-";
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes ToHex, lower-case digits only. On false, out may hold the bytes decoded before the bad
// pair, so the caller must not use it.
bool FromHex(const std::string& hex, std::string& out)
{
    out.clear();
    if (hex == "-")
        return true;
    if (hex.size() % 2 != 0)
        return false;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back((char)(hi * 16 + lo));
    }
    return true;
}

// One line: "<type code> <hex key> <payload>". Strings have code '@' and a
// hex payload; numbers a decimal payload, floating ones a hex-float payload
// so that they come back bit for bit.
std::string FormatLine(const std::string& key, const NSDefaultsValue& value)
{
    char number[64];
    std::string payload;
    char code;
    if (value.isString())
    {
        code = '@';
        payload = ToHex(value.stringValue());
    }
    else
    {
        code = value.typeCode();
        if (value.isFloatingPoint())
            snprintf(number, sizeof(number), "%a", value.doubleValue());
        else if (value.isUnsigned())
            snprintf(number, sizeof(number), "%" PRIu64, (uint64_t)value.unsignedLongLongValue());
        else
            snprintf(number, sizeof(number), "%" PRId64, (int64_t)value.longLongValue());
        payload = number;
    }
    // Key "a" with the integer 5 of code 'q' gives "q 61 5" and a line break.
    std::string line;
    line.push_back(code);
    line.push_back(' ');
    line += ToHex(key);
    line.push_back(' ');
    line += payload;
    line.push_back('\n');
    return line;
}

bool ParseLine(const std::string& line, std::string& key, NSDefaultsValue& value)
{
    // The shortest line has five characters: code, space, one of key, space, one of payload, as in
    // "@ - -" for an empty text under an empty key.
    if (line.size() < 5 || line[1] != ' ')
        return false;
    size_t keyEnd = line.find(' ', 2);
    if (keyEnd == std::string::npos)
        return false;
    if (!FromHex(line.substr(2, keyEnd - 2), key))
        return false;
    std::string payload = line.substr(keyEnd + 1);
    if (payload.empty())
        return false;
    char code = line[0];
    const char* begin = payload.c_str();
    char* end = nullptr;
    // The number parsers set errno on a range error but never clear it, so a stale value would
    // reject a good number.
    errno = 0;
    switch (code)
    {
    case '@':
    {
        std::string text;
        if (!FromHex(payload, text))
            return false;
        value = NSDefaultsValue::String(text);
        return true;
    }
    case 'f':
    case 'd':
    {
        double d = strtod(begin, &end);
        if (*end != 0 || errno != 0)
            return false;
        value = code == 'f' ? NSDefaultsValue::Float((float)d) : NSDefaultsValue::Double(d);
        return true;
    }
    case 'c':
    case 'i':
    case 's':
    case 'l':
    case 'q':
    {
        long long n = strtoll(begin, &end, 10);
        if (*end != 0 || errno != 0)
            return false;
        value = NSDefaultsValue::Integer(n, code);
        return true;
    }
    case 'C':
    case 'I':
    case 'S':
    case 'L':
    case 'Q':
    {
        // strtoull accepts a minus sign and wraps, so "-1" would otherwise come back as the
        // greatest unsigned value.
        if (payload[0] == '-')
            return false;
        unsigned long long n = strtoull(begin, &end, 10);
        if (*end != 0 || errno != 0)
            return false;
        value = NSDefaultsValue::Unsigned(n, code);
        return true;
    }
    default:
        return false;
    }
}

std::mutex s_StandardLock;
std::unique_ptr<NSUserDefaults> s_Standard;

// "de_DE.UTF-8@euro" -> "de-DE"; "C" and "POSIX" name no language.
std::string LanguageTag(std::string name)
{
    size_t cut = name.find_first_of(".@");
    if (cut != std::string::npos)
        name.resize(cut);
    if (name.empty() || name == "C" || name == "POSIX")
        return std::string();
    for (char& c : name)
        if (c == '_')
            c = '-';
    return name;
}
} // namespace

std::vector<std::string> HostPreferredLanguages()
{
    std::vector<std::string> languages;
    if (const char* list = getenv("LANGUAGE"))
    {
        std::string text = list;
        size_t pos = 0;
        // For "pt_BR:pt" the pieces start at 0 and 6 and give "pt-BR" and "pt"; the last one ends
        // at the size, 8, so pos becomes 9 and the loop stops.
        while (pos <= text.size())
        {
            size_t end = text.find(':', pos);
            if (end == std::string::npos)
                end = text.size();
            std::string tag = LanguageTag(text.substr(pos, end - pos));
            if (!tag.empty())
                languages.push_back(tag);
            pos = end + 1;
        }
    }
    // Also reached when LANGUAGE is set but names no language, as with "C". The first variable
    // that yields a tag wins; one holding "C" is passed over.
    if (languages.empty())
    {
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (const char* name : names)
        {
            const char* value = getenv(name);
            std::string tag = value ? LanguageTag(value) : std::string();
            if (!tag.empty())
            {
                languages.push_back(tag);
                break;
            }
        }
    }
    return languages;
}

NSUserDefaults::NSUserDefaults(const std::string& filePath) : m_FilePath(filePath), m_Dirty(false)
{
    Load();
}

// The reference is valid only until resetStandardUserDefaults destroys the store, so callers must
// not keep it past that.
NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    std::lock_guard<std::mutex> lock(s_StandardLock);
    if (!s_Standard)
    {
        std::string path = NSPreferencesDirectory() + "/" + NSBundle::mainBundle().bundleIdentifier() + ".plist";
        s_Standard.reset(new NSUserDefaults(path));
        // Done under the lock, so no caller gets the store before the languages are in it.
        s_Standard->registerDefault("AppleLanguages", NSDefaultsValue::StringArray(HostPreferredLanguages()));
    }
    return *s_Standard;
}

void NSUserDefaults::resetStandardUserDefaults()
{
    std::lock_guard<std::mutex> lock(s_StandardLock);
    s_Standard.reset();
}

void NSUserDefaults::Load()
{
    FILE* file = fopen(m_FilePath.c_str(), "rb");
    if (file == nullptr)
        return;
    std::string content;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        content.append(buffer, n);
    fclose(file);

    size_t pos = content.find('\n');
    if (pos == std::string::npos || content.compare(0, pos, kHeader) != 0)
    {
        std::string message = "User defaults file '" + m_FilePath + "' is not readable; starting empty";
        WarningString(message.c_str());
        return;
    }
    ++pos;
    int badLines = 0;
    while (pos < content.size())
    {
        size_t end = content.find('\n', pos);
        // The last line may lack its line break.
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        std::string key;
        NSDefaultsValue value;
        // A key found twice keeps the later value. A bad line costs only itself, and is gone from
        // the file after the next successful write.
        if (ParseLine(line, key, value))
            m_Values[key] = value;
        else
            ++badLines;
    }
    if (badLines > 0)
    {
        std::string message =
            "User defaults file '" + m_FilePath + "': skipped " + std::to_string(badLines) + " damaged entries";
        WarningString(message.c_str());
    }
}

// A value the application set hides a registered one of the same key. When neither exists, out is
// left untouched.
bool NSUserDefaults::objectForKey(const std::string& key, NSDefaultsValue& out) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Values.find(key);
    if (it != m_Values.end())
    {
        out = it->second;
        return true;
    }
    it = m_Registered.find(key);
    if (it != m_Registered.end())
    {
        out = it->second;
        return true;
    }
    return false;
}

bool NSUserDefaults::hasObjectForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Values.count(key) != 0 || m_Registered.count(key) != 0;
}

bool NSUserDefaults::setObject(const std::string& key, const NSDefaultsValue& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_RefusesWrites)
        return false;
    // Lists live only in the registration domain; the file holds scalars.
    if (value.isStringArray())
    {
        // m_Dirty stays as it is, because synchronize writes m_Values alone and FormatLine has no
        // form for a list.
        m_Registered[key] = value;
        return true;
    }
    m_Values[key] = value;
    m_Dirty = true;
    return true;
}

void NSUserDefaults::setRefusesWrites(bool refuses)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_RefusesWrites = refuses;
}

// A registered value under the key answers again afterwards. Removing a key the application never
// set leaves m_Dirty alone and so causes no write.
void NSUserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Values.erase(key) != 0)
        m_Dirty = true;
}

std::vector<std::string> NSUserDefaults::stringArrayForKey(const std::string& key) const
{
    NSDefaultsValue value;
    if (!objectForKey(key, value) || !value.isStringArray())
        return {};
    return value.stringArrayValue();
}

std::vector<std::string> NSUserDefaults::dictionaryRepresentationKeys() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<std::string> keys;
    keys.reserve(m_Values.size());
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

void NSUserDefaults::registerDefault(const std::string& key, const NSDefaultsValue& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Registered[key] = value;
}

bool NSUserDefaults::hasPendingChanges() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Dirty;
}

// Holds the lock through the disk work, so no change can slip in between building the content and
// clearing m_Dirty; other callers wait meanwhile. After a failure m_Dirty stays true and the next
// call tries again.
bool NSUserDefaults::synchronize()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Dirty)
        return true;

    std::string content = kHeader;
    content.push_back('\n');
    for (const auto& entry : m_Values)
        content += FormatLine(entry.first, entry.second);

    // The folder must exist before mkstemp can create a file in it. A slash at position 0 means
    // the root folder, which needs no creating.
    size_t slash = m_FilePath.rfind('/');
    if (slash != std::string::npos && slash > 0)
        NSCreateDirectoryWithParents(m_FilePath.substr(0, slash));

    // A temporary of this writer's own: two processes (or stores) saving the
    // same file each rename a whole file over it, the last one winning.
    std::string temporary = m_FilePath + ".XXXXXX";
    // mkstemp fills in the six X's in place, so temporary then holds the real name for rename and
    // unlink. The file lies beside its target because rename cannot cross file systems.
    const int descriptor = mkstemp(temporary.data());
    FILE* file = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
    // fdopen takes over the descriptor only when it succeeds; otherwise it must be closed here.
    if (file == nullptr && descriptor >= 0)
        close(descriptor);
    bool ok = file != nullptr;
    if (ok)
    {
        ok = fwrite(content.data(), 1, content.size(), file) == content.size();
        // Each call stands left of "&& ok" so that it runs even after an earlier failure; fclose
        // must, to release the file. fflush precedes fsync, which sees only what has left the
        // stdio buffer.
        ok = (fflush(file) == 0) && ok;
        ok = (fsync(fileno(file)) == 0) && ok;
        ok = (fclose(file) == 0) && ok;
    }
    if (ok)
        ok = rename(temporary.c_str(), m_FilePath.c_str()) == 0;
    if (!ok)
    {
        unlink(temporary.c_str());
        std::string message = "Could not write user defaults to '" + m_FilePath + "'";
        ErrorString(message.c_str());
        return false;
    }
    m_Dirty = false;
    return true;
}
