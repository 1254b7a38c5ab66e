/*
 * Defines, as templates, how the controller's constants and run-time memories are walked field by
 * field, with one body serving the different transfer kinds. A walk of the constant starts at
 * ControllerConstant::Transfer and goes down through layers and state machines to states,
 * transitions and blend trees. The order of the calls is the stored order, and the field names are
 * part of the format, so moving or renaming a field changes the data. Upgrades run only for
 * TypeTreeReadTransfer, after the present fields have been read, because they rework what those
 * reads produced. The memories at the end serve snapshots and carry no upgrades.
 */
#pragma once

#include <algorithm>

#include "Runtime/Animation/ossira/BlobCopy.h"
#include "Runtime/Animation/ossira/ValueArrayTransfer.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

// The serialized form of the controller constant: layers, state machines,
// states, transitions, conditions, selectors and blend trees, with the
// upgrades of older stored states and nodes.
namespace ossira
{
template <class TransferFunction> void BlendVector2::Transfer(TransferFunction& transfer)
{
    // Only the type tree build is given the flag; if constexpr drops the call for the other
    // transfers, which then need not have AddMetaFlags at all.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
        transfer.AddMetaFlags(kVectorValueMetaFlag);
    TRANSFER(x);
    TRANSFER(y);
}

template <class TransferFunction> void Blend1dDataConstant::Transfer(TransferFunction& transfer)
{
    // Array and count travel as one item under the array's name, which is why the count has no
    // TRANSFER line of its own. The same holds for the other blob arrays below.
    TransferBlobArray(transfer, m_ChildThresholdArray, m_ChildThresholdCount, "m_ChildThresholdArray");
}

template <class TransferFunction> void MotionNeighborList::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_NeighborArray, m_NeighborCount, "m_NeighborArray");
}

// Each of the five arrays brings its own count, so their lengths are independent of one another in
// the data.
template <class TransferFunction> void Blend2dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_ChildPositionArray, m_ChildPositionCount, "m_ChildPositionArray");
    TransferBlobArray(transfer, m_ChildMagnitudeArray, m_ChildMagnitudeCount, "m_ChildMagnitudeArray");
    TransferBlobArray(transfer, m_ChildPairVectorArray, m_ChildPairVectorCount, "m_ChildPairVectorArray");
    TransferBlobArray(transfer, m_ChildPairAvgMagInvArray, m_ChildPairAvgMagInvCount, "m_ChildPairAvgMagInvArray");
    TransferBlobArray(transfer, m_ChildNeighborListArray, m_ChildNeighborListCount, "m_ChildNeighborListArray");
}

template <class TransferFunction> void BlendDirectDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_ChildBlendEventIDArray, m_ChildBlendEventIDCount, "m_ChildBlendEventIDArray");
    TRANSFER(m_NormalizedBlendValues);
    // Pads after the flag so that whatever follows this record starts on an aligned offset again.
    transfer.Align();
}

template <class TransferFunction> void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    // Version 2 is the layout in which the thresholds sit in m_Blend1dData. Raising the number
    // needs a look at the exact test for version 1 further down.
    transfer.SetVersion(2);
    TRANSFER(m_BlendType);
    TRANSFER(m_BlendEventID);
    TRANSFER(m_BlendEventYID);
    TransferBlobArray(transfer, m_ChildIndices, m_ChildCount, "m_ChildIndices");
    TRANSFER(m_Blend1dData);
    TRANSFER(m_Blend2dData);
    TRANSFER(m_BlendDirectData);
    TRANSFER(m_ClipID);
    TRANSFER(m_Duration);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_Mirror);
    transfer.Align();
    // Keeps the upgrade out of the other transfers, which have no stored version to ask about.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // The first version held the thresholds on the node itself.
        if (transfer.IsStoredVersion(1))
        {
            // A record that was already read is kept; a new one is made only when there is none to
            // hold the thresholds.
            if (m_Blend1dData.IsNull())
                m_Blend1dData = BlobNew<Blend1dDataConstant>(GetBlobAllocator(transfer));
            // The allocation may have been refused, in which case the old thresholds are skipped.
            // Otherwise a version 1 node with thresholds 0, 0.5 and 1 ends with those three in
            // m_Blend1dData and a count of 3, like a node of the present version.
            if (!m_Blend1dData.IsNull())
                TransferBlobArray(transfer, m_Blend1dData->m_ChildThresholdArray, m_Blend1dData->m_ChildThresholdCount,
                                  "m_ChildThresholdArray");
        }
    }
}

template <class TransferFunction> void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_NodeArray, m_NodeCount, "m_NodeArray");
}

template <class TransferFunction> void ConditionConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ConditionMode);
    TRANSFER(m_EventID);
    TRANSFER(m_EventThreshold);
    TRANSFER(m_ExitTime);
}

