#pragma once

#include <string>

// Files written whole or not at all: the bytes go to a part file beside the
// target, which replaces the target only once complete, so a write that
// fails half-way never costs the file it would have replaced.
namespace part_file
{
// The name a write of target writes to before it replaces target. Writes on
// the pool may run side by side, so each has its own name.
std::string PartPath(const std::string& target);
// Moves a whole part file over its target; raises an IOException (and
// removes the part) when that fails.
void ReplaceWithPart(const std::string& part, const std::string& target);
} // namespace part_file
