// The host's statistics overlay: what the binding holds at run time.

#include <map>
#include <string>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsRuntime.h"
#include "managed/engine/GUILayout.h"
#include "platform/ro2ded/Objects.h"

// Gathers the overlay's text without drawing it. The fixed totals become one multi-line string in
// counters, while the list that grows with the number of types goes into scrolled, one string per
// row, for DrawStatistics to lay out.
JsStatisticsLabels JsEngineHost::StatisticsLabels(int32_t calls)
{
    JsStatisticsLabels labels;
    labels.counters = "CS.Call calls last frame: " + std::to_string(calls) +
                      "\nSession: " + std::to_string(JsRuntime::sessionId) +
                      "\nObjects by id: " + std::to_string(JsRuntime::objectsById().size()) +
                      "\nIds by object: " + std::to_string(JsRuntime::objectIds().size()) +
                      "\nObject handles: " + std::to_string(JsObjectHandle::liveObjectHandles) +
                      "\nFunction handles: " + std::to_string(JsObjectHandle::liveFunctionHandles) +
                      "\nFunction delegates: " + std::to_string(JsRuntime::functionDelegates().size());
    // Weak entries count under the weak reference's type; ordered by name so
    // that the list keeps still between passes.
    std::map<std::string, int32_t> perType;
    int32_t classEntries = 0;
    for (const auto& [id, entry] : JsRuntime::objectsById())
    {
        (void)id;
        RuntimeClass* klass = entry.target != nullptr ? ro2ded::GetObjectClass(entry.target) : nullptr;
        // An entry without a target and one whose class has no name share the "null" row, so the
        // per-type counts add up to the "Objects by id" total.
        ++perType[klass != nullptr && klass->fullName != nullptr ? klass->fullName : "null"];
        // Null targets, boxed values and interfaces are left out here though they have a row
        // above: ten entries with two null targets and one boxed value give 7.
        if (klass != nullptr && !klass->IsValueType() && !klass->IsInterface())
            ++classEntries;
    }
    labels.scrolled.push_back("Class entries: " + std::to_string(classEntries));
    labels.scrolled.push_back("Native values: " + std::to_string(JsNativeApi::GetValueCount()));
    labels.scrolled.push_back("Next native id: " + std::to_string(JsNativeApi::GetNextId()));
    for (const auto& [name, count] : perType)
        labels.scrolled.push_back(name + ": " + std::to_string(count));
    return labels;
}

DazazEngine::Vector2 JsEngineHost::DrawStatistics(DazazEngine::Vector2 scroll)
{
    using DazazEngine::GUILayout;
    const JsStatisticsLabels labels = StatisticsLabels(callsLastFrame);
    GUILayout::Label(System::String::New(labels.counters), nullptr);
    // The one-element option array fixes the view's height, so a longer type list scrolls instead
    // of stretching the overlay.
    auto* height = System::ArrayOf<DazazEngine::GUILayoutOption*>::New(1);
    height->Data()[0] = GUILayout::Height(kStatisticsScrollHeight);
    const DazazEngine::Vector2 position = GUILayout::BeginScrollView(scroll, height);
    for (const std::string& text : labels.scrolled)
        GUILayout::Label(System::String::New(text), nullptr);
    // Closes the group BeginScrollView opened; the two calls must stay paired around the rows.
    GUILayout::EndScrollView();
    return position;
}

void JsEngineHost::OnDrawGui()
{
    // The returned position is stored and passed in again on the next pass; without that the list
    // would not stay scrolled. While the overlay is hidden no labels are built and the position is
    // kept.
    if (showStatistics)
        statisticsScroll = DrawStatistics(statisticsScroll);
}
