#include "Runtime/Animation/ossira/animation/ControllerConstant.h"

#include "Runtime/serialize/TypeTreeConverters.h"

namespace ossira
{
namespace controller_constant_detail
{
// Whether every entry's slot lies inside the values its kind is given
// (ValueArrayCreate sizes each kind by its entry count).
bool ValueSlotsFit(const ValueArrayConstant& table)
{
    UInt32 counts[kLastType] = {};
    for (UInt32 i = 0; i < table.m_Count; ++i)
    {
        UInt32 type = table.m_ValueArray[i].m_Type;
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
        if (type < kLastType && table.m_ValueArray[i].m_Index >= counts[type])
            return false;
    }
    return true;
}
} // namespace controller_constant_detail
using namespace controller_constant_detail;

bool ControllerConstantValidate(ControllerConstant* constant, UInt32 clipCount, core::string* fault)
{
    const char* first = nullptr;
    auto note = [&first](const char* text)
    {
        if (first == nullptr && text != nullptr)
            first = text;
    };
    if (ValueArrayConstant* values = constant->m_Values.Get())
    {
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
            note(StateMachineValidate(machine, clipCount));
    for (UInt32 i = 0; i < constant->m_LayerCount; ++i)
    {
        LayerConstant* layer = constant->m_LayerArray[i].Get();
        if (layer == nullptr || layer->m_StateMachineIndex == kLayerStateMachineRefused)
            continue;
        const StateMachineConstant* machine = layer->m_StateMachineIndex < machines
                                                  ? constant->m_StateMachineArray[layer->m_StateMachineIndex].Get()
                                                  : nullptr;
        if (machine == nullptr || layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
        {
            layer->m_StateMachineIndex = kLayerStateMachineRefused;
            note("a layer's state machine or motion set does not exist");
        }
    }
    if (first != nullptr && fault != nullptr)
        *fault = first;
    return first == nullptr;
}
void ControllerConstantRegisterRenamedFields()
{
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}
} // namespace ossira
