#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

// The fixed vocabulary of humanoid animation: 55 bones and 95 muscles. Bones
// are numbered internally as the human model counts them (UpperChest = 9);
// scripts see a public numbering with UpperChest moved to the end (54), and
// only the script-facing operations convert.
namespace HumanTrait
{
const int MuscleCount = 95;
const int BoneCount = 55;

// Built once at module start-up, read-only until CleanupNames.
void InitializeNames();
void CleanupNames();

const dynamic_array<core::string>& GetMuscleNames();
const dynamic_array<core::string>& GetBoneNames();       // internal order
const dynamic_array<core::string>& GetPublicBoneNames(); // public order

// -1 outside 0-54.
int PublicToInternalBone(int publicBone);
int InternalToPublicBone(int internalBone);

core::string FingerBoneName(int handBone, bool left);
// Internal bone numbers.
int BoneFromMuscle(int muscle);
int MuscleFromBone(int bone, int dof);
bool RequiredBone(int bone);
int RequiredBoneCount();
int GetParentBone(int bone);
float GetMuscleDefaultMin(int muscle);
float GetMuscleDefaultMax(int muscle);

// The script-facing forms: public bone numbers in and out.
int PublicMuscleFromBone(int publicBone, int dof);
int PublicBoneFromMuscle(int muscle);
bool PublicRequiredBone(int publicBone);
int PublicGetParentBone(int publicBone);
} // namespace HumanTrait
