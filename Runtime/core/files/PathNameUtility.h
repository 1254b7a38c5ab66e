#pragma once

#include <cstddef>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

// Text operations on '/'-separated UTF-8 paths; no storage access. A backslash
// is an ordinary character except where a function converts it.

// a and b joined by one '/' at the seam; only one duplicate slash at the seam
// is removed. An empty part gives the other.
core::string AppendPathName(const core::string& a, const core::string& b);
// path, '.', ext (path alone when ext is empty).
core::string AppendPathExtension(const core::string& path, const core::string& ext);
// The text after the last '.' of the last component, else empty.
core::string GetPathExtension(const core::string& path);
// The path without the extension of its last component.
core::string RemovePathExtension(const core::string& path);
// The text after the last '/', or the whole path.
core::string GetLastPathNameComponent(const core::string& path);
const char* GetLastPathNameComponent(const char* path, size_t length);
// Drops trailing separators, the last component and the separators before it:
// 'a/b/' and 'a/b' give 'a', '/a' gives '/', 'a' gives ''.
core::string RemoveLastPathComponent(const core::string& path);
// The text after the first '/', or empty.
core::string RemoveFirstPathComponent(const core::string& path);
// Removes exactly one leading '/' from a path longer than one character.
core::string StripSingleLeadingSlash(const core::string& path);
// Replaces every '\' by '/' in place; returns the end of the text.
char* BackslashesToSlashes(char* text);
// Advances path past prefix (at its start only, or at its first occurrence)
// and any '/' after it; returns path itself when the prefix is not found.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStartOnly);
// path moved from under oldBase to under newBase (backslashes converted in all
// three). A path that is not under oldBase comes back unchanged.
core::string RebasePath(const core::string& path, const core::string& oldBase, const core::string& newBase);
// The non-empty pieces between separators.
dynamic_array<core::string> SplitByChar(const char* text, size_t length, char separator);
