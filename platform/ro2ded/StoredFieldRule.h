#pragma once

#include <cmath>

// What a stored number in a managed serialized field must hold. A class's
// registration declares it on the field (ClassBuilder::StoredRule, kept in
// the field's record); the managed field readers check each value they read
// against it. (Plain numbers: the classes that declare rules are managed
// code, whose names the engine's would shadow.)
struct StoredFieldRule
{
    // A finite number from min to max.
    double min = 0.0;
    double max = 0.0;
    double fallback = 0.0;
    // Out of range takes the nearest bound (a value that is not a number
    // takes the fallback).
    bool clamp = false;

    bool Holds(double value) const { return std::isfinite(value) && value >= min && value <= max; }
    // The value to keep for value.
    double Apply(double value) const
    {
        if (Holds(value))
            return value;
        if (clamp && !std::isnan(value))
            return value < min ? min : max;
        return fallback;
    }
};
