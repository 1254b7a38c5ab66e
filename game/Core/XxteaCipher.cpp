/*
 * Enciphers and deciphers byte arrays by packing them into 32-bit words, mixing those in place and
 * unpacking them again. Both directions check for null first, return an empty array as it is, then
 * derive four key words. Encryption appends the byte count as a last word; decryption reads it
 * back to cut off the padding, so the two must agree on word layout and round count.
 */
#include "game/Core/XxteaCipher.h"

#include <cstring>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"

namespace xxtea
{
constexpr uint32_t kDelta = 0x9E3779B9u;

// Packs the low byte first: bytes 1, 2 give 0x00000201. Five bytes with a length word give (5 + 3)
// / 4 + 1 = 3 words, the second padded with zeros.
std::vector<uint32_t> ToWords(const uint8_t* bytes, size_t count, bool addLength)
{
    std::vector<uint32_t> words((count + 3) / 4 + (addLength ? 1 : 0), 0u);
    for (size_t i = 0; i < count; ++i)
        words[i / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (i % 4));
    if (addLength)
        words.back() = static_cast<uint32_t>(count);
    return words;
}

void KeyWords(System::ArrayOf<uint8_t>* key, uint32_t k[4])
{
    std::vector<uint32_t> words = ToWords(key->Data(), static_cast<size_t>(key->get_Length()), false);
    // Key bytes past the sixteenth are ignored; a 10-byte key fills two and a half words and the
    // rest stays zero.
    for (size_t i = 0; i < 4; ++i)
        k[i] = i < words.size() ? words[i] : 0u;
}

inline uint32_t Mx(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t k[4])
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void EncryptWords(std::vector<uint32_t>& v, const uint32_t k[4])
{
    const uint32_t n = static_cast<uint32_t>(v.size());
    if (n < 2)
        return;
    // Short data gets more rounds: 2 words give 6 + 26 = 32, more than 52 words give 6.
    uint32_t rounds = 6 + 52 / n, sum = 0, z = v[n - 1];
    while (rounds-- > 0)
    {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        for (uint32_t p = 0; p < n; ++p)
        {
            // The last word's neighbour wraps to v[0], which this round has already changed, so
            // decryption has to undo the words from last to first.
            uint32_t y = v[(p + 1) % n];
            z = v[p] += Mx(sum, y, z, p, e, k);
        }
    }
}

void DecryptWords(std::vector<uint32_t>& v, const uint32_t k[4])
{
    const uint32_t n = static_cast<uint32_t>(v.size());
    if (n < 2)
        return;
    // Starts from the sum encryption ended with, wrapped modulo 2^32 in the same way, and steps it
    // down after each round.
    uint32_t rounds = 6 + 52 / n, sum = rounds * kDelta, y = v[0];
    while (rounds-- > 0)
    {
        uint32_t e = (sum >> 2) & 3;
        for (uint32_t p = n; p-- > 0;)
        {
            uint32_t z = v[(p + n - 1) % n];
            y = v[p] -= Mx(sum, y, z, p, e, k);
        }
        sum -= kDelta;
    }
}

void CheckArguments(System::ArrayOf<uint8_t>* data, System::ArrayOf<uint8_t>* key)
{
    if (data == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    if (key == nullptr)
        ro2ded::RaiseArgumentNullException("key");
}
} // namespace xxtea

System::ArrayOf<uint8_t>* XxteaCipher::Encrypt(System::ArrayOf<uint8_t>* data, System::ArrayOf<uint8_t>* key)
{
    xxtea::CheckArguments(data, key);
    if (data->get_Length() == 0)
        return data;
    uint32_t k[4];
    xxtea::KeyWords(key, k);
    std::vector<uint32_t> words = xxtea::ToWords(data->Data(), static_cast<size_t>(data->get_Length()), true);
    xxtea::EncryptWords(words, k);
    auto* out = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(words.size() * 4));
    for (size_t i = 0; i < words.size() * 4; ++i)
        out->Data()[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
    return out;
}

System::ArrayOf<uint8_t>* XxteaCipher::Decrypt(System::ArrayOf<uint8_t>* data, System::ArrayOf<uint8_t>* key)
{
    xxtea::CheckArguments(data, key);
    if (data->get_Length() == 0)
        return data;
    uint32_t k[4];
    xxtea::KeyWords(key, k);
    std::vector<uint32_t> words = xxtea::ToWords(data->Data(), static_cast<size_t>(data->get_Length()), false);
    xxtea::DecryptWords(words, k);
    // The cast makes length words from 0x80000000 up negative, so the check below refuses them
    // before an array is sized by them.
    const int64_t count = static_cast<int32_t>(words.back());
    if (count < 0 || count > static_cast<int64_t>(words.size()) * 4)
        ro2ded::RaiseArgumentException("The data does not decipher with this key (bad length word).", "data");
    auto* out = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(count));
    for (int64_t i = 0; i < count; ++i)
        out->Data()[i] = static_cast<uint8_t>(words[static_cast<size_t>(i / 4)] >> (8 * (i % 4)));
    return out;
}

void XxteaCipher::DefineClass(ro2ded::ClassBuilder<XxteaCipher>& c)
{
    c.Name("Assembly-CSharp.dll", "", "XxteaCipher")
        .Method("Encrypt", &XxteaCipher::Encrypt)
        .Method("Decrypt", &XxteaCipher::Decrypt);
}
