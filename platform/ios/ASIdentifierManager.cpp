/*
 * Makes the identifier on the first request and keeps it in one process-wide manager, under a lock
 * so that concurrent first callers get the same text.
 */
#include "platform/ios/ASIdentifierManager.h"

#include <cstdint>
#include <cstdio>
#include <random>

ASIdentifierManager& ASIdentifierManager::sharedManager()
{
    static ASIdentifierManager manager;
    return manager;
}

std::string ASIdentifierManager::advertisingIdentifier()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Identifier.empty())
        m_Identifier = NewUuid();
    return m_Identifier;
}

std::string ASIdentifierManager::NewUuid()
{
    std::random_device device;
    std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device());
    uint64_t hi = random(), lo = random();
    // The version digit in hi becomes 4; the top two bits of lo become binary 10, so the fourth
    // group starts with 8, 9, A or B.
    hi = (hi & ~0xF000ull) | 0x4000ull;
    lo = (lo & ~(3ull << 62)) | (2ull << 62);
    char text[40];
    snprintf(text, sizeof(text), "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(hi >> 32),
             static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
             static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return text;
}
