#include "Runtime/ParticleSystem/StoredParticleValues.h"

#include <cmath>

#include "Runtime/core/strings/FormatString.h"

namespace particle_stored_values
{
namespace
{
thread_local Notes* t_Notes = nullptr;

float Replace(float value, float fallback, const char* field)
{
    if (t_Notes != nullptr)
        t_Notes->push_back(
            FormatString("%s %g is not a value it can hold; %g is used", field, double(value), double(fallback)));
    return fallback;
}
} // namespace

ReadingScope::ReadingScope(Notes& notes) : m_Saved(t_Notes)
{
    t_Notes = &notes;
}

ReadingScope::~ReadingScope()
{
    t_Notes = m_Saved;
}

float NotNaN(float value, float fallback, const char* field)
{
    return std::isnan(value) ? Replace(value, fallback, field) : value;
}

float Finite(float value, float fallback, const char* field)
{
    return std::isfinite(value) ? value : Replace(value, fallback, field);
}

float NoteBelow(float value, float least, float kept, const char* field)
{
    if (value < least && t_Notes != nullptr)
        t_Notes->push_back(
            FormatString("%s %g is not at least %g; %g is used", field, double(value), double(least), double(kept)));
    return value;
}

float NoteAbove(float value, float most, const char* field)
{
    if (value > most && t_Notes != nullptr)
        t_Notes->push_back(
            FormatString("%s %g is not at most %g; %g is used", field, double(value), double(most), double(most)));
    return value;
}

SInt32 NoteBelow(SInt32 value, SInt32 least, const char* field)
{
    if (value < least && t_Notes != nullptr)
        t_Notes->push_back(FormatString("%s %d is not at least %d; %d is used", field, value, least, least));
    return value;
}

SInt32 InRange(SInt32 value, SInt32 lo, SInt32 hi, SInt32 fallback, const char* field)
{
    if (value >= lo && value <= hi)
        return value;
    if (t_Notes != nullptr)
        t_Notes->push_back(FormatString("%s %d is not a value it can hold; %d is used", field, value, fallback));
    return fallback;
}

SInt32 InEnum(SInt32 value, SInt32 count, SInt32 fallback, const char* field)
{
    return InRange(value, 0, count - 1, fallback, field);
}
} // namespace particle_stored_values
