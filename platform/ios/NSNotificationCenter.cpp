/*
 * Keeps a mutex-guarded list of observers and calls the matching ones synchronously for each post.
 * addObserver and removeObserver edit the list by token; postNotification copies the matches under
 * the lock and calls them after releasing it. The overload taking a name and user info builds a
 * notification and forwards it.
 */
#include "platform/ios/NSNotificationCenter.h"

#include <algorithm>

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    // Never destroyed: listeners that outlive static destruction still
    // remove their observers from it.
    static NSNotificationCenter* center = new NSNotificationCenter();
    return *center;
}

UInt64 NSNotificationCenter::addObserver(const std::string& name, const void* sender, Observer observer)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    UInt64 token = m_NextToken++;
    m_Entries.push_back({token, name, sender, std::make_shared<Observer>(std::move(observer))});
    return token;
}

void NSNotificationCenter::removeObserver(UInt64 token)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [token](const Entry& entry) { return entry.token == token; }),
                    m_Entries.end());
}

void NSNotificationCenter::postNotification(const NSNotification& notification)
{
    // Shared pointers keep a callable alive if it is removed during this post, so a removed
    // observer may still get this one call. Calling after the lock is released lets an observer
    // add, remove or post without deadlock.
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const Entry& entry : m_Entries)
        {
            if (!entry.name.empty() && entry.name != notification.name)
                continue;
            if (entry.sender != nullptr && entry.sender != notification.object)
                continue;
            targets.push_back(entry.observer);
        }
    }
    for (const auto& observer : targets)
        (*observer)(notification);
}

void NSNotificationCenter::postNotification(const std::string& name, const void* object,
                                            const std::map<std::string, std::string>& userInfo)
{
    NSNotification notification;
    notification.name = name;
    notification.object = object;
    notification.userInfo = userInfo;
    postNotification(notification);
}
