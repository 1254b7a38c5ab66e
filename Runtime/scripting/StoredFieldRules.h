#pragma once

#include "platform/ro2ded/StoredFieldRule.h"

// The rules of stored numbers in managed serialized fields, as native classes
// check their stored fields in their own transfers. A managed class declares
// its rules in its registration (StoredFieldRule.h); these are for classes
// declared otherwise (tests' classes). The managed field readers take the
// field record's rule, else this one: one error line naming the file, the
// object, the field, the value and the range, and the field takes the rule's
// default, or the nearest bound where the class clamps the value itself.
// Declares (or replaces) the rule of the field of that name declared by the
// managed class of that name (the class itself, not a subclass). Rules are
// declared when a module defines its classes, before any object is read.
void DeclareStoredFieldRule(const char* className, const char* fieldName, const StoredFieldRule& rule);
// The rule of a field, null without one. The record stays valid for the
// process.
const StoredFieldRule* FindStoredFieldRule(const char* className, const char* fieldName);
