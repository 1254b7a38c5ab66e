/*
 * Turns overlaps of proxy boxes into AddPair calls on a callback. Changes to proxies queue their
 * ids between searches, and UpdatePairs works through the queue in one pass: query the tree for
 * each id, sort the pairs found, report the distinct ones. The class acts as its own tree
 * callback, so m_queryProxyId carries the current proxy into QueryCallback.
 */
#pragma once

#include <algorithm>

#include "Runtime/Physics2DSolver/b2DynamicTree.h"

struct b2Pair
{
    int32 proxyIdA;
    int32 proxyIdB;
};

// Orders by the first id, then the second, as in (2, 9), (3, 4), (3, 7), which puts equal pairs
// side by side.
inline bool b2PairLessThan(const b2Pair& pair1, const b2Pair& pair2)
{
    if (pair1.proxyIdA < pair2.proxyIdA)
        return true;
    if (pair1.proxyIdA == pair2.proxyIdA)
        return pair1.proxyIdB < pair2.proxyIdB;
    return false;
}

// Finds the pairs of proxies whose fat boxes overlap, searching only around
// proxies that moved since the last search; each pair is reported once.
class b2BroadPhase
{
public:
    b2BroadPhase();
    ~b2BroadPhase();
    b2BroadPhase(const b2BroadPhase&) = delete;
    b2BroadPhase& operator=(const b2BroadPhase&) = delete;

    int32 CreateProxy(const b2AABB& aabb, void* userData);
    void DestroyProxy(int32 proxyId);
    void MoveProxy(int32 proxyId, const b2AABB& aabb, const b2Vec2& displacement);
    void TouchProxy(int32 proxyId);

    const b2AABB& GetFatAABB(int32 proxyId) const { return m_tree.GetFatAABB(proxyId); }
    void* GetUserData(int32 proxyId) const { return m_tree.GetUserData(proxyId); }
    int32 GetProxyCount() const { return m_proxyCount; }
    int32 GetMoveCount() const { return m_moveCount; }

    template <typename T> void UpdatePairs(T* callback);
    template <typename T> void Query(T* callback, const b2AABB& aabb) const { m_tree.Query(callback, aabb); }
    template <typename T> void RayCast(T* callback, const b2RayCastInput& input) const
    {
        m_tree.RayCast(callback, input);
    }

    // Public because m_tree calls it back during UpdatePairs.
    bool QueryCallback(int32 proxyId);

private:
    void BufferMove(int32 proxyId);

    b2DynamicTree m_tree;
    int32 m_proxyCount;
    int32* m_moveBuffer;
    int32 m_moveCapacity;
    int32 m_moveCount;
    b2Pair* m_pairBuffer;
    int32 m_pairCapacity;
    int32 m_pairCount;
    int32 m_queryProxyId;
};

// Repeats are removed within one call only. A pair that still overlaps is reported again once
// either proxy is queued again, so AddPair must cope with pairs it already knows.
template <typename T> inline void b2BroadPhase::UpdatePairs(T* callback)
{
    m_pairCount = 0;
    for (int32 i = 0; i < m_moveCount; ++i)
    {
        m_queryProxyId = m_moveBuffer[i];
        // DestroyProxy blanked this entry.
        if (m_queryProxyId == b2_nullNode)
            continue;
        const b2AABB& fatAABB = m_tree.GetFatAABB(m_queryProxyId);
        m_tree.Query(this, fatAABB);
    }
    // Emptied before the callbacks run, so a proxy queued from within AddPair is kept for the next
    // search.
    m_moveCount = 0;

    std::sort(m_pairBuffer, m_pairBuffer + m_pairCount, b2PairLessThan);

    int32 i = 0;
    while (i < m_pairCount)
    {
        const b2Pair* primaryPair = m_pairBuffer + i;
        void* userDataA = m_tree.GetUserData(primaryPair->proxyIdA);
        void* userDataB = m_tree.GetUserData(primaryPair->proxyIdB);
        callback->AddPair(userDataA, userDataB);
        ++i;
        // Skips the copies of the pair just reported: if 3 and 7 both moved, (3, 7) is in the
        // buffer twice.
        while (i < m_pairCount)
        {
            const b2Pair* pair = m_pairBuffer + i;
            if (pair->proxyIdA != primaryPair->proxyIdA || pair->proxyIdB != primaryPair->proxyIdB)
                break;
            ++i;
        }
    }
}
