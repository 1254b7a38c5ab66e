#pragma once

#include <cstddef>
#include <string_view>

// How many one-letter edits (insert, delete, replace, or two neighbours
// swapped) turn one name into the other; for "did you mean" lines.
size_t NameEditDistance(std::string_view a, std::string_view b);

// Whether a distance is small enough to read as a misspelling of a name of
// the given length: a few letters apart, and less than a third of the name.
bool IsNearMisspelling(size_t distance, size_t length);
