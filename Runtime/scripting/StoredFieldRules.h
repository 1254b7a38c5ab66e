#pragma once

// What a stored number in a managed serialized field must hold, declared
// once per field by the module that defines the class, as native classes
// check their stored fields in their own transfers. The managed field
// readers look the rule up when they build a class's commands and check each
// value they read: one error line naming the file, the object, the field,
// the value and the range, and the field takes the rule's default, or the
// nearest bound where the class clamps the value itself. (Plain numbers: the
// classes that declare rules are managed code, whose names the engine's
// would shadow.)
struct StoredFieldRule
{
    // A finite number from min to max.
    double min = 0.0;
    double max = 0.0;
    double fallback = 0.0;
    // Out of range takes the nearest bound (a value that is not a number
    // takes the fallback).
    bool clamp = false;

    bool Holds(double value) const;
    // The value to keep for value.
    double Apply(double value) const;
};

// Declares (or replaces) the rule of the field of that name declared by the
// managed class of that name (the class itself, not a subclass). Rules are
// declared when a module defines its classes, before any object is read.
void DeclareStoredFieldRule(const char* className, const char* fieldName, const StoredFieldRule& rule);
// The rule of a field, null without one. The record stays valid for the
// process.
const StoredFieldRule* FindStoredFieldRule(const char* className, const char* fieldName);
