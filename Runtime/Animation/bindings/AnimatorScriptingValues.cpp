/*
 * Turns native clip infos and controller parameters into values a script can hold. Clip infos are
 * plain values, written straight into a new array or into the items of a list the script already
 * owns. Parameters are managed objects, so each is allocated, filled field by field and stored as
 * a reference.
 */
#include "Runtime/Animation/bindings/AnimatorScriptingValues.h"

#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/Animator.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace AnimatorScriptingValues
{
ScriptingArrayPtr NewClipInfoArray(const dynamic_array<AnimatorClipInfo>& infos)
{
    // No infos give an array of length zero, not null.
    auto* array = System::ArrayOf<DazazEngine::AnimatorClipInfo>::New(int32_t(infos.size()));
    for (size_t i = 0; i < infos.size(); ++i)
        array->Data()[i] = DazazEngine::AnimatorClipInfo{infos[i].clipInstanceID, infos[i].weight};
    return reinterpret_cast<ScriptingArrayPtr>(array);
}

void FillClipInfoList(ScriptingObjectPtr list, const dynamic_array<AnimatorClipInfo>& infos)
{
    using ClipInfoList = System::Collections::Generic::List<DazazEngine::AnimatorClipInfo>;
    // The code below writes the list's own fields, so it must leave _items, _size and _version
    // agreeing as List itself would.
    auto* target = reinterpret_cast<ClipInfoList*>(list);
    const int32_t count = int32_t(infos.size());
    // With room for 4, 3 infos reuse the array, while 5 replace it with one of exactly 5. Old
    // items need no copying because the fill starts at index 0.
    if (target->_items == nullptr || target->_items->get_Length() < count)
        target->_items = System::ArrayOf<DazazEngine::AnimatorClipInfo>::New(count);
    for (int32_t i = 0; i < count; ++i)
        target->_items->Data()[i] = DazazEngine::AnimatorClipInfo{infos[i].clipInstanceID, infos[i].weight};
    // Slots past the count may keep old values, but _size hides them.
    target->_size = count;
    // A changed version makes a running foreach over the list throw instead of reading mixed
    // contents.
    ++target->_version;
}

ScriptingArrayPtr NewParameterArray(const dynamic_array<AnimatorControllerParameter>& records)
{
    ScriptingClassPtr klass = ro2ded::ClassOf<DazazEngine::AnimatorControllerParameter>();
    if (klass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ScriptingObjectPtr), int32_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
    {
        ScriptingObjectPtr object = NewScriptingObject(klass);
        // A failed allocation skips only its own slot, so later parameters keep the index of their
        // record.
        if (object == nullptr)
            continue;
        auto* parameter = reinterpret_cast<DazazEngine::AnimatorControllerParameter*>(object);
        const AnimatorControllerParameter& record = records[i];
        parameter->m_ParameterName =
            reinterpret_cast<System::String*>(NewScriptingStringWithLength(record.name.c_str(), record.name.size()));
        parameter->m_ParameterType = record.type;
        parameter->m_DefaultFloat = record.defaultFloat;
        parameter->m_DefaultInt = record.defaultInt;
        parameter->m_DefaultBool = record.defaultBool;
        SetScriptingArrayElement(array, int32_t(i), object);
    }
    return array;
}
} // namespace AnimatorScriptingValues
