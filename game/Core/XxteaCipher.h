#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

// XXTEA over byte arrays: little-endian 32-bit words, a 128-bit key (shorter
// keys zero-filled), and a trailing word holding the plain length so that
// decryption gives back exactly the bytes that went in.
struct XxteaCipher : System::Object
{
    // An empty array comes back as the same array; null raises.
    static System::ArrayOf<uint8_t>* Encrypt(System::ArrayOf<uint8_t>* data, System::ArrayOf<uint8_t>* key);
    // ArgumentException when the length word does not fit the data (a wrong
    // key or damaged data).
    static System::ArrayOf<uint8_t>* Decrypt(System::ArrayOf<uint8_t>* data, System::ArrayOf<uint8_t>* key);

    static void DefineClass(ro2ded::ClassBuilder<XxteaCipher>& c);
};
