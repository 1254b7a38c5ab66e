#include "Runtime/Networking/ViewIdAllocator.h"

ViewIdAllocator::ViewIdAllocator()
    : m_BatchSize(50), m_MinimumFree(100), m_OutstandingRequests(0), m_OwnIndex(-1), m_ServerIndex(0),
      m_BatchOwners(kMemNetwork), m_OwnBatches(kMemNetwork), m_FreeRanges(kMemNetwork)
{
}

void ViewIdAllocator::Initialize(UInt32 batchSize, int minimumFree, int serverIndex, int ownIndex)
{
    m_BatchSize = batchSize;
    m_MinimumFree = minimumFree;
    m_ServerIndex = serverIndex;
    m_OwnIndex = ownIndex;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_OutstandingRequests = 0;
}

UInt32 ViewIdAllocator::AllocateBatch(int playerIndex)
{
    m_BatchOwners.push_back(playerIndex);
    return UInt32(m_BatchOwners.size() - 1);
}

void ViewIdAllocator::FeedBatch(UInt32 batchIndex)
{
    m_OwnBatches.push_back(batchIndex);
    m_FreeRanges.push_back(FreeRange{batchIndex * m_BatchSize, m_BatchSize});
}

int ViewIdAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsScene())
        return m_ServerIndex;
    const UInt32 batch = m_BatchSize == 0 ? 0 : id.m_ID / m_BatchSize;
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    for (UInt32 own : m_OwnBatches)
    {
        if (own == batch)
            return m_OwnIndex;
    }
    return m_ServerIndex;
}

bool ViewIdAllocator::MayAllocateBatch(int playerIndex) const
{
    int held = 0;
    for (SInt32 owner : m_BatchOwners)
        held += owner == playerIndex ? 1 : 0;
    return held < kMaxBatchesPerPlayer;
}
