#pragma once

#include "Runtime/core/strings/CoreString.h"

class Object;

// Values read from stored data (serialized objects, settings text, plug-in
// data files) go through these checks where they enter, one contract per
// field. A check answers the value to keep: the stored one when it meets the
// contract, otherwise the fallback (the field's default, or the bound the
// field is clamped to), after one error line naming the file, the object and
// the field:
//   "<file>: <object>: <field> <value> is not <contract>; <fallback> is used"
// These lines are bounded per field and contract (LogRepeatAllowsKind): many
// objects with one damaged field show the first few lines, then a count.
// For an engine object the line is the stored-value report's
// ("<file>: <class> '<name>': ..."); readers of formats without engine
// objects name the file and the object themselves.
struct StoredValueSite
{
    StoredValueSite(const Object& owner, const core::string& storedFile = core::string())
        : object(&owner), file(storedFile)
    {
    }
    StoredValueSite(const core::string& fileName, const core::string& objectName)
        : object(nullptr), file(fileName), name(objectName)
    {
    }

    const Object* object;
    core::string file;
    core::string name;
};

// What a stored number must be. The default is any finite value.
struct StoredValueContract
{
    double min = -1e300;
    double max = 1e300;
    bool minExclusive = false;

    static StoredValueContract Finite() { return StoredValueContract(); }
    static StoredValueContract AtLeast(double least) { return {least, 1e300, false}; }
    static StoredValueContract Above(double bound) { return {bound, 1e300, true}; }
    static StoredValueContract Between(double least, double most) { return {least, most, false}; }

    bool Holds(double value) const;
    // A float field: compared with the bounds in float.
    bool HoldsFloat(float value) const;
    // "finite", "at least 0", "above 0", "in [0, 1]", "at most 100"; each
    // bound in the shortest text that reads back as it (as a float for a
    // float field).
    core::string Describe(bool single = false) const;
};

namespace StoredValueCheck
{
float Check(const StoredValueSite& site, const char* field, float value, const StoredValueContract& contract,
            float fallback);
double Check(const StoredValueSite& site, const char* field, double value, const StoredValueContract& contract,
             double fallback);
int Check(const StoredValueSite& site, const char* field, int value, const StoredValueContract& contract, int fallback);
// A vector or colour: kept whole when every component holds, else replaced
// whole by fallback (count components). Answers whether it was kept.
bool CheckComponents(const StoredValueSite& site, const char* field, float* components, int count,
                     const StoredValueContract& contract, const float* fallback);
// The same for a field of an object not read from a named file: its site is
// made only when a component is refused, so a load checking every object's
// vectors pays for the comparisons alone.
bool CheckComponents(const Object& owner, const char* field, float* components, int count,
                     const StoredValueContract& contract, const float* fallback);

inline float Finite(const StoredValueSite& site, const char* field, float value, float fallback)
{
    return Check(site, field, value, StoredValueContract::Finite(), fallback);
}
// A double member takes Check with the finite contract; narrowed to the float
// form, a large finite value would read as an infinity.
double Finite(const StoredValueSite& site, const char* field, double value, double fallback) = delete;

// A line for a stored value refused without a replacement (the object or the
// record is refused): "<file>: <object>: <field> <what>".
void Refuse(const StoredValueSite& site, const char* field, const core::string& what);
} // namespace StoredValueCheck
