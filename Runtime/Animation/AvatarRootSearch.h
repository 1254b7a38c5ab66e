#pragma once

#include "Runtime/core/Types.h"

class Transform;
namespace ossira
{
struct Skeleton;
}

// The Transform under root that matches an avatar's skeleton best: by node
// paths when the animator keeps its hierarchy, else by child names. Null when
// nothing matches; on a tie the earlier Transform in pre-order wins.
Transform* FindBestAvatarRoot(const ossira::Skeleton& skeleton, const UInt32* nameHashes, Transform& root,
                              bool fullPath);
// Running path hashes are un-inverted CRC-32 values (the empty path is all
// ones).
SInt32 CountSkeletonPathMatches(const Transform& candidate, const ossira::Skeleton& skeleton, SInt32 node,
                                UInt32 pathHash);
SInt32 CountChildNameMatches(const Transform& candidate, const ossira::Skeleton& skeleton, const UInt32* nameHashes);
