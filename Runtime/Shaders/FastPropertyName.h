#pragma once

#include "Runtime/core/Types.h"

// A shader property, builtin constant or constant-buffer name as a 32-bit id.
// The top two bits give the kind: 00 ordinary (numbered by first
// registration), 01 builtin vector, 10 builtin matrix, 11 builtin texture;
// -1 is "not initialised" and reads back as "<noninit>".
struct FastPropertyName
{
    enum : UInt32
    {
        kKindMask = 0xC0000000u,
        kIndexMask = 0x3FFFFFFFu,
        kBuiltinVector = 0x40000000u,
        kBuiltinMatrix = 0x80000000u,
        kBuiltinTexture = 0xC0000000u
    };

    constexpr FastPropertyName() : index(-1) {}
    // Sets the index to -1 first, then initialises it from the name.
    explicit FastPropertyName(const char* name) : index(-1) { Init(name); }

    // Fills the index with the id of the name, registering a new name. Before
    // the table exists the name is queued (a copy of its text) and the index
    // gets at once the id the table will give it when made.
    void Init(const char* name);
    // The id of the registered name whose GetPropertyNameHash is hash (the
    // last such name in byte order), else -1.
    void InitFromNameHash(UInt32 hash);
    // For text that does not live as long as the process (built names,
    // names from files): the id of the name, or -1 while no table exists,
    // since the queue of early names lasts as long as the process.
    static FastPropertyName FromTransientText(const char* name)
    {
        FastPropertyName result;
        if (IsNameTableInitialized())
            result.Init(name);
        return result;
    }

    const char* GetName() const { return GetName(index); }
    static const char* GetName(SInt32 id);

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (UInt32(index) & kKindMask) != 0; }
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }

    static void InitializeNameTable();
    static void CleanupNameTable();
    // Whether the table exists (between InitializeNameTable and clean-up).
    static bool IsNameTableInitialized();

    SInt32 index;
};

// Low 28 bits of the zlib CRC-32 of the name's bytes.
UInt32 GetPropertyNameHash(const char* name);
