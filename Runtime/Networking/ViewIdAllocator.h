#pragma once

#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/core/containers/dynamic_array.h"

// The batches of allocated view ids: on the server which player owns each
// batch, on a client the batches it received and their free ranges.
class ViewIdAllocator
{
public:
    // Batches one player may hold: a peer asking without end would otherwise
    // grow the owner table and use up the id space of everyone.
    static constexpr int kMaxBatchesPerPlayer = 1024;

    struct FreeRange
    {
        UInt32 first;
        UInt32 count;
    };

    ViewIdAllocator();

    void Initialize(UInt32 batchSize, int minimumFree, int serverIndex, int ownIndex);
    // The new batch's index; batches are numbered in allocation order for all
    // players together.
    UInt32 AllocateBatch(int playerIndex);
    void FeedBatch(UInt32 batchIndex);
    int FindOwner(const NetworkViewID& id) const;

    // Server side: whether the player may be given one more batch.
    bool MayAllocateBatch(int playerIndex) const;

    UInt32 GetBatchSize() const { return m_BatchSize; }
    int GetMinimumFree() const { return m_MinimumFree; }
    int GetOutstandingRequests() const { return m_OutstandingRequests; }
    void AddOutstandingRequest() { ++m_OutstandingRequests; }
    void RemoveOutstandingRequest() { --m_OutstandingRequests; }
    const dynamic_array<SInt32>& GetBatchOwners() const { return m_BatchOwners; }
    const dynamic_array<UInt32>& GetOwnBatches() const { return m_OwnBatches; }
    const dynamic_array<FreeRange>& GetFreeRanges() const { return m_FreeRanges; }

private:
    UInt32 m_BatchSize;
    int m_MinimumFree;
    int m_OutstandingRequests;
    int m_OwnIndex;
    int m_ServerIndex;
    dynamic_array<SInt32> m_BatchOwners;
    dynamic_array<UInt32> m_OwnBatches;
    dynamic_array<FreeRange> m_FreeRanges;
};
