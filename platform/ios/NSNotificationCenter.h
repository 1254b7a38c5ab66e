#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/core/Types.h"

struct NSNotification
{
    std::string name;
    // The sender; observers may filter on it.
    const void* object = nullptr;
    std::map<std::string, std::string> userInfo;
    // A user info that is not text entries (a push payload as a property
    // list, a local notification, a token's bytes); empty when none.
    std::any userInfoObject;
};

// Delivers posted notifications at once, on the posting thread, to every
// observer of that name (an empty name observes all) whose sender filter is
// null or the posting object. Observers added or removed by an observer take
// effect from the next post.
class NSNotificationCenter
{
public:
    typedef std::function<void(const NSNotification&)> Observer;

    static NSNotificationCenter& defaultCenter();

    // Returns a token for removeObserver (never 0).
    UInt64 addObserver(const std::string& name, const void* sender, Observer observer);
    void removeObserver(UInt64 token);

    void postNotification(const NSNotification& notification);
    void postNotification(const std::string& name, const void* object = nullptr,
                          const std::map<std::string, std::string>& userInfo = {});

private:
    struct Entry
    {
        UInt64 token;
        std::string name;
        const void* sender;
        std::shared_ptr<Observer> observer;
    };

    std::mutex m_Lock;
    std::vector<Entry> m_Entries;
    UInt64 m_NextToken = 1;
};
