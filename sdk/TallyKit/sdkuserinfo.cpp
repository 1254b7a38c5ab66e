/*
 * Guards every access to the shared user values with one lock.
 */
#include "sdk/TallyKit/sdkuserinfo.h"

sdkuserinfo& sdkuserinfo::defaultInstance()
{
    static sdkuserinfo shared;
    return shared;
}

// The result is copied while the lock is held, so a later set cannot change it. An out-of-range
// field reads as absent.
std::optional<std::string> sdkuserinfo::get(Field field) const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return field >= 0 && field < kFieldCount ? m_Values[field] : std::nullopt;
}

void sdkuserinfo::set(Field field, std::optional<std::string> value)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (field >= 0 && field < kFieldCount)
        m_Values[field] = std::move(value);
}

void sdkuserinfo::clear()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    for (auto& value : m_Values)
        value.reset();
}
