#pragma once

#include <string>

// Keychain storage of the plug-in functions: one generic-password item per
// key, whose service and account are both the key, readable after the first
// unlock; the item holds the archived value text.
class LRKeychain
{
public:
    struct Query
    {
        std::string itemClass;
        std::string service;
        std::string account;
        std::string accessibility;
    };

    static Query getKeychainQuery(const std::string& key);
    // Deletes any item of the key, then adds the value; a failed add leaves
    // no item.
    static void addKeychainData(const std::string& value, const std::string& key);
    // False when there is no item or it cannot be read back.
    static bool getKeychainDataForKey(const std::string& key, std::string& value);
    static void deleteKeychainDataForKey(const std::string& key);
};
