/*
 * Checks a loaded controller constant, builds and frees the controller's records, and sets up the
 * buffers that a user of the controller runs on. ControllerConstantValidate belongs before the
 * memory and workspace creators, since they size their buffers from counts it may lower. Those
 * creators take the constant as const and store a count only once the matching array exists; the
 * destroy functions then walk by the stored counts. The allocator is not remembered, so the one
 * used to create a record has to be passed again to destroy it.
 */
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Animation/ossira/animation/ControllerTransfer.h"
#include "Runtime/serialize/TypeTreeConverters.h"

namespace ossira
{
namespace controller_constant_detail
{
// Whether every entry's slot lies inside the values its kind is given
// (ValueArrayCreate sizes each kind by its entry count).
bool ValueSlotsFit(const ValueArrayConstant& table)
{
    // The totals must be complete before any slot is tested, because an entry may precede others
    // of its kind. Two bools and one trigger give kBoolType a count of 3, so slots 0 to 2 fit and
    // slot 3 fails.
    UInt32 counts[kLastType] = {};
    for (UInt32 i = 0; i < table.m_Count; ++i)
    {
        UInt32 type = table.m_ValueArray[i].m_Type;
        // Triggers share the bool values. Both loops have to fold them the same way, or a
        // trigger's slot would be held against the wrong total.
        if (type == kTriggerType)
            type = kBoolType;
        if (type < kLastType)
            ++counts[type];
    }
    for (UInt32 i = 0; i < table.m_Count; ++i)
    {
        UInt32 type = table.m_ValueArray[i].m_Type;
        if (type == kTriggerType)
            type = kBoolType;
        // Types at or past kLastType have no counter; the first half of the test keeps them from
        // indexing past counts, and such entries are passed over.
        if (type < kLastType && table.m_ValueArray[i].m_Index >= counts[type])
            return false;
    }
    return true;
}

// Returns null for a zero count as well as for a refused allocation, so a caller that must tell
// the two apart has to look at the count too.
template <class T> T* NewZeroed(UInt32 count, size_t alignment, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    T* data = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignment));
    if (data != nullptr)
        std::fill(data, data + count, T());
    return data;
}
} // namespace controller_constant_detail
using namespace controller_constant_detail;

