/*
 * Checks which observers a post reaches, and in what order, by letting their callbacks write into
 * shared variables. Each test has its own center, so no observers carry over.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/ios/NSNotificationCenter.h"

namespace
{
TEST(NotificationCenterTest, ObserversAreFilteredByNameAndSender)
{
    NSNotificationCenter center;
    int senderA = 0, senderB = 0;
    std::vector<std::string> seen;
    // An empty name and a null sender match everything. The callbacks append to one list, so its
    // order shows that they run in the order they were added.
    UInt64 any = center.addObserver("", nullptr, [&](const NSNotification& n) { seen.push_back("any:" + n.name); });
    center.addObserver("Ping", nullptr, [&](const NSNotification& n) { seen.push_back("ping"); });
    center.addObserver("Ping", &senderA, [&](const NSNotification& n) { seen.push_back("pingA"); });
    // at() throws when the key is missing, so the user info has to reach the callback.
    center.addObserver("Pong", nullptr, [&](const NSNotification& n) { seen.push_back("pong:" + n.userInfo.at("k")); });

    center.postNotification("Ping", &senderB);
    EXPECT_EQ((std::vector<std::string>{"any:Ping", "ping"}), seen);
    seen.clear();
    center.postNotification("Ping", &senderA);
    EXPECT_EQ((std::vector<std::string>{"any:Ping", "ping", "pingA"}), seen);
    seen.clear();
    center.removeObserver(any);
    center.postNotification("Pong", nullptr, {{"k", "v"}});
    EXPECT_EQ((std::vector<std::string>{"pong:v"}), seen);
}

TEST(NotificationCenterTest, ObserverMayRemoveItselfWhileBeingNotified)
{
    NSNotificationCenter center;
    int calls = 0;
    // Declared ahead of the callback, which captures it by reference and reads the value assigned
    // once addObserver returns.
    UInt64 token = 0;
    token = center.addObserver("Once", nullptr,
                               [&](const NSNotification&)
                               {
                                   ++calls;
                                   // Removal happens while the post is still under way, so posting
                                   // must cope with its observers changing.
                                   center.removeObserver(token);
                               });
    center.postNotification("Once");
    center.postNotification("Once");
    EXPECT_EQ(1, calls);
}
} // namespace
