#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Network/WebRequestHeaders.h"

// One HTTP response of a request: its status (a transport error stores the
// platform's error number there), its headers and, for the WWW, the URL.
// No class derives from it (responses are kept by value), so its first slot
// is GetStatus, not a destructor.
class StatusHelper final
{
public:
    virtual int64_t GetStatus() const { return m_Status; }
    virtual void Set(int64_t status) { m_Status = status; }
    virtual bool IsError() const { return IsError(m_Status); }
    virtual bool IsFinalResponse() const { return IsFinalResponse(m_Status); }
    virtual bool IsRedirect() const { return IsRedirect(m_Status); }

    // 300..308 except 304 (not modified) and 306 (unused): final answers.
    static bool IsRedirect(int64_t status);
    // False for 100, 101 and redirects.
    static bool IsFinalResponse(int64_t status);
    static bool IsError(int64_t status);

    HeaderHelper& Headers() { return m_Headers; }
    const HeaderHelper& Headers() const { return m_Headers; }
    std::string& Url() { return m_Url; }

private:
    int64_t m_Status = 0;
    HeaderHelper m_Headers;
    std::string m_Url;
};

// Counts the redirects of one request against its limit.
class RedirectHelper
{
public:
    RedirectHelper() { SetLimit(kDefaultLimit); }

    // Limits above 128, or below the redirects already followed, give a web-request error; a negative limit means
    // unlimited.
    int SetLimit(int32_t limit);
    // Counts a redirect status; returns the error when the limit is passed.
    int OnResponse(int64_t status);

    int32_t Limit() const { return m_Limit; }

    static const int32_t kDefaultLimit = 32;
    static const int32_t kMaxLimit = 128;

private:
    int32_t m_Limit = 0;
    int32_t m_Followed = 0;
};

// 302 and 303 turn the repeated request into a GET.
bool IsGetRedirect(int64_t status);
