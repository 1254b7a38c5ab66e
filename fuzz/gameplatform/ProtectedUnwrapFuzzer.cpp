// Reads random bytes as a protected download: the marker, then the
// enciphered payload (first byte even), or as enciphered data under a key of
// any length taken from the input (first byte odd). A refusal is a null
// result or a managed exception; what unwraps must wrap and unwrap again to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzManagedRuntime.h"
#include "fuzz/gameplatform/FuzzGamePlatform.h"
#include "game/Core/XxteaCipher.h"
#include "platform/ro2ded/ManagedException.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    fuzz_game_platform::ConfigureProtection();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    using fuzz_game_platform::Bytes;
    if ((data[0] & 1) == 0)
    {
        System::ArrayOf<uint8_t>* plain = AppUtil::UnwrapProtected(Bytes(data + 1, size - 1));
        if (plain == nullptr || plain->get_Length() == 0)
            return 0;
        System::ArrayOf<uint8_t>* again = AppUtil::UnwrapProtected(AppUtil::WrapProtected(plain));
        if (again == nullptr || again->get_Length() != plain->get_Length() ||
            std::memcmp(again->Data(), plain->Data(), static_cast<size_t>(plain->get_Length())) != 0)
            abort();
        return 0;
    }
    // Second byte: the key length (0 to 31 bytes), then the key, the data.
    const size_t keyLength = size > 1 ? data[1] % 32u : 0;
    if (size < 2 + keyLength)
        return 0;
    System::ArrayOf<uint8_t>* key = Bytes(data + 2, keyLength);
    try
    {
        System::ArrayOf<uint8_t>* plain = XxteaCipher::Decrypt(Bytes(data + 2 + keyLength, size - 2 - keyLength), key);
        if (plain != nullptr && plain->get_Length() > 0)
        {
            System::ArrayOf<uint8_t>* again = XxteaCipher::Decrypt(XxteaCipher::Encrypt(plain, key), key);
            if (again->get_Length() != plain->get_Length() ||
                std::memcmp(again->Data(), plain->Data(), static_cast<size_t>(plain->get_Length())) != 0)
                abort();
        }
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
