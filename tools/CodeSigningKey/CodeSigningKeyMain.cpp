// dazaz-code-key: makes the key that signs a build's code, and gives the
// public key the player checks with.
//   dazaz-code-key new <key file>                  a new key, in a new file
//   dazaz-code-key public <key file> <out>         the public key, as the
//                                                  player's source includes it
//   dazaz-code-key build <key file> <out>          both: the key made first
//                                                  when the file is missing
//   dazaz-code-key sign <key file> <file> <out>    the signature of a file
//                                                  (64 bytes), as the tools
//                                                  sign content
#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Runtime/CodeSigning/sign/CodeSigningKeyFile.h"

namespace
{
int Fail(const std::string& why)
{
    std::fprintf(stderr, "dazaz-code-key: %s\n", why.c_str());
    return 1;
}

bool MakeKey(const std::string& path, std::string& why)
{
    uint8_t seed[codesign::kSeedBytes];
    randombytes_buf(seed, sizeof(seed));
    const bool made = codesign::WriteNewKeyFile(path, seed, why);
    sodium_memzero(seed, sizeof(seed));
    return made;
}

// Rewritten only when it changes, so that the build compiles the player's
// check again only for another key.
bool WritePublicKey(const std::string& keyPath, const std::string& out, std::string& why)
{
    uint8_t seed[codesign::kSeedBytes];
    if (!codesign::ReadKeyFile(keyPath, seed, why))
        return false;
    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(publicKey, secretKey, seed);
    sodium_memzero(seed, sizeof(seed));
    sodium_memzero(secretKey, sizeof(secretKey));
    std::string text = "// The public key of " + keyPath + " (made by dazaz-code-key).\n";
    for (size_t i = 0; i < sizeof(publicKey); ++i)
    {
        char byte[8];
        std::snprintf(byte, sizeof(byte), "0x%02x,", publicKey[i]);
        text += byte;
        text += (i % 8 == 7) ? "\n" : " ";
    }
    std::ifstream in(out, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == text)
        return true;
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!(file << text) || !file.flush())
    {
        why = "cannot write " + out;
        return false;
    }
    return true;
}

// What the data builder writes beside a content index, for content made or
// changed by other means.
bool SignFile(const std::string& keyPath, const std::string& input, const std::string& out, std::string& why)
{
    uint8_t seed[codesign::kSeedBytes];
    if (!codesign::ReadKeyFile(keyPath, seed, why))
        return false;
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in)
    {
        sodium_memzero(seed, sizeof(seed));
        why = "cannot read " + input;
        return false;
    }
    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(publicKey, secretKey, seed);
    sodium_memzero(seed, sizeof(seed));
    uint8_t signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), secretKey);
    sodium_memzero(secretKey, sizeof(secretKey));
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!file.write(reinterpret_cast<const char*>(signature), sizeof(signature)) || !file.flush())
    {
        why = "cannot write " + out;
        return false;
    }
    return true;
}

void Usage(FILE* to)
{
    std::fprintf(to, "usage: dazaz-code-key new <key file>\n"
                     "       dazaz-code-key public <key file> <output>\n"
                     "       dazaz-code-key build <key file> <output>\n"
                     "       dazaz-code-key sign <key file> <file> <signature output>\n"
                     "new makes a key in a new file, readable by its owner alone; keep it private.\n"
                     "Configure a release with -DDAZAZ_CODE_SIGNING_KEY=<key file>: its tools sign with\n"
                     "that key and its player runs only code signed with it. A build configured\n"
                     "without one makes its own key in <build>/code-signing/build.key.\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        Usage(stdout);
        return 0;
    }
    if (sodium_init() < 0)
        return Fail("libsodium could not start");
    std::string why;
    if (argc == 3 && std::strcmp(argv[1], "new") == 0)
        return MakeKey(argv[2], why) ? 0 : Fail(why);
    if (argc == 4 && std::strcmp(argv[1], "public") == 0)
        return WritePublicKey(argv[2], argv[3], why) ? 0 : Fail(why);
    if (argc == 4 && std::strcmp(argv[1], "build") == 0)
    {
        std::ifstream existing(argv[2]);
        if (!existing && !MakeKey(argv[2], why))
            return Fail(why);
        return WritePublicKey(argv[2], argv[3], why) ? 0 : Fail(why);
    }
    if (argc == 5 && std::strcmp(argv[1], "sign") == 0)
        return SignFile(argv[2], argv[3], argv[4], why) ? 0 : Fail(why);
    Usage(stderr);
    return 2;
}
