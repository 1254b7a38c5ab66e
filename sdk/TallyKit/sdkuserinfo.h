/*
 * Holds the user and session values in one array indexed by Field, with named accessors over a
 * common get and set. Both take the lock for a single value, so two reads in a row may straddle
 * another thread's write.
 */
#pragma once

#include <mutex>
#include <optional>
#include <string>

// The user and the running instance. Each value is read and written whole
// under the record's lock, so any thread may touch it.
class sdkuserinfo
{
public:
    static sdkuserinfo& defaultInstance();

    // The numbers are array indexes, so kFieldCount has to stay last: it sizes m_Values and is the
    // upper bound that get and set check.
    enum Field
    {
        kSdkAppId,
        kSdkChannelId,
        kChannelCode,
        kChannelSdkVersion,
        kSdkUserNick,
        kSdkChannelUID,
        kSdkToken,
        kSession,
        kFieldCount
    };

    std::optional<std::string> get(Field field) const;
    void set(Field field, std::optional<std::string> value);

    std::optional<std::string> sdkAppId() const { return get(kSdkAppId); }
    std::optional<std::string> sdkChannelId() const { return get(kSdkChannelId); }
    std::optional<std::string> channel_code() const { return get(kChannelCode); }
    std::optional<std::string> channel_sdk_v() const { return get(kChannelSdkVersion); }
    std::optional<std::string> sdkUserNick() const { return get(kSdkUserNick); }
    std::optional<std::string> sdkChannelUID() const { return get(kSdkChannelUID); }
    std::optional<std::string> sdkToken() const { return get(kSdkToken); }
    std::optional<std::string> session() const { return get(kSession); }
    void setSdkChannelId(std::optional<std::string> value) { set(kSdkChannelId, std::move(value)); }
    void setChannel_sdk_v(std::optional<std::string> value) { set(kChannelSdkVersion, std::move(value)); }
    void setSdkUserNick(std::optional<std::string> value) { set(kSdkUserNick, std::move(value)); }
    void setSdkChannelUID(std::optional<std::string> value) { set(kSdkChannelUID, std::move(value)); }
    void setSdkToken(std::optional<std::string> value) { set(kSdkToken, std::move(value)); }
    void setSession(std::optional<std::string> value) { set(kSession, std::move(value)); }

    // Every value absent again (tests).
    void clear();

private:
    // Mutable because get is const and still has to lock. The mutex is not recursive, so code that
    // holds it must not call get, set or clear.
    mutable std::mutex m_Lock;
    std::optional<std::string> m_Values[kFieldCount];
};