bool ControllerConstantValidate(ControllerConstant* constant, UInt32 clipCount, core::string* fault)
{
    const char* first = nullptr;
    // Keeps the first text it is given; later faults are still refused but not reported. Null
    // means no fault, so the result of StateMachineValidate can be handed straight in.
    auto note = [&first](const char* text)
    {
        if (first == nullptr && text != nullptr)
            first = text;
    };
    if (ValueArrayConstant* values = constant->m_Values.Get())
    {
        // The null test has to come before ValueSlotsFit, which reads the entries without testing
        // the array pointer.
        if (values->m_Count != 0 && (values->m_ValueArray.IsNull() || !ValueSlotsFit(*values)))
        {
            values->m_Count = 0;
            values->m_ValueArray = nullptr;
            note("a parameter's slot is past its kind's values");
        }
    }
    const UInt32 machines = constant->m_StateMachineCount;
    for (UInt32 i = 0; i < machines; ++i)
        if (StateMachineConstant* machine = constant->m_StateMachineArray[i].Get())
        {
            // One motion set per layer that runs the machine: a larger count
            // would size every user's buffers from a number the data does
            // not back.
            if (machine->m_MotionSetCount > constant->m_LayerCount)
            {
                machine->m_MotionSetCount = constant->m_LayerCount;
                note("a state machine claims more motion sets than there are layers");
            }
            // Runs after the motion set count is lowered, so the machine is checked with the count
            // it will keep.
            note(StateMachineValidate(machine, clipCount));
        }
    // Layers come last because they are tested against the lowered motion set counts. With 2
    // layers, a machine claiming 5 sets is cut to 2, and a layer asking for set 3 is then refused.
    for (UInt32 i = 0; i < constant->m_LayerCount; ++i)
    {
        LayerConstant* layer = constant->m_LayerArray[i].Get();
        // A layer that already carries the refused mark is not reported again, and the mark is not
        // looked up as an index.
        if (layer == nullptr || layer->m_StateMachineIndex == kLayerStateMachineRefused)
            continue;
        // An index past the array and a null entry within it both give null here, so the one test
        // below covers both.
        const StateMachineConstant* machine = layer->m_StateMachineIndex < machines
                                                  ? constant->m_StateMachineArray[layer->m_StateMachineIndex].Get()
                                                  : nullptr;
        if (machine == nullptr || layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
        {
            layer->m_StateMachineIndex = kLayerStateMachineRefused;
            note("a layer's state machine or motion set does not exist");
        }
    }
    // The caller's string is left as it was when nothing was refused.
    if (first != nullptr && fault != nullptr)
        *fault = first;
    return first == nullptr;
}
void ControllerConstantRegisterRenamedFields()
{
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

ControllerConstant* CreateControllerConstant(UInt32 layerCount, LayerConstant* const* layers, UInt32 stateMachineCount,
                                             StateMachineConstant* const* stateMachines, ValueArrayConstant* values,
                                             ValueArray* defaultValues, memory::Allocator& allocator)
{
    ControllerConstant* constant = BlobNew<ControllerConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    // If the second array fails, the first may already be set; destroying the half-built record
    // frees whichever exists. The values are attached only after this point, and they stay with
    // the caller on failure.
    if (!BlobAssignPointers(constant->m_LayerArray, constant->m_LayerCount, layers, layerCount, allocator) ||
        !BlobAssignPointers(constant->m_StateMachineArray, constant->m_StateMachineCount, stateMachines,
                            stateMachineCount, allocator))
    {
        DestroyControllerConstant(constant, allocator);
        return nullptr;
    }
    constant->m_Values = values;
    constant->m_DefaultValues = defaultValues;
    return constant;
}

void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    DeallocateIfSet(constant->m_LayerArray.Get(), allocator);
    DeallocateIfSet(constant->m_StateMachineArray.Get(), allocator);
    allocator.Deallocate(constant);
}

// The indices are stored unchecked; ControllerConstantValidate is what compares them with the
// machines and motion sets of a constant.
LayerConstant* CreateLayerConstant(UInt32 stateMachineIndex, UInt32 motionSetIndex, memory::Allocator& allocator)
{
    // A layer made here is named by id 0 and starts at full weight.
    LayerConstant* layer = BlobNew<LayerConstant>(allocator);
    if (layer == nullptr)
        return nullptr;
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    layer->m_Binding = 0;
    layer->m_DefaultWeight = 1.0f;
    return layer;
}

// Frees the record alone; a skeleton mask it points at is left to its owner.
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator)
{
    DeallocateIfSet(layer, allocator);
}

