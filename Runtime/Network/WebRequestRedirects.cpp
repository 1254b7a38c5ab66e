/*
 * Sorts HTTP statuses into redirects, final answers and errors, and counts followed redirects
 * against a limit.
 */
#include "Runtime/Network/WebRequestRedirects.h"

#include "Runtime/Network/WebRequestHeaders.h"

bool StatusHelper::IsRedirect(int64_t status)
{
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}

bool StatusHelper::IsFinalResponse(int64_t status)
{
    return status != 100 && status != 101 && !IsRedirect(status);
}

bool StatusHelper::IsError(int64_t status)
{
    return status >= 400;
}

int RedirectHelper::SetLimit(int32_t limit)
{
    // Compared unsigned so that a negative (unlimited) limit never trips the second test.
    if (limit > kMaxLimit || static_cast<uint32_t>(limit) < static_cast<uint32_t>(m_Followed))
        return kWebErrorRedirectLimitInvalid;
    // Each negative value becomes -1, which OnResponse reads unsigned as 4294967295, a count it
    // does not reach.
    m_Limit = limit < 0 ? -1 : limit;
    return kWebErrorOK;
}

int RedirectHelper::OnResponse(int64_t status)
{
    if (!StatusHelper::IsRedirect(status))
        return kWebErrorOK;
    // Counted before the test, so a limit of 32 lets 32 redirects through and fails the 33rd; a
    // limit of 0 fails the first.
    ++m_Followed;
    return static_cast<uint32_t>(m_Followed) > static_cast<uint32_t>(m_Limit) ? kWebErrorRedirectLimitExceeded
                                                                              : kWebErrorOK;
}

bool IsGetRedirect(int64_t status)
{
    return status == 302 || status == 303;
}
