/*
 * Checks which statuses lead on to another request, which end one, and how many redirects may be
 * followed. The status functions judge a number by itself, while RedirectHelper keeps a running
 * count and a limit, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "Runtime/Network/WebRequestHeaders.h"
#include "Runtime/Network/WebRequestRedirects.h"

TEST(WebRequestRedirects, StatusClasses)
{
    // The classes are not complements: 100 is in none of them, 304 is final although it is a 3xx,
    // and 404 is both final and an error.
    struct Case
    {
        int64_t status;
        bool redirect, final, error;
    } cases[] = {{100, false, false, false}, {101, false, false, false}, {200, false, true, false},
                 {300, true, false, false},  {302, true, false, false},  {304, false, true, false},
                 {306, false, true, false},  {308, true, false, false},  {309, false, true, false},
                 {399, false, true, false},  {404, false, true, true},   {500, false, true, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(StatusHelper::IsRedirect(c.status), c.redirect) << c.status;
        EXPECT_EQ(StatusHelper::IsFinalResponse(c.status), c.final) << c.status;
        EXPECT_EQ(StatusHelper::IsError(c.status), c.error) << c.status;
    }
    EXPECT_TRUE(IsGetRedirect(302));
    EXPECT_TRUE(IsGetRedirect(303));
    EXPECT_FALSE(IsGetRedirect(301));
    EXPECT_FALSE(IsGetRedirect(307));
}

TEST(WebRequestRedirects, ThirtyTwoAreFollowedAndTheNextFails)
{
    RedirectHelper redirects;
    EXPECT_EQ(redirects.Limit(), 32);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(redirects.OnResponse(302), kWebErrorOK) << i;
    EXPECT_EQ(redirects.OnResponse(200), kWebErrorOK);
    // The count already stands at the limit here, so 200 and 304 passing shows that only redirects
    // are measured against it.
    EXPECT_EQ(redirects.OnResponse(304), kWebErrorOK);
    EXPECT_EQ(redirects.OnResponse(301), kWebErrorRedirectLimitExceeded);
}

TEST(WebRequestRedirects, LimitRules)
{
    RedirectHelper redirects;
    EXPECT_EQ(redirects.SetLimit(129), kWebErrorRedirectLimitInvalid);
    EXPECT_EQ(redirects.Limit(), 32);
    EXPECT_EQ(redirects.SetLimit(128), kWebErrorOK);
    redirects.OnResponse(302);
    redirects.OnResponse(302);
    // Two redirects have been counted, so a limit of 1 is refused while 2, equal to the count, is
    // accepted.
    EXPECT_EQ(redirects.SetLimit(1), kWebErrorRedirectLimitInvalid);
    EXPECT_EQ(redirects.SetLimit(2), kWebErrorOK);
    EXPECT_EQ(redirects.SetLimit(-5), kWebErrorOK);
    // A negative limit is stored as -1 and means no limit.
    EXPECT_EQ(redirects.Limit(), -1);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(redirects.OnResponse(307), kWebErrorOK);

    RedirectHelper none;
    EXPECT_EQ(none.SetLimit(0), kWebErrorOK);
    EXPECT_EQ(none.OnResponse(302), kWebErrorRedirectLimitExceeded);
}