// Makes one request per layer, or none for a null constant. The input does not hold the number of
// requests, so code that walks them has to take it from the same constant.
ControllerInput* CreateControllerInput(const ControllerConstant* constant, memory::Allocator& allocator)
{
    ControllerInput* input = BlobNew<ControllerInput>(allocator);
    const UInt32 layers = constant == nullptr ? 0 : constant->m_LayerCount;
    if (input != nullptr)
        input->m_LayerRequests = NewZeroed<LayerPlayRequest>(layers, 4, allocator);
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    DeallocateIfSet(input->m_LayerRequests, allocator);
    allocator.Deallocate(input);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, memory::Allocator& allocator)
{
    ControllerMemory* memory = BlobNew<ControllerMemory>(allocator);
    if (memory == nullptr || constant == nullptr)
        return memory;
    OffsetPtr<StateMachineMemory>* machines =
        BlobNewPointerArray<StateMachineMemory>(constant->m_StateMachineCount, allocator);
    float* weights = NewZeroed<float>(constant->m_LayerCount, 4, allocator);
    // Count and array are set together, so a refused array leaves a count of 0 and the loops below
    // and in DestroyControllerMemory do nothing for it.
    if (machines != nullptr)
    {
        memory->m_StateMachineMemory = machines;
        memory->m_StateMachineCount = constant->m_StateMachineCount;
    }
    if (weights != nullptr)
    {
        memory->m_LayerWeights = weights;
        memory->m_LayerCount = constant->m_LayerCount;
    }
    ValueArray* values = ValueArrayCreate(constant->m_Values.Get(), allocator);
    if (values != nullptr && !constant->m_DefaultValues.IsNull())
        ValueArrayCopy(constant->m_DefaultValues.Get(), values);
    memory->m_Values = values;
    // Bounded by the memory's own count, not the constant's, because weights is null when that
    // count stayed 0. A null layer entry starts at weight 0.
    for (UInt32 i = 0; i < memory->m_LayerCount; ++i)
    {
        const LayerConstant* layer = constant->m_LayerArray[i].Get();
        weights[i] = layer != nullptr ? layer->m_DefaultWeight : 0.0f;
    }
    for (UInt32 i = 0; i < memory->m_StateMachineCount; ++i)
        machines[i] = CreateStateMachineMemory(constant->m_StateMachineArray[i].Get(), allocator);
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The machine memories are reached through the pointer array, so they must go before the array
    // itself is freed.
    for (UInt32 i = 0; i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    ValueArrayDestroy(memory->m_Values.Get(), allocator);
    DeallocateIfSet(memory->m_LayerWeights.Get(), allocator);
    DeallocateIfSet(memory->m_StateMachineMemory.Get(), allocator);
    allocator.Deallocate(memory);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = BlobNew<ControllerWorkspace>(allocator);
    if (workspace == nullptr || constant == nullptr)
        return workspace;
    const UInt32 machines = constant->m_StateMachineCount;
    // One integer buffer is shared by all machines, so it takes the largest motion set count:
    // machines with 1 and 3 sets give 3 integers.
    UInt32 largestMotionSets = 0;
    for (UInt32 i = 0; i < machines; ++i)
        if (const StateMachineConstant* machine = constant->m_StateMachineArray[i].Get())
            largestMotionSets = std::max(largestMotionSets, machine->m_MotionSetCount);
    workspace->m_StateMachineWorkspace = NewZeroed<StateMachineWorkspace*>(machines, 8, allocator);
    workspace->m_StateMachineOutput = NewZeroed<StateMachineOutput*>(machines, 8, allocator);
    // Null is normal when there are no machines. Otherwise the count stays 0 on this path, so
    // DestroyControllerWorkspace indexes neither array but still frees the one that was allocated.
    if (machines != 0 && (workspace->m_StateMachineWorkspace == nullptr || workspace->m_StateMachineOutput == nullptr))
        return workspace;
    workspace->m_StateMachineCount = machines;
    workspace->m_MotionSetInts = NewZeroed<SInt32>(largestMotionSets, 4, allocator);
    workspace->m_MotionSetIntCount = workspace->m_MotionSetInts == nullptr ? 0 : largestMotionSets;
    for (UInt32 i = 0; i < machines; ++i)
    {
        const StateMachineConstant* machine = constant->m_StateMachineArray[i].Get();
        const UInt32 nodes = StateMachineLargestNodeCount(machine);
        workspace->m_StateMachineOutput[i] = CreateStateMachineOutput(machine, nodes, allocator);
        workspace->m_StateMachineWorkspace[i] = CreateStateMachineWorkspace(machine, nodes, allocator);
    }
    // Counts bools and triggers together as ValueSlotsFit does, so a bool or trigger slot that
    // passed there is below this number.
    UInt32 bools = 0;
    if (const ValueArrayConstant* values = constant->m_Values.Get())
        for (UInt32 i = 0; i < values->m_Count; ++i)
            if (values->m_ValueArray[i].m_Type == kBoolType || values->m_ValueArray[i].m_Type == kTriggerType)
                ++bools;
    workspace->m_ParameterBytes = NewZeroed<UInt8>(bools, 1, allocator);
    workspace->m_ParameterByteCount = workspace->m_ParameterBytes == nullptr ? 0 : bools;
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (UInt32 i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], allocator);
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], allocator);
    }
    DeallocateIfSet(workspace->m_MotionSetInts, allocator);
    DeallocateIfSet(workspace->m_ParameterBytes, allocator);
    DeallocateIfSet(workspace->m_StateMachineWorkspace, allocator);
    DeallocateIfSet(workspace->m_StateMachineOutput, allocator);
    allocator.Deallocate(workspace);
}

// Moves the value by the fraction step / (step + damp time) of the remaining distance. With a damp
// time of 0.1 and a step of 0.1 the fraction is one half: from 0 towards 10 the value becomes 5,
// then 7.5. A zero step changes nothing, and a damp time of zero or less jumps to the target.
void DampFloat(DampedValue& value, float target, float deltaTime)
{
    if (value.m_DampTime > 0.0f)
    {
        // The absolute value makes a negative delta, as in reversed time, still approach the
        // target, and keeps the divisor above zero.
        const float step = std::fabs(deltaTime);
        value.m_Value += step * (target - value.m_Value) / (step + value.m_DampTime);
    }
    else
        value.m_Value = target;
}

// The walk over the memory is ControllerMemory::Transfer in ControllerTransfer.h, so an array
// added to the memory has to be listed there to become part of the block.
ControllerMemory* CopyControllerMemory(ControllerMemory& memory, memory::Allocator& destination, UInt32& size)
{
    return CopyBlob(memory, destination, size);
}
} // namespace ossira
