#pragma once

#include <utility>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

// Which state machine behaviours belong to which state of which layer.
struct StateKey
{
    static const char* GetTypeString() { return "StateKey"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The full-path id of a state, or of a sub-state machine.
    UInt32 m_StateID = 0;
    SInt32 m_LayerIndex = -1;

    // By the id as an unsigned number, then by the layer as a signed one.
    friend bool operator<(const StateKey& a, const StateKey& b)
    {
        return a.m_StateID != b.m_StateID ? a.m_StateID < b.m_StateID : a.m_LayerIndex < b.m_LayerIndex;
    }
    friend bool operator==(const StateKey& a, const StateKey& b)
    {
        return a.m_StateID == b.m_StateID && a.m_LayerIndex == b.m_LayerIndex;
    }
};

// A run of m_Count behaviour indices from m_StartIndex.
struct StateRange
{
    static const char* GetTypeString() { return "StateRange"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    UInt32 m_StartIndex = 0;
    UInt32 m_Count = 0;
};

struct StateMachineBehaviourVectorDescription
{
    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Kept in ascending key order as stored; nothing sorts them.
    std::vector<std::pair<StateKey, StateRange>> m_StateMachineBehaviourRanges;
    dynamic_array<UInt32> m_StateMachineBehaviourIndices = dynamic_array<UInt32>(kMemAnimation);

    // The behaviour indices of key: [first, first + count) of
    // m_StateMachineBehaviourIndices, clipped to the stored indices; count 0
    // when nothing belongs to key.
    std::pair<const UInt32*, UInt32> FindBehaviours(const StateKey& key) const;
    void Clear();
};
