#pragma once

#include "Runtime/Animation/ossira/HumanPoseMask.h"
#include "Runtime/Animation/ossira/SkeletonMask.h"
#include "Runtime/Animation/ossira/animation/StateMachineRuntime.h"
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

// The per-user state of a controller, laid out as snapshots store it.
struct ControllerMemory
{
    OSSIRA_BLOB_RECORD("ControllerMemory")
    UInt32 m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    UInt32 m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    SInt32 m_FirstEval = 0;
    // True while the memory plays back a recorded snapshot.
    bool m_InPlayback = false;
};

// Per-user scratch of a controller, sized once for its largest blend tree.
struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    // One byte per bool or trigger parameter: triggers consumed this update.
    UInt8* m_ParameterBytes = nullptr;
    UInt32 m_ParameterByteCount = 0;
    UInt32 m_StateMachineCount = 0;
    SInt32* m_MotionSetInts = nullptr;
    UInt32 m_MotionSetIntCount = 0;
};

// A play or cross-fade request of one layer, as the controller playable's
// play calls fill it.
struct LayerPlayRequest
{
    SInt32 m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_Duration = 0.0f;
    float m_Unused = 0.0f;
    float m_Time = 0.0f;
    bool m_FixedTime = false;
};
static_assert(sizeof(LayerPlayRequest) == 24, "stored as 24-byte records");

struct ControllerInput
{
    float m_Speed = 1.0f;
    UInt64 m_Reserved0 = 0;
    UInt64 m_Reserved1 = 0;
    LayerPlayRequest* m_LayerRequests = nullptr;
};

// A value moved towards its target over a damp time.
struct DampedValue
{
    float m_DampTime = 0.0f;
    float m_Value = 0.0f;
};

ControllerConstant* CreateControllerConstant(UInt32 layerCount, LayerConstant* const* layers, UInt32 stateMachineCount,
                                             StateMachineConstant* const* stateMachines, ValueArrayConstant* values,
                                             ValueArray* defaultValues, memory::Allocator& allocator);
// Frees the two pointer arrays and the record, not what they point at.
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& allocator);
LayerConstant* CreateLayerConstant(UInt32 stateMachineIndex, UInt32 motionSetIndex, memory::Allocator& allocator);
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator);
ControllerInput* CreateControllerInput(const ControllerConstant* constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
void DampFloat(DampedValue& value, float target, float deltaTime);

// A snapshot of the memory as one relocatable block of the destination
// (null when it refuses); size gets the block's length either way.
ControllerMemory* CopyControllerMemory(ControllerMemory& memory, memory::Allocator& destination, UInt32& size);
} // namespace ossira
