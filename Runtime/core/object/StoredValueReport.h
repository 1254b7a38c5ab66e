#pragma once

#include "Runtime/core/strings/CoreString.h"

class Object;

// Says that a value read from a stored file was refused or replaced, naming
// the file, the object and the field: "<file>: <class> '<name>': <field>
// <what>". Loading goes on; the caller decides what the object keeps.
void ReportStoredValue(const Object& object, const char* field, const core::string& what);
