#include "platform/ios/SecKeychain.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "Runtime/core/log/LogMessage.h"

namespace
{
// The file: per item four length-prefixed fields (service, account,
// accessibility, data), each a 32-bit little-endian length and the bytes.
void PutField(std::string& out, const std::string& bytes)
{
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    out += bytes;
}

bool GetField(const std::string& in, size_t& at, std::string& bytes)
{
    if (in.size() - at < 4)
        return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 4;
    if (in.size() - at < n)
        return false;
    bytes.assign(in, at, n);
    at += n;
    return true;
}
} // namespace

SecKeychain& SecKeychain::defaultKeychain()
{
    static SecKeychain keychain;
    return keychain;
}

SecKeychain::Status SecKeychain::add(const std::string& service, const std::string& account,
                                     const std::string& accessibility, const std::vector<uint8_t>& data)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    const Key key(service, account);
    if (m_Items.count(key) != 0)
        return errSecDuplicateItem;
    m_Items[key] = Item{accessibility, data};
    Status saved = Save();
    if (saved != errSecSuccess)
        m_Items.erase(key);
    return saved;
}

SecKeychain::Status SecKeychain::copyMatching(const std::string& service, const std::string& account,
                                              std::vector<uint8_t>& data) const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    auto it = m_Items.find(Key(service, account));
    if (it == m_Items.end())
        return errSecItemNotFound;
    data = it->second.data;
    return errSecSuccess;
}

SecKeychain::Status SecKeychain::remove(const std::string& service, const std::string& account)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Items.erase(Key(service, account)) == 0)
        return errSecItemNotFound;
    return Save();
}

size_t SecKeychain::count() const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_Items.size();
}

void SecKeychain::setStoreFile(const std::string& path)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_File = path;
    m_Items.clear();
    if (!m_File.empty())
        Load();
}

void SecKeychain::reset()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Items.clear();
    m_File.clear();
}

SecKeychain::Status SecKeychain::Save() const
{
    if (m_File.empty())
        return errSecSuccess;
    std::string out;
    for (const auto& entry : m_Items)
    {
        PutField(out, entry.first.first);
        PutField(out, entry.first.second);
        PutField(out, entry.second.accessibility);
        PutField(out, std::string(entry.second.data.begin(), entry.second.data.end()));
    }
    // Written beside and renamed, so a failed write keeps the old items.
    const std::string temporary = m_File + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return errSecIO;
    size_t done = 0;
    while (done < out.size())
    {
        ssize_t n = write(fd, out.data() + done, out.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == out.size() && close(fd) == 0;
    if (!ok || rename(temporary.c_str(), m_File.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return errSecIO;
    }
    return errSecSuccess;
}

void SecKeychain::Load()
{
    FILE* file = fopen(m_File.c_str(), "rb");
    if (file == nullptr)
        return;
    std::string in;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        in.append(buffer, n);
    fclose(file);
    size_t at = 0;
    while (at < in.size())
    {
        std::string service, account, accessibility, data;
        if (!GetField(in, at, service) || !GetField(in, at, account) || !GetField(in, at, accessibility) ||
            !GetField(in, at, data))
        {
            m_Items.clear();
            WarningString(("The keychain file " + m_File + " is damaged; the keychain starts empty").c_str());
            return;
        }
        m_Items[Key(service, account)] = Item{accessibility, std::vector<uint8_t>(data.begin(), data.end())};
    }
}
