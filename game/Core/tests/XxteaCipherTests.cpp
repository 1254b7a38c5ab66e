// The XXTEA data cipher: sizes of the enciphered form, round trips over
// lengths and key sizes, key padding, and agreement with the published
// Block TEA routine.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/Core/XxteaCipher.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace xxtea_cipher_tests
{
using Array = System::ArrayOf<uint8_t>;

// Fills an array from a linear congruential generator, so the same size and seed give the same
// bytes on each run. It takes bits 16 to 23 because the low bits of such a generator repeat after
// short cycles.
Array* Make(size_t n, uint32_t seed)
{
    auto* a = Array::New(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        a->Data()[i] = static_cast<uint8_t>(seed >> 16);
    }
    return a;
}

// Copies the bytes out so that comparisons look at contents; comparing the array pointers would
// only test identity.
std::vector<uint8_t> V(Array* a)
{
    return std::vector<uint8_t>(a->Data(), a->Data() + a->get_Length());
}

// The corrected Block TEA as its authors published it (n > 0 encodes,
// n < 0 decodes).
#define XXTEA_MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)))
// Serves as an independent reference for encryption. Only n > 1 changes the words.
void Btea(uint32_t* v, int n, const uint32_t key[4])
{
    uint32_t y, z, sum;
    unsigned p, rounds, e;
    const uint32_t delta = 0x9e3779b9;
    if (n > 1)
    {
        rounds = 6 + 52 / n;
        sum = 0;
        z = v[n - 1];
        do
        {
            sum += delta;
            e = (sum >> 2) & 3;
            for (p = 0; p < static_cast<unsigned>(n - 1); p++)
            {
                y = v[p + 1];
                z = v[p] += XXTEA_MX;
            }
            // The loop has left p at n - 1, which the macro still reads. The last word is mixed
            // here with v[0] as its neighbour, where the cipher under test wraps its index
            // instead.
            y = v[0];
            z = v[n - 1] += XXTEA_MX;
        } while (--rounds);
    }
}
#undef XXTEA_MX

class XxteaCipherTest : public ::testing::Test
{
protected:
    // Errors are logged through the engine's managed log calls.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamecore_tests")); }
};

// The size is the data rounded up to whole words plus one: 1 byte gives 8, while 5 and 8 bytes
// both give 12.
TEST_F(XxteaCipherTest, EncipheredFormCarriesTheLengthWord)
{
    Array* key = Make(16, 1);
    EXPECT_EQ(8, XxteaCipher::Encrypt(Make(1, 2), key)->get_Length());
    EXPECT_EQ(12, XxteaCipher::Encrypt(Make(8, 2), key)->get_Length());
    EXPECT_EQ(12, XxteaCipher::Encrypt(Make(5, 2), key)->get_Length());
    Array* empty = Array::New(0);
    // Compares pointers: the very same array must come back.
    EXPECT_EQ(empty, XxteaCipher::Encrypt(empty, key));
    EXPECT_EQ(empty, XxteaCipher::Decrypt(empty, key));
}

TEST_F(XxteaCipherTest, RoundTripsEveryLengthAndKeySize)
{
    for (size_t keySize = 1; keySize <= 16; ++keySize)
    {
        Array* key = Make(keySize, static_cast<uint32_t>(keySize));
        // With a 16-byte key each length from 1 to 1000 is tried; shorter keys step by 37, which
        // gives 28 lengths each.
        for (size_t n = 1; n <= 1000; n += (keySize == 16 ? 1 : 37))
        {
            Array* plain = Make(n, static_cast<uint32_t>(n));
            Array* sealed = XxteaCipher::Encrypt(plain, key);
            // The enciphered form is longer than the plain one, so only its first n bytes are
            // compared.
            ASSERT_NE(V(plain), std::vector<uint8_t>(sealed->Data(), sealed->Data() + n)) << n;
            ASSERT_EQ(V(plain), V(XxteaCipher::Decrypt(sealed, key))) << "length " << n << " key " << keySize;
        }
    }
}

TEST_F(XxteaCipherTest, ShortKeysAreZeroFilledAndOnlySixteenBytesCount)
{
    Array* plain = Make(33, 7);
    Array* key10 = Make(10, 3);
    Array* key16 = Array::New(16);
    // Bytes 10 to 15 keep the zeros of a new array, which makes this the zero-filled form of the
    // short key.
    memcpy(key16->Data(), key10->Data(), 10);
    Array* key20 = Array::New(20);
    memcpy(key20->Data(), key16->Data(), 16);
    // Index 17 lies in a fifth key word, which the cipher does not use.
    key20->Data()[17] = 0x55;
    EXPECT_EQ(V(XxteaCipher::Encrypt(plain, key10)), V(XxteaCipher::Encrypt(plain, key16)));
    EXPECT_EQ(V(XxteaCipher::Encrypt(plain, key16)), V(XxteaCipher::Encrypt(plain, key20)));
}

TEST_F(XxteaCipherTest, AgreesWithThePublishedRoutine)
{
    // These lengths give 2, 2, 3, 17 and 77 words with the length word, and so 32, 32, 23, 9 and 6
    // rounds.
    for (size_t n : {1u, 4u, 7u, 64u, 301u})
    {
        Array* plain = Make(n, 11);
        Array* keyBytes = Make(16, 5);
        uint32_t key[4];
        for (int i = 0; i < 4; ++i)
            key[i] = keyBytes->Data()[4 * i] | keyBytes->Data()[4 * i + 1] << 8 | keyBytes->Data()[4 * i + 2] << 16 |
                     static_cast<uint32_t>(keyBytes->Data()[4 * i + 3]) << 24;
        // Lays out the input as the cipher does, with the length last. The plain memory copies
        // match its low-byte-first order on a little-endian machine.
        std::vector<uint32_t> words((n + 3) / 4 + 1, 0);
        memcpy(words.data(), plain->Data(), n);
        words.back() = static_cast<uint32_t>(n);
        Btea(words.data(), static_cast<int>(words.size()), key);
        std::vector<uint8_t> expected(words.size() * 4);
        memcpy(expected.data(), words.data(), expected.size());
        EXPECT_EQ(expected, V(XxteaCipher::Encrypt(plain, keyBytes))) << n;
    }
}

TEST_F(XxteaCipherTest, WrongKeyOrNullArgumentsRaise)
{
    Array* sealed = XxteaCipher::Encrypt(Make(40, 1), Make(16, 1));
    // A wrong key scrambles the length word: refused, not turned into bytes.
    int refused = 0;
    // Forty bytes encipher to 11 words, so a deciphered length from 0 to 44 would be accepted.
    // That is 45 values out of 2^32, and the bound below leaves room for one such hit in ten keys.
    for (uint32_t seed = 2; seed < 12; ++seed)
        refused += ManagedRaiseOf([&] { XxteaCipher::Decrypt(sealed, Make(16, seed)); }).className ==
                   "System.ArgumentException";
    EXPECT_GE(refused, 9);
    // One argument is null at a time, so each of the two checks is reached.
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { XxteaCipher::Encrypt(nullptr, Array::New(1)); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { XxteaCipher::Decrypt(Array::New(8), nullptr); }).className);
}
} // namespace xxtea_cipher_tests