template <class TransferFunction> void TransitionConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_ConditionConstantArray, m_ConditionConstantCount, "m_ConditionConstantArray");
    TRANSFER(m_DestinationState);
    TRANSFER(m_FullPathID);
    TRANSFER(m_ID);
    TRANSFER(m_UserID);
    TRANSFER(m_TransitionDuration);
    TRANSFER(m_TransitionOffset);
    TRANSFER(m_ExitTime);
    TRANSFER(m_HasExitTime);
    TRANSFER(m_HasFixedDuration);
    // Closes the first run of flags so that m_InterruptionSource starts aligned; the second Align
    // does the same for what follows the record. A flag added to either run has to stay ahead of
    // its Align.
    transfer.Align();
    TRANSFER(m_InterruptionSource);
    TRANSFER(m_OrderedInterruption);
    TRANSFER(m_CanTransitionToSelf);
    transfer.Align();
}

// The destination is stored ahead of the conditions here, the reverse of TransitionConstant, so
// the two bodies cannot be merged without changing the format.
template <class TransferFunction> void SelectorTransitionConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Destination);
    TransferBlobArray(transfer, m_ConditionConstantArray, m_ConditionConstantCount, "m_ConditionConstantArray");
}

template <class TransferFunction> void SelectorStateConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_TransitionConstantArray, m_TransitionConstantCount, "m_TransitionConstantArray");
    TRANSFER(m_FullPathID);
    TRANSFER(m_IsEntry);
    transfer.Align();
}

// One entry gives consecutive clip-list indices to its ids: the id at position l stands for
// m_IndexOffset + l. StateConstant::Transfer reads these entries when it upgrades an older state.
template <class TransferFunction> void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_IDArray, m_IDCount, "m_IDArray");
    TRANSFER(m_IndexOffset);
}

namespace controller_transfer_detail
{
// Older states named their leaves' clips by id: each node's id is looked up
// in the stored leaf entries (entries in order, ids in order, the last match
// wins) and becomes the clip-list index it stands for.
inline void ConvertLeafClipIDs(StateConstant& state, const LeafInfoConstant* leaves, UInt32 leafCount)
{
    for (UInt32 t = 0; t < state.m_BlendTreeConstantCount; ++t)
    {
        BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        if (tree == nullptr)
            continue;
        for (UInt32 n = 0; n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            // The search compares with the stored id and not with the running result, so an index
            // already found cannot be mistaken for another id. An id that no entry lists stays as
            // it is.
            const UInt32 stored = node->m_ClipID;
            UInt32 converted = stored;
            // There is no early exit, since a later match has to replace an earlier one. With ids
            // 70, 80 at offset 0 and ids 80, 90 at offset 2, a node storing 80 first gets 1 and
            // then 2, while 90 gets 3.
            for (UInt32 k = 0; k < leafCount; ++k)
                for (UInt32 l = 0; l < leaves[k].m_IDCount; ++l)
                    if (leaves[k].m_IDArray[l] == stored)
                        converted = leaves[k].m_IndexOffset + l;
            node->m_ClipID = converted;
        }
    }
}
} // namespace controller_transfer_detail

template <class TransferFunction> void StateConstant::Transfer(TransferFunction& transfer)
{
    // Stored versions 1 and 2 are brought up to 3 below. The tests are "at most", so a version 1
    // state passes through both steps.
    transfer.SetVersion(3);
    TransferBlobArray(transfer, m_TransitionConstantArray, m_TransitionConstantCount, "m_TransitionConstantArray");
    TransferBlobArray(transfer, m_BlendTreeConstantIndexArray, m_BlendTreeConstantIndexCount,
                      "m_BlendTreeConstantIndexArray");
    TransferBlobArray(transfer, m_BlendTreeConstantArray, m_BlendTreeConstantCount, "m_BlendTreeConstantArray");
    TRANSFER(m_NameID);
    TRANSFER(m_PathID);
    TRANSFER(m_FullPathID);
    TRANSFER(m_TagID);
    TRANSFER(m_SpeedParamID);
    TRANSFER(m_MirrorParamID);
    TRANSFER(m_CycleOffsetParamID);
    TRANSFER(m_Speed);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_IKOnFeet);
    TRANSFER(m_WriteDefaultValues);
    TRANSFER(m_Loop);
    TRANSFER(m_Mirror);
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Whatever the read left in the cycle offset is replaced by 0 for a version 1 state, so it
        // starts its cycle without a shift.
        if (transfer.IsStoredVersionAtMost(1))
            m_CycleOffset = 0.0f;
        if (transfer.IsStoredVersionAtMost(2))
        {
            // The leaf records live in the arena and are dropped after use.
            UInt32 leafCount = 0;
            OffsetPtr<LeafInfoConstant> leaves;
            // Read into a local under its old name, as the state has no member for it any more.
            // The trees must already be loaded by now, because the conversion rewrites their nodes
            // in place.
            TransferBlobArray(transfer, leaves, leafCount, "m_LeafInfoArray");
            // One leaf entry per index entry; more leaf entries than index
            // entries must not make the index array claim entries it lacks.
            m_BlendTreeConstantIndexCount = std::min(m_BlendTreeConstantIndexCount, leafCount);
            // A count of 0 goes with a null array. With 3 index entries and 2 leaf entries the
            // count becomes 2; with no leaf entries the array is dropped.
            if (m_BlendTreeConstantIndexCount == 0)
                m_BlendTreeConstantIndexArray = nullptr;
            // Must run once per loaded state: a second pass would take the new indices for ids.
            // The version test ensures that, as a state of version 3 does not get here. With no
            // leaf entries the ids stay unchanged.
            controller_transfer_detail::ConvertLeafClipIDs(*this, leaves.Get(), leafCount);
        }
    }
}

