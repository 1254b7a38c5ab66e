/*
 * Keeps one shared spelling of the assembly and namespace names.
 */
#pragma once

namespace Pathfinding
{
inline constexpr const char* kPathfindingAssembly = "Pathfinding.dll";
inline constexpr const char* kPathfindingNamespace = "Pathfinding";
} // namespace Pathfinding
