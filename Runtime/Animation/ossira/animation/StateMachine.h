#pragma once

#include "Runtime/Animation/ossira/animation/BlendTree.h"

// State machines of the controller constant and the per-layer run-time
// records that their update works on.
namespace ossira
{
// Destinations at or above this name selector (entry or exit) nodes.
const UInt32 kSelectorStateEncoding = 30000;
const UInt32 kStateNone = 0xFFFFFFFFu;
// Given by the load check to a layer whose state machine or motion set does
// not exist; the runtime leaves such layers out.
const UInt32 kLayerStateMachineRefused = 0xFFFFFFFFu;

enum ConditionMode
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7
};

struct ConditionConstant
{
    OSSIRA_BLOB_RECORD("ConditionConstant")
    UInt32 m_ConditionMode = kConditionIf;
    UInt32 m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
};

struct TransitionConstant
{
    OSSIRA_BLOB_RECORD("TransitionConstant")
    UInt32 m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    UInt32 m_DestinationState = 0;
    UInt32 m_FullPathID = 0;
    UInt32 m_ID = 0;
    UInt32 m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    SInt32 m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
};

struct SelectorTransitionConstant
{
    OSSIRA_BLOB_RECORD("SelectorTransitionConstant")
    UInt32 m_Destination = 0;
    UInt32 m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    OSSIRA_BLOB_RECORD("SelectorStateConstant")
    UInt32 m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    UInt32 m_FullPathID = 0;
    bool m_IsEntry = false;
};

// Only in older stored states: clip ids of the leaves and the clip-list
// index the first id stands for.
struct LeafInfoConstant
{
    OSSIRA_BLOB_RECORD("LeafInfoConstant")
    UInt32 m_IDCount = 0;
    OffsetPtr<UInt32> m_IDArray;
    UInt32 m_IndexOffset = 0;
};

struct StateConstant
{
    OSSIRA_BLOB_RECORD("StateConstant")
    UInt32 m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // Per motion set, the index of its tree in m_BlendTreeConstantArray or -1.
    UInt32 m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<SInt32> m_BlendTreeConstantIndexArray;
    UInt32 m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    UInt32 m_NameID = 0;
    UInt32 m_PathID = 0;
    UInt32 m_FullPathID = 0;
    UInt32 m_TagID = 0;
    UInt32 m_SpeedParamID = 0;
    UInt32 m_MirrorParamID = 0;
    UInt32 m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
};

struct StateMachineConstant
{
    OSSIRA_BLOB_RECORD("StateMachineConstant")
    UInt32 m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    UInt32 m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    UInt32 m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    UInt32 m_DefaultState = 0;
    UInt32 m_MotionSetCount = 0;
};

// The load check of one state machine against the controller's clip count:
// transitions whose destination names no state or selector are dropped from
// their list, a default state past the states becomes 0, blend tree indices
// past the state's trees become -1, and the trees are checked
// (BlendTreeValidate). Returns the first fault found, or null.
const char* StateMachineValidate(StateMachineConstant* machine, UInt32 clipCount);
} // namespace ossira
