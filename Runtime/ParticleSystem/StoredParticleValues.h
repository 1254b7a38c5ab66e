#pragma once

#include <cmath>

#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

// While a particle system reads its settings and modules, stored values that
// no module can hold (NaN, or an infinity where no clamp bounds the value) are
// replaced by the module's default and noted; the system reports the notes,
// naming its file, once it is loaded.
namespace particle_stored_values
{
typedef std::vector<core::string> Notes;

class ReadingScope
{
public:
    explicit ReadingScope(Notes& notes);
    ~ReadingScope();
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    Notes* m_Saved;
};

// NaN becomes fallback (an infinity is left to the caller's clamp).
float NotNaN(float value, float fallback, const char* field);
// NaN and the infinities become fallback.
float Finite(float value, float fallback, const char* field);
// A value below least, which the module's clamp then raises to kept: noted
// (outside a read nothing is noted), and answered unchanged for the clamp.
float NoteBelow(float value, float least, float kept, const char* field);
SInt32 NoteBelow(SInt32 value, SInt32 least, const char* field);
// A value above most (an infinity too), which the module's clamp then
// lowers to most: noted the same way.
float NoteAbove(float value, float most, const char* field);
// Both sides of a clamp to [least, most].
inline float NoteOutside(float value, float least, float most, const char* field)
{
    return NoteAbove(NoteBelow(value, least, least, field), most, field);
}
// An enumeration's value outside [lo, hi] becomes fallback.
SInt32 InRange(SInt32 value, SInt32 lo, SInt32 hi, SInt32 fallback, const char* field);
// An enumeration's value outside 0..count-1 becomes fallback.
SInt32 InEnum(SInt32 value, SInt32 count, SInt32 fallback, const char* field);
// The same for both constants of a curve (its scalar and minimum scalar).
// The polynomial cache scales by the scalar: it is made again for a curve
// whose constant was replaced.
template <class Curve> void NotNaNConstants(Curve& curve, float fallback, const char* field)
{
    const bool bad = std::isnan(curve.GetScalar()) || std::isnan(curve.GetMinScalar());
    curve.SetScalar(NotNaN(curve.GetScalar(), fallback, field));
    curve.SetMinScalar(NotNaN(curve.GetMinScalar(), fallback, field));
    if (bad)
        curve.UpdatePolynomialCache();
}
template <class Curve> void FiniteConstants(Curve& curve, float fallback, const char* field)
{
    const bool bad = !std::isfinite(curve.GetScalar()) || !std::isfinite(curve.GetMinScalar());
    curve.SetScalar(Finite(curve.GetScalar(), fallback, field));
    curve.SetMinScalar(Finite(curve.GetMinScalar(), fallback, field));
    if (bad)
        curve.UpdatePolynomialCache();
}
} // namespace particle_stored_values
