#pragma once

// What the animator's and the controller playable's script calls share: their
// clip infos and parameters as managed values, and the report of a failed
// parameter request. Both sources answer the same queries, so each helper
// takes either.

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/core/Types.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingTypes.h"

namespace AnimatorScriptingValues
{
// A new managed AnimatorClipInfo array holding the infos.
ScriptingArrayPtr NewClipInfoArray(const dynamic_array<AnimatorClipInfo>& infos);
// Fills a script's List<AnimatorClipInfo> (not null): its items array is kept
// when it is large enough, and the change counts once.
void FillClipInfoList(ScriptingObjectPtr list, const dynamic_array<AnimatorClipInfo>& infos);
// New managed parameter objects, made without running their constructor;
// empty, never null, for no parameters (null only without the managed class).
ScriptingArrayPtr NewParameterArray(const dynamic_array<AnimatorControllerParameter>& records);

template <class Source> ScriptingArrayPtr ClipInfoArray(Source& source, SInt32 layer, bool current)
{
    dynamic_array<AnimatorClipInfo> infos(kMemTempAlloc);
    source.GetAnimatorClipInfo(layer, current, infos);
    return NewClipInfoArray(infos);
}
template <class Source> void FillClipInfoList(Source& source, SInt32 layer, bool current, ScriptingObjectPtr list)
{
    if (list == nullptr)
        RaiseNullReferenceException(list);
    dynamic_array<AnimatorClipInfo> infos(kMemTempAlloc);
    source.GetAnimatorClipInfo(layer, current, infos);
    FillClipInfoList(list, infos);
}

// Parameter requests. A failure is reported under the name, or "Hash %d"
// for an id, and raises nothing.
template <class Source, typename Request>
void ParameterByName(Source& source, const core::string& name, Request request)
{
    const int result = request(source, Animator::StringToHash(name.c_str()));
    if (result != kParameterSucceeded)
        source.ReportParameterError(result, name.c_str());
}
template <class Source, typename Request> void ParameterById(Source& source, SInt32 id, Request request)
{
    const int result = request(source, id);
    if (result != kParameterSucceeded)
        source.ReportParameterErrorForHash(result, id);
}
} // namespace AnimatorScriptingValues
