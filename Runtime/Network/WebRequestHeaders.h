#pragma once

#include <map>
#include <string>

// Web-request error codes: 0 is success; 2..38 have fixed texts.
enum WebRequestError
{
    kWebErrorOK = 0,
    kWebErrorUnknown = 2,
    kWebErrorTimeout = 14,
    kWebErrorAborted = 17,
    kWebErrorRedirectLimitExceeded = 18,
    kWebErrorRedirectLimitInvalid = 29,
    kWebErrorNoRedirectLocation = 30,
    kWebErrorHeaderNameContainsInvalidCharacters = 32,
    kWebErrorHeaderValueContainsInvalidCharacters = 33,
    kWebErrorCannotOverrideSystemHeaders = 34,
    kWebErrorInvalidMethod = 36,
    kWebErrorNoInternetConnection = 38,
};

// The fixed text of a web-request error code, or null when it has none.
const char* GetWebErrorString(int code);

// Orders header names ignoring ASCII case.
struct HeaderNameLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

// Request or response headers: one entry per name, names compared ignoring
// ASCII case.
class HeaderHelper
{
public:
    using Map = std::map<std::string, std::string, HeaderNameLess>;

    // Validates and stores a request header; returns a web-request error
    // code and leaves the headers unchanged on failure.
    int SetHeader(const std::string& name, const std::string& value, bool replace);
    // Stores without validation: a new name is inserted; an existing one is
    // replaced, or else the value is appended after ",".
    void AddHeader(const std::string& name, const std::string& value, bool replace);
    const std::string* Find(const std::string& name) const;
    // Adds every "name: value" line of a response header text.
    void ParseResponseHeaders(const std::string& text);
    // Every header as "name: value\r\n", in map order.
    std::string ToString() const;

    const Map& Headers() const { return m_Headers; }
    void Clear() { m_Headers.clear(); }

    static bool IsValidHeaderName(const std::string& name);
    static bool IsValidHeaderValue(const std::string& value);

private:
    Map m_Headers;
};
