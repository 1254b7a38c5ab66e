#pragma once

#include "Runtime/core/strings/CoreString.h"

class Object;

// Says that a value read from a stored file was refused or replaced, naming
// the file, the object and the field: "<file>: <class> '<name>': <field>
// <what>". Loading goes on; the caller decides what the object keeps.
// file names the file when the object no longer knows it (a scene's objects
// know theirs until the next scene load); empty asks the persistent manager.
void ReportStoredValue(const Object& object, const char* field, const core::string& what,
                       const core::string& file = core::string());

// The file being read on the calling thread, for a report made after the
// object is loaded; empty outside a read.
core::string StoredFileBeingRead();
