#pragma once

#include "Runtime/core/Types.h"

// This engine's version: written into files and sent to services.
inline constexpr const char kEngineVersionText[] = "5.6.6f2";
// The source revision the start-up banner names beside it.
inline constexpr const char kEngineRevisionText[] = "6bac21139588";

// An engine version such as "5.6.6f2": major.minor.patch, release type and
// revision, compared field by field.
struct EngineVersion
{
    enum ReleaseType : SInt32
    {
        kAlpha = 0,        // 'a'
        kBeta = 1,         // 'b'
        kFinal = 2,        // 'f'
        kPatch = 3,        // 'p'
        kExperimental = 4, // 'x'
    };

    SInt32 major = 0;
    SInt32 minor = 0;
    SInt32 patch = 0;
    SInt32 releaseType = 0;
    SInt32 revision = 0;

    friend bool operator==(const EngineVersion& a, const EngineVersion& b) = default;
    friend bool operator<(const EngineVersion& a, const EngineVersion& b);
};

// Parses major [ '.' minor [ '.' patch ] ] [ type [ revision ] ]; the release
// letter is case-insensitive and means 'f' when absent; nothing after an 'x'
// or after the revision digits is read. A malformed text logs an error and
// keeps the fields parsed before it (the rest are 0).
EngineVersion ParseEngineVersion(const char* text);