// m_MotionSetCount is a plain number with no array behind it in this record, and m_DefaultState is
// a plain index. Reading checks neither; ControllerConstantValidate does so after load.
template <class TransferFunction> void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_StateConstantArray, m_StateConstantCount, "m_StateConstantArray");
    TransferBlobArray(transfer, m_AnyStateTransitionConstantArray, m_AnyStateTransitionConstantCount,
                      "m_AnyStateTransitionConstantArray");
    TransferBlobArray(transfer, m_SelectorStateConstantArray, m_SelectorStateConstantCount,
                      "m_SelectorStateConstantArray");
    TRANSFER(m_DefaultState);
    TRANSFER(m_MotionSetCount);
}

// The body mask is a member of the layer and is stored inside it, while the skeleton mask is
// reached through an offset pointer and may be absent.
template <class TransferFunction> void LayerConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StateMachineIndex);
    TRANSFER(m_StateMachineMotionSetIndex);
    TRANSFER(m_BodyMask);
    TRANSFER(m_SkeletonMask);
    TRANSFER(m_Binding);
    // The stored name keeps the cast it was written with.
    transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    TRANSFER(m_DefaultWeight);
    TRANSFER(m_IKPass);
    TRANSFER(m_SyncedLayerAffectsTiming);
    transfer.Align();
}

// Both arrays hold pointers to records, so an entry can be null and users have to test it. Older
// data has the layer array under another name, which is matched through the names
// ControllerConstantRegisterRenamedFields registers.
template <class TransferFunction> void ControllerConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_LayerArray, m_LayerCount, "m_LayerArray");
    TransferBlobArray(transfer, m_StateMachineArray, m_StateMachineCount, "m_StateMachineArray");
    TRANSFER(m_Values);
    TRANSFER(m_DefaultValues);
}
} // namespace ossira

// The run-time memories go through the blob copy and its size pass only.
namespace ossira
{
// There is no version and no Align here, unlike in the constants. The size pass and the copy both
// run this body, so it must visit the same fields in both, or the block's length would not match
// what is written.
template <class TransferFunction> void StateMachineMemory::Transfer(TransferFunction& transfer)
{
    // The one array of this record; the fields after it are single values held in the record
    // itself.
    TransferBlobArray(transfer, m_MotionSetAutoWeightArray, m_MotionSetCount, "m_MotionSetAutoWeightArray");
    TRANSFER(m_CurrentStateIndex);
    TRANSFER(m_NextStateIndex);
    TRANSFER(m_ExitStateIndex);
    TRANSFER(m_InterruptedStateIndex);
    TRANSFER(m_TransitionIndex);
    TRANSFER(m_TransitionSourceStateIndex);
    TRANSFER(m_TransitionType);
    TRANSFER(m_CurrentStatePreviousTime);
    TRANSFER(m_NextStatePreviousTime);
    TRANSFER(m_InterruptedStatePreviousTime);
    TRANSFER(m_ExitStatePreviousTime);
    TRANSFER(m_CurrentStateDuration);
    TRANSFER(m_NextStateDuration);
    TRANSFER(m_NextStateBaseDuration);
    TRANSFER(m_ExitStateDuration);
    TRANSFER(m_InterruptedStateDuration);
    TRANSFER(m_CurrentStateSpeedModifier);
    TRANSFER(m_NextStateSpeedModifier);
    TRANSFER(m_ExitStateSpeedModifier);
    TRANSFER(m_InterruptedStateSpeedModifier);
    TRANSFER(m_TransitionStartTime);
    TRANSFER(m_TransitionTime);
    TRANSFER(m_TransitionDuration);
    TRANSFER(m_TransitionOffset);
    TRANSFER(m_InInterruptedTransition);
    TRANSFER(m_InTransition);
    TRANSFER(m_InDynamicTransition);
    TRANSFER(m_ActiveGotoState);
    TRANSFER(m_FixedTransition);
    TRANSFER(m_CleanAfterTransition);
    TRANSFER(m_ResetPlayableGraph);
}

// Reached from CopyControllerMemory. The machine memories are followed through their pointers into
// StateMachineMemory::Transfer, and the weights and parameter values are taken along, so that the
// snapshot does not depend on the live memory.
template <class TransferFunction> void ControllerMemory::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_StateMachineMemory, m_StateMachineCount, "m_StateMachineMemory");
    TransferBlobArray(transfer, m_LayerWeights, m_LayerCount, "m_LayerWeights");
    TRANSFER(m_Values);
    TRANSFER(m_FirstEval);
    TRANSFER(m_InPlayback);
}
} // namespace ossira
