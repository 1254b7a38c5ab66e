/*
 * Keeps value texts in the default keychain as tagged bytes and reads them back only when the tag
 * is there. Writing, reading and deleting build the same query from the key, so they meet on the
 * same item. A new value replaces the old one by removal and a fresh add, not by an update.
 */
#include "Libraries/Plugins/iOS/LRKeychain.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ios/SecKeychain.h"

namespace lr_keychain
{
// The archive of a value text: a tag, then the UTF-8 bytes.
const char kTextTag[] = "NSString:";

// "ab" becomes 11 bytes: the nine of the tag, then two. An empty value still stores the tag, so it
// reads back as "" and differs from a missing item.
std::vector<uint8_t> Archive(const std::string& value)
{
    // Sized once and filled, rather than grown by an insert, which gcc 12
    // warns of at -O2 as a copy out of bounds.
    const size_t tagSize = strlen(kTextTag);
    std::vector<uint8_t> bytes(tagSize + value.size());
    std::copy(kTextTag, kTextTag + tagSize, bytes.begin());
    std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(tagSize));
    return bytes;
}

bool Unarchive(const std::vector<uint8_t>& bytes, std::string& value)
{
    const size_t n = strlen(kTextTag);
    // The size test comes first: memcmp must not read past a shorter item.
    if (bytes.size() < n || memcmp(bytes.data(), kTextTag, n) != 0)
        return false;
    value.assign(bytes.begin() + static_cast<long>(n), bytes.end());
    return true;
}
} // namespace lr_keychain

LRKeychain::Query LRKeychain::getKeychainQuery(const std::string& key)
{
    return Query{"genp", key, key, SecKeychain::kAccessibleAfterFirstUnlock};
}

void LRKeychain::addKeychainData(const std::string& value, const std::string& key)
{
    const Query query = getKeychainQuery(key);
    SecKeychain& keychain = SecKeychain::defaultKeychain();
    keychain.remove(query.service, query.account);
    keychain.add(query.service, query.account, query.accessibility, lr_keychain::Archive(value));
}

bool LRKeychain::getKeychainDataForKey(const std::string& key, std::string& value)
{
    const Query query = getKeychainQuery(key);
    std::vector<uint8_t> bytes;
    if (SecKeychain::defaultKeychain().copyMatching(query.service, query.account, bytes) != SecKeychain::errSecSuccess)
        return false;
    // On either failure value keeps what the caller had in it.
    return lr_keychain::Unarchive(bytes, value);
}

void LRKeychain::deleteKeychainDataForKey(const std::string& key)
{
    const Query query = getKeychainQuery(key);
    SecKeychain::defaultKeychain().remove(query.service, query.account);
}
