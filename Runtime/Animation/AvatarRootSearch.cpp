/*
 * Scores the Transforms of a hierarchy against a skeleton and returns the one with the highest
 * score. The hierarchy is first flattened in pre-order, then each candidate is scored either by
 * walking skeleton and children together along hashed paths, or by counting matching child names.
 * The candidate's own name takes no part in its score.
 */
#include "Runtime/Animation/AvatarRootSearch.h"

#include <cstring>

#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/CRC32.h"

namespace avatar_root_search_detail
{
// Works on the running hash, so each level adds just its own name: "Arm" followed by "Hand" gives
// the hash of "Arm/Hand".
UInt32 ExtendPath(UInt32 pathHash, const char* name)
{
    // "/" goes before every name but the first.
    if (pathHash != CRC32Begin())
        pathHash = CRC32Update(pathHash, "/", 1);
    return CRC32Update(pathHash, name, std::strlen(name));
}

void ListPreOrder(Transform& transform, dynamic_array<Transform*>& list)
{
    if (list.size() == list.capacity())
        list.reserve(list.capacity() * 2);
    list.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        ListPreOrder(transform.GetChild(i), list);
}
} // namespace avatar_root_search_detail

SInt32 CountSkeletonPathMatches(const Transform& candidate, const ossira::Skeleton& skeleton, SInt32 node,
                                UInt32 pathHash)
{
    SInt32 sum = 0;
    int matched = 0;
    const int children = candidate.GetChildrenCount();
    // Starting at node + 1 relies on parents being stored before their children.
    for (UInt32 j = static_cast<UInt32>(node) + 1; j < skeleton.m_Count; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != node)
            continue;
        for (int step = 0; step < children; ++step)
        {
            // The search starts after as many children as have matched so far and wraps around, so
            // when both sides list children in the same order the first try hits. Without children
            // the loop body, and with it the division by zero, is never reached.
            const Transform& child = candidate.GetChild((matched + step) % children);
            const UInt32 childHash = avatar_root_search_detail::ExtendPath(pathHash, child.GetName());
            if (CRC32End(childHash) == skeleton.m_ID[j])
            {
                sum += 1 + CountSkeletonPathMatches(child, skeleton, static_cast<SInt32>(j), childHash);
                ++matched;
                break;
            }
        }
    }
    return sum;
}

SInt32 CountChildNameMatches(const Transform& candidate, const ossira::Skeleton& skeleton, const UInt32* nameHashes)
{
    SInt32 total = 0;
    for (int c = 0; c < candidate.GetChildrenCount(); ++c)
    {
        const char* name = candidate.GetChild(c).GetName();
        const UInt32 hash = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
        // Counts pairs: a child name that occurs at two skeleton nodes adds 2.
        for (UInt32 i = 0; i < skeleton.m_Count; ++i)
            total += nameHashes[i] == hash ? 1 : 0;
    }
    return total;
}

Transform* FindBestAvatarRoot(const ossira::Skeleton& skeleton, const UInt32* nameHashes, Transform& root,
                              bool fullPath)
{
    dynamic_array<Transform*> list(kMemTempAlloc);
    list.reserve(skeleton.m_Count * 2 > 0 ? skeleton.m_Count * 2 : 1);
    avatar_root_search_detail::ListPreOrder(root, list);
    Transform* best = nullptr;
    SInt32 bestScore = 0;
    const SInt32 n = static_cast<SInt32>(list.size());
    for (SInt32 i = 0; i < n; ++i)
    {
        const SInt32 score = fullPath
                                 ? CountSkeletonPathMatches(*list[i], skeleton, 0, CRC32Begin())
                                 : (nameHashes == nullptr ? 0 : CountChildNameMatches(*list[i], skeleton, nameHashes));
        // A score of 0 never beats the initial 0, so a search without matches returns null.
        if (score > bestScore)
        {
            bestScore = score;
            best = list[i];
        }
        // No later candidate has more Transforms below it than this.
        if (bestScore >= n - 1 - i)
            break;
    }
    return best;
}
