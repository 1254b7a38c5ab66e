#pragma once

#include <cstdint>

// Classification of one HTTP response status.
namespace StatusHelper
{
// 300..308 except 304 (not modified) and 306 (unused): final answers.
bool IsRedirect(int64_t status);
// False for 100, 101 and redirects.
bool IsFinalResponse(int64_t status);
bool IsError(int64_t status);
} // namespace StatusHelper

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
    int32_t Followed() const { return m_Followed; }

    static const int32_t kDefaultLimit = 32;
    static const int32_t kMaxLimit = 128;

private:
    int32_t m_Limit = 0;
    int32_t m_Followed = 0;
};

// 302 and 303 turn the repeated request into a GET.
bool IsGetRedirect(int64_t status);
