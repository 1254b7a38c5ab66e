#pragma once

// The code signing key file: a comment line, then the key's 32-byte Ed25519
// seed as 64 hexadecimal digits. Header-only: the key tool, which the
// signing module's build runs, reads and writes it without linking the
// module.
#include <sodium.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace codesign
{
constexpr size_t kSeedBytes = crypto_sign_SEEDBYTES;
constexpr const char* kKeyFileComment = "# dazaz code signing key: keep this file private";

// Reads the seed; false with `why` when the file cannot be read or holds no
// key.
inline bool ReadKeyFile(const std::string& path, uint8_t (&seed)[kSeedBytes], std::string& why)
{
    std::ifstream in(path);
    if (!in)
    {
        why = "cannot read the key file " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        size_t read = 0;
        if (line.size() != 2 * kSeedBytes ||
            sodium_hex2bin(seed, kSeedBytes, line.data(), line.size(), nullptr, &read, nullptr) != 0 ||
            read != kSeedBytes)
            break;
        sodium_memzero(line.data(), line.size());
        return true;
    }
    sodium_memzero(line.data(), line.size());
    why = "the key file " + path + " holds no key (64 hexadecimal digits after its comment line)";
    return false;
}

// Writes a new key file readable by its owner alone; false with `why` when it
// exists already or cannot be written.
inline bool WriteNewKeyFile(const std::string& path, const uint8_t (&seed)[kSeedBytes], std::string& why)
{
    FILE* file = std::fopen(path.c_str(), "wx");
    if (file == nullptr)
    {
        why = "cannot make the key file " + path + " (it may exist already)";
        return false;
    }
    chmod(path.c_str(), S_IRUSR | S_IWUSR);
    char hex[2 * kSeedBytes + 1];
    sodium_bin2hex(hex, sizeof(hex), seed, kSeedBytes);
    const bool written = std::fprintf(file, "%s\n%s\n", kKeyFileComment, hex) > 0;
    sodium_memzero(hex, sizeof(hex));
    if (std::fclose(file) != 0 || !written)
    {
        std::remove(path.c_str());
        why = "cannot write the key file " + path;
        return false;
    }
    return true;
}
} // namespace codesign
