#pragma once

#include "Runtime/Animation/ossira/HumanPoseMask.h"
#include "Runtime/Animation/ossira/SkeletonMask.h"
#include "Runtime/Animation/ossira/animation/StateMachine.h"
#include "Runtime/core/strings/CoreString.h"

// The root of an animator controller's constant: its layers, the state
// machines they run, and the parameter table with its defaults.
namespace ossira
{
struct LayerConstant
{
    OSSIRA_BLOB_RECORD("LayerConstant")
    UInt32 m_StateMachineIndex = 0;
    UInt32 m_StateMachineMotionSetIndex = 0;
    human::HumanPoseMask m_BodyMask;
    OffsetPtr<skeleton::SkeletonMask> m_SkeletonMask;
    // The layer's name id.
    UInt32 m_Binding = 0;
    SInt32 m_LayerBlendingMode = 0;
    float m_DefaultWeight = 1.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

struct ControllerConstant
{
    OSSIRA_BLOB_RECORD("ControllerConstant")
    UInt32 m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    UInt32 m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};

// The one pass after load over every stored index the runtime uses as an
// array index (layers' state machines and motion sets, default states,
// destinations, blend tree indices, child indices, clip indices, parameter
// slots). Damaged items are refused in place so that nothing indexes past an
// array: see StateMachineValidate and BlendTreeValidate; a parameter table
// whose slots leave their kind's values is emptied; a layer whose state
// machine or motion set is missing gets kLayerStateMachineRefused. False,
// with the first fault in *fault, when anything was refused.
bool ControllerConstantValidate(ControllerConstant* constant, UInt32 clipCount, core::string* fault);

// Older stored constants named the layer array (and its count) for humans.
void ControllerConstantRegisterRenamedFields();
} // namespace ossira
