#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The keychain's generic-password items, each found by its service and
// account and holding the bytes it was added with. Items live in memory, or
// in a file when one is set: every change rewrites it (mode 0600), and
// setting it reads what it holds. Safe from any thread.
class SecKeychain
{
public:
    enum Status : int32_t
    {
        errSecSuccess = 0,
        errSecParam = -50,
        errSecIO = -36,
        errSecDuplicateItem = -25299,
        errSecItemNotFound = -25300,
    };

    // The accessibility an item is added with.
    static constexpr const char* kAccessibleAfterFirstUnlock = "ck";

    static SecKeychain& defaultKeychain();

    // Adds an item; an item of the same service and account already there
    // answers errSecDuplicateItem and stays as it is.
    Status add(const std::string& service, const std::string& account, const std::string& accessibility,
               const std::vector<uint8_t>& data);
    Status copyMatching(const std::string& service, const std::string& account, std::vector<uint8_t>& data) const;
    Status remove(const std::string& service, const std::string& account);
    size_t count() const;

    // An empty path keeps the items in memory only. A file that cannot be
    // read leaves the keychain empty, with a warning.
    void setStoreFile(const std::string& path);
    // No items, no file (tests).
    void reset();

private:
    struct Item
    {
        std::string accessibility;
        std::vector<uint8_t> data;
    };
    typedef std::pair<std::string, std::string> Key;

    Status Save() const;
    void Load();

    mutable std::mutex m_Lock;
    std::map<Key, Item> m_Items;
    std::string m_File;
};
