#include "Runtime/Network/WebRequestHeaders.h"

#include <cstring>

namespace WebRequestHeadersFile
{
const char* const kErrorTexts[] = {
    "Unknown Error",
    "Backend Initialization Error",
    "Unsupported Protocol",
    "Malformed URL",
    "Cannot resolve proxy",
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Access denied",
    "Generic/unknown HTTP error",
    "Unable to write data",
    "Unable to read data",
    "Out of memory",
    "Request timeout",
    "Error during HTTP POST transmission",
    "Unable to complete SSL connection",
    "Request aborted",
    "Redirect limit exceeded",
    "Received no data in response",
    "Destination host does not support SSL",
    "Failed to transmit data",
    "Failed to receive data",
    "Destination host has an erroneous SSL certificate",
    "Unable to load SSL Cipher for verification",
    "SSL CA certificate error",
    "Unrecognized content-encoding",
    "Login failed",
    "SSL shutdown failed",
    "Redirect limit is invalid",
    "Encountered invalid redirect (missing Location header?)",
    "Cannot modify request at this time",
    "Header name contains invalid characters",
    "Header value contains invalid characters",
    "Cannot override system-specified headers",
    "Request already transmitted",
    "Invalid HTTP Method",
    "Not implemented",
    "No Internet Connection",
};

// Headers the system sets itself; scripts may not set them in any case.
const char* const kProtectedNames[] = {
    "Accept-Charset",
    "Access-Control-Request-Headers",
    "Access-Control-Request-Method",
    "Connection",
    "Content-Length",
    "Date",
    "DNT",
    "Expect",
    "Host",
    "Keep-Alive",
    "Origin",
    "Referer",
    "TE",
    "Trailer",
    "Transfer-Encoding",
    "Upgrade",
    "Via",
    "X-Dazaz-Version",
};

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return text.size() >= length && EqualsIgnoringCase(text.substr(0, length), prefix);
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace WebRequestHeadersFile

const char* GetWebErrorString(int code)
{
    const int count =
        static_cast<int>(sizeof(WebRequestHeadersFile::kErrorTexts) / sizeof(WebRequestHeadersFile::kErrorTexts[0]));
    if (code < 2 || code - 2 >= count)
        return nullptr;
    return WebRequestHeadersFile::kErrorTexts[code - 2];
}

bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        const char x = WebRequestHeadersFile::LowerAscii(a[i]);
        const char y = WebRequestHeadersFile::LowerAscii(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

bool HeaderHelper::IsValidHeaderName(const std::string& name)
{
    if (name.empty())
        return false;
    for (const char c : name)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7E || std::strchr("()<>@,;:\\/[]?={}\"", c) != nullptr)
            return false;
    }
    return true;
}

bool HeaderHelper::IsValidHeaderValue(const std::string& value)
{
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(value[i]);
        if (byte == '"')
            quoted = !quoted;
        else if (byte == '\\' && quoted)
        {
            ++i; // the escaped byte is taken as it is
            if (i >= value.size())
                return false;
        }
        else if (!quoted && (byte == '\\' || byte == '(' || byte == ')'))
            return false;
        else if (byte == '\r')
        {
            // Only a folded line: CR LF then a space or a tab.
            if (i + 2 >= value.size() || value[i + 1] != '\n' || (value[i + 2] != ' ' && value[i + 2] != '\t'))
                return false;
            i += 2;
        }
        else if (byte < 0x20 || byte >= 0x7F)
            return false;
    }
    return !quoted;
}

int HeaderHelper::SetHeader(const std::string& name, const std::string& value, bool replace)
{
    using namespace WebRequestHeadersFile;
    if (!IsValidHeaderName(name))
        return kWebErrorHeaderNameContainsInvalidCharacters;
    if (!IsValidHeaderValue(value))
        return kWebErrorHeaderValueContainsInvalidCharacters;
    if (StartsWithIgnoringCase(name, "sec-") || StartsWithIgnoringCase(name, "proxy-"))
        return kWebErrorCannotOverrideSystemHeaders;
    // Compared ignoring case: HTTP names are case-insensitive, so "host" is "Host".
    for (const char* protectedName : kProtectedNames)
        if (EqualsIgnoringCase(name, protectedName))
            return kWebErrorCannotOverrideSystemHeaders;
    AddHeader(name, value, replace);
    return kWebErrorOK;
}

void HeaderHelper::AddHeader(const std::string& name, const std::string& value, bool replace)
{
    auto found = m_Headers.find(name);
    if (found == m_Headers.end())
        m_Headers.emplace(name, value);
    else if (replace)
        found->second = value;
    else
        found->second += "," + value;
}

const std::string* HeaderHelper::Find(const std::string& name) const
{
    auto found = m_Headers.find(name);
    return found == m_Headers.end() ? nullptr : &found->second;
}

void HeaderHelper::ParseResponseHeaders(const std::string& text)
{
    using WebRequestHeadersFile::IsLineBreak;
    size_t position = 0;
    while (position < text.size())
    {
        while (position < text.size() && IsLineBreak(text[position]))
            ++position;
        const size_t colon = text.find(':', position);
        if (colon == std::string::npos)
            return;
        const size_t lineEnd = text.find_first_of("\r\n", position);
        if (lineEnd != std::string::npos && lineEnd < colon)
        {
            position = lineEnd; // a line without ":" is skipped
            continue;
        }
        const std::string name = text.substr(position, colon - position);
        size_t valueStart = colon + 1;
        while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t'))
            ++valueStart;
        size_t valueEnd = text.find_first_of("\r\n", valueStart);
        if (valueEnd == std::string::npos)
            valueEnd = text.size();
        const std::string value = text.substr(valueStart, valueEnd - valueStart);
        if (value.empty())
            AddHeader(name, value, true);
        else
            AddHeader(name, value, false);
        position = valueEnd;
    }
}

std::string HeaderHelper::ToString() const
{
    std::string text;
    for (const auto& header : m_Headers)
        text += header.first + ": " + header.second + "\r\n";
    return text;
}
