#pragma once

namespace SkeletalAnimation
{
constexpr const char* kSkeletalAssembly = "SkeletalAnimation.dll";
constexpr const char* kSkeletalNamespace = "SkeletalAnimation";

// Lists the runtime's classes and closed list instances once.
void DefineSkeletalClasses();
} // namespace SkeletalAnimation
