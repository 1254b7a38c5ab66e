#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

struct ByteBuffer;
namespace System
{
struct String;
}

// One RC4 state (key scheduling and keystream over a 256-byte permutation)
// applied in place to ranges of a byte buffer. The connection keeps one for
// each direction of its byte stream.
struct Rc4Cipher : System::Object
{
    static inline int32_t StateSize = 256;

    ByteBuffer* state = nullptr;
    int32_t i = 0;
    int32_t j = 0;

    // A null key leaves the state unscheduled.
    explicit Rc4Cipher(ByteBuffer* key);

    // Over the key's whole length from offset 0; an empty key raises
    // IndexOutOfRangeException (the key runs out before the first byte).
    void KeySchedule(ByteBuffer* key);
    uint8_t NextByte();
    // XORs bytes [start, end) with the keystream; end 0 means the buffer's
    // length. The position ends behind the last byte processed.
    void XorRange(ByteBuffer* buffer, int32_t end, int32_t start);
    void XorAll(ByteBuffer* buffer) { XorRange(buffer, 0, 0); }
    // The raw-bytes form of XorRange for callers that hold the bytes.
    void XorBytes(uint8_t* bytes, int32_t count) { XorBytes(bytes, bytes, count); }
    // XorBytes from one place into another (or the same): deciphering while
    // the bytes are moved saves a pass over them.
    void XorBytes(const uint8_t* from, uint8_t* to, int32_t count);
    static int32_t GetStateSize() { return StateSize; }
    // Overwrites the permutation with random bytes and drops it, and zeroes
    // the indices, when a connection ends; enciphering then raises
    // NullReferenceException until a new key schedule.
    void Wipe();
    static System::String* get_Name();
    int32_t Flag() { return 1; }

    static void DefineClass(ro2ded::ClassBuilder<Rc4Cipher>& c);

private:
    uint8_t* Permutation();
};
