/*
 * Keeps proxies in a dynamic tree and records which of them need a new pair search. Creating,
 * moving or touching a proxy can put its id in the move buffer; UpdatePairs later queries the tree
 * around those ids, and QueryCallback gathers the overlaps in the pair buffer. Both buffers start
 * with 16 entries and double when full.
 */
#include "Runtime/Physics2DSolver/b2BroadPhase.h"

#include "Runtime/core/log/LogMessage.h"

constexpr int32 b2_initialBufferCapacity = 16;

b2BroadPhase::b2BroadPhase()
{
    m_proxyCount = 0;
    m_pairCapacity = b2_initialBufferCapacity;
    m_pairCount = 0;
    m_pairBuffer = static_cast<b2Pair*>(b2Alloc(m_pairCapacity * static_cast<int32>(sizeof(b2Pair))));
    m_moveCapacity = b2_initialBufferCapacity;
    m_moveCount = 0;
    m_moveBuffer = static_cast<int32*>(b2Alloc(m_moveCapacity * static_cast<int32>(sizeof(int32))));
    m_queryProxyId = b2_nullNode;
}

b2BroadPhase::~b2BroadPhase()
{
    b2Free(m_moveBuffer);
    b2Free(m_pairBuffer);
}

int32 b2BroadPhase::CreateProxy(const b2AABB& aabb, void* userData)
{
    int32 proxyId = m_tree.CreateProxy(aabb, userData);
    ++m_proxyCount;
    BufferMove(proxyId);
    return proxyId;
}

void b2BroadPhase::DestroyProxy(int32 proxyId)
{
    if (!m_tree.IsProxy(proxyId))
    {
        ErrorString("Physics2D: destroying a broad-phase proxy that does not exist.");
        return;
    }
    // The scan does not stop at the first match because an id can be queued more than once.
    // Blanked entries keep UpdatePairs from querying a proxy that is gone.
    for (int32 i = 0; i < m_moveCount; ++i)
    {
        if (m_moveBuffer[i] == proxyId)
            m_moveBuffer[i] = b2_nullNode;
    }
    --m_proxyCount;
    m_tree.DestroyProxy(proxyId);
}

void b2BroadPhase::MoveProxy(int32 proxyId, const b2AABB& aabb, const b2Vec2& displacement)
{
    // A move that stays within the fat box makes the tree return false and causes no search.
    if (m_tree.MoveProxy(proxyId, aabb, displacement))
        BufferMove(proxyId);
}

void b2BroadPhase::TouchProxy(int32 proxyId)
{
    if (!m_tree.IsProxy(proxyId))
        return;
    BufferMove(proxyId);
}

// Accepts an id that is already queued; the repeated pairs this causes are dropped in UpdatePairs.
void b2BroadPhase::BufferMove(int32 proxyId)
{
    if (m_moveCount == m_moveCapacity)
    {
        int32* oldBuffer = m_moveBuffer;
        m_moveCapacity *= 2;
        m_moveBuffer = static_cast<int32*>(b2Alloc(m_moveCapacity * static_cast<int32>(sizeof(int32))));
        memcpy(m_moveBuffer, oldBuffer, m_moveCount * sizeof(int32));
        b2Free(oldBuffer);
    }
    m_moveBuffer[m_moveCount] = proxyId;
    ++m_moveCount;
}

bool b2BroadPhase::QueryCallback(int32 proxyId)
{
    // The query also finds the proxy it was started for. Returning true lets the search go on.
    if (proxyId == m_queryProxyId)
        return true;
    if (m_pairCount == m_pairCapacity)
    {
        b2Pair* oldBuffer = m_pairBuffer;
        m_pairCapacity *= 2;
        m_pairBuffer = static_cast<b2Pair*>(b2Alloc(m_pairCapacity * static_cast<int32>(sizeof(b2Pair))));
        memcpy(m_pairBuffer, oldBuffer, m_pairCount * sizeof(b2Pair));
        b2Free(oldBuffer);
    }
    // With the smaller id first, 3 finding 7 and 7 finding 3 both store (3, 7).
    m_pairBuffer[m_pairCount].proxyIdA = b2MinT(proxyId, m_queryProxyId);
    m_pairBuffer[m_pairCount].proxyIdB = b2MaxT(proxyId, m_queryProxyId);
    ++m_pairCount;
    return true;
}
