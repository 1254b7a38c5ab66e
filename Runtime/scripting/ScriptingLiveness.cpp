/*
 * Finds the managed objects reachable from given roots with an explicit work list instead of
 * recursion. Reach marks an object and queues it; Drain takes queued objects one at a time and
 * hands them to Walk, which batches those matching the filter and reaches whatever they refer to.
 * The marks live in one heap-allocated state, so objects seen from the statics are not walked
 * again from a later root. Begin must come first and End last, because Begin turns collection off
 * and End turns it back on.
 */
#include "Runtime/scripting/ScriptingLiveness.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/System/Delegate.h"

struct ScriptingLivenessState
{
    // With a null filter the walk still runs but nothing is batched.
    RuntimeClass* filter = nullptr;
    size_t maxPerReport = 1;
    ScriptingLivenessReportFunction report = nullptr;
    void* userData = nullptr;
    ScriptingLivenessWorldFunction onWorldStart = nullptr;
    // Objects already reached: each is walked and reported once.
    std::unordered_set<const Ro2DedObject*> reached;
    // Marked but not yet walked. Drain empties it before each public walk returns.
    std::vector<Ro2DedObject*> pending;
    std::vector<ScriptingObjectPtr> batch;
};

namespace ScriptingLivenessDetail
{
void Reach(ScriptingLivenessState& state, Ro2DedObject* object)
{
    // Marking happens on queueing, not on walking, so pending holds no duplicates and cycles end:
    // for A -> B -> A, the second insert of A fails and nothing is pushed.
    if (object == nullptr || object->klass == nullptr || !state.reached.insert(object).second)
        return;
    state.pending.push_back(object);
}

RuntimeClass* FieldType(const ro2ded::FieldInfo& field)
{
    return field.type != nullptr ? field.type() : nullptr;
}

// A field's value at its address: a reference, or a value whose own fields
// may hold references.
void ReachFieldValue(ScriptingLivenessState& state, RuntimeClass* type, char* address);

// The instance fields of a value laid out at valueData (field offsets count
// the boxed header, which the value does not have).
void ReachValueFields(ScriptingLivenessState& state, RuntimeClass* klass, char* valueData)
{
    for (const ro2ded::FieldInfo* field : klass->fields)
    {
        // Static and literal fields have no storage inside the instance, so reading at their
        // offset would pick up unrelated bytes.
        if ((field->attributes & (ro2ded::kFieldStatic | ro2ded::kFieldLiteral)) != 0 || field->offset < 0)
            continue;
        // If the header were 16 bytes, a field recorded at offset 24 would lie 8 bytes into
        // valueData.
        ReachFieldValue(state, FieldType(*field), valueData + field->offset - ro2ded::kObjectHeaderSize);
    }
}

// Recurses with ReachValueFields only through nested value types, so the depth is bounded by how
// deeply structs are nested; references are queued, not followed here.
void ReachFieldValue(ScriptingLivenessState& state, RuntimeClass* type, char* address)
{
    if (type == nullptr)
        return;
    if (!type->IsValueType())
        Reach(state, *reinterpret_cast<Ro2DedObject**>(address));
    else if (type->HasReferences() && !type->IsEnum())
        ReachValueFields(state, type, address);
}

void ReachArrayElements(ScriptingLivenessState& state, Ro2DedObject* array)
{
    RuntimeClass* element = array->klass->elementClass;
    // Arrays whose elements cannot hold references are skipped whole, so a large number array
    // costs no per-element work.
    if (element == nullptr || (element->IsValueType() && !element->HasReferences()))
        return;
    char* base = reinterpret_cast<char*>(array);
    const int32_t length = *reinterpret_cast<int32_t*>(base + ro2ded::kArrayLengthOffset);
    const uint32_t size = array->klass->elementSize;
    char* elements = base + ro2ded::kArrayElementsOffset;
    // The index is widened before multiplying: 300,000,000 elements of 16 bytes end at
    // 4,800,000,000, which does not fit in 32 bits.
    for (int32_t i = 0; i < length; ++i)
        ReachFieldValue(state, element, elements + static_cast<size_t>(i) * size);
}

void ReachDelegate(ScriptingLivenessState& state, Ro2DedObject* object)
{
    System::Delegate* single = static_cast<System::Delegate*>(static_cast<System::Object*>(object));
    Reach(state, single->m_target);
    // Only the delegate's own singles: the rest of a shared list belongs to
    // the delegates combined from it.
    if (ro2ded::IsSubclassOf(object->klass, ro2ded::ClassOf<System::MulticastDelegate>()))
    {
        auto* multicast = static_cast<System::MulticastDelegate*>(single);
        // The singles are stored in one of two ways: a log that is visited through a callback, or
        // an array of which the first m_invocationCount entries count. Each single is queued as an
        // object of its own, so its target is reached when it is walked.
        if (multicast->IsLogged())
            multicast->VisitLoggedSingles([](void* user, System::Delegate* each)
                                          { Reach(*static_cast<ScriptingLivenessState*>(user), each); },
                                          &state);
        else if (multicast->m_invocationList != nullptr)
            for (int32_t i = 0; i < multicast->m_invocationCount; ++i)
                Reach(state, multicast->m_invocationList->Data()[i]);
    }
}

void Flush(ScriptingLivenessState& state)
{
    if (!state.batch.empty() && state.report != nullptr)
        state.report(state.batch.data(), static_cast<int>(state.batch.size()), state.userData);
    // Cleared even without a report function, so the batch cannot grow without limit. The array
    // passed to the callback is reused afterwards and must not be kept.
    state.batch.clear();
}

void Walk(ScriptingLivenessState& state, Ro2DedObject* object)
{
    RuntimeClass* klass = object->klass;
    // Tested before the early returns below, so strings and arrays can be reported too. With
    // maxPerReport 2 and five matches from one root, the reports hold 2, 2 and 1 objects, the last
    // one sent by Drain.
    if (state.filter != nullptr && ro2ded::IsSubclassOf(klass, state.filter))
    {
        state.batch.push_back(object);
        if (state.batch.size() >= state.maxPerReport)
            Flush(state);
    }
    if ((klass->flags & ro2ded::kClassString) != 0)
        return;
    if (klass->IsArray())
    {
        ReachArrayElements(state, object);
        return;
    }
    // No return here: the ordinary field walk still follows, and whatever it meets a second time
    // is dropped by Reach.
    if ((klass->flags & ro2ded::kClassDelegate) != 0)
        ReachDelegate(state, object);
    // Instance fields sit at their offsets from the object start, parents'
    // fields included (boxed values the same way, after the header).
    for (const RuntimeClass* level : klass->hierarchy)
        ReachValueFields(state, const_cast<RuntimeClass*>(level),
                         reinterpret_cast<char*>(object) + ro2ded::kObjectHeaderSize);
}

void Drain(ScriptingLivenessState& state)
{
    while (!state.pending.empty())
    {
        // Copied out and popped before Walk, which pushes to the same vector and may reallocate
        // it. Since pending is on the heap, a very long linked list does not deepen the native
        // stack.
        Ro2DedObject* object = state.pending.back();
        state.pending.pop_back();
        Walk(state, object);
    }
    Flush(state);
}
} // namespace ScriptingLivenessDetail

ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int maxObjectsPerReport,
                                               ScriptingLivenessReportFunction report, void* userData,
                                               ScriptingLivenessWorldFunction onWorldStop,
                                               ScriptingLivenessWorldFunction onWorldStart)
{
    // Checked before the hook and before collection is disabled, so a null result leaves nothing
    // to undo and End can ignore it.
    if (!ro2ded::IsHeapInitialized())
        return nullptr;
    if (onWorldStop != nullptr)
        onWorldStop();
    ro2ded::DisableCollection();
    ScriptingLivenessState* state = new ScriptingLivenessState();
    state->filter = filter;
    // Clamped before the cast: -1 would otherwise become a huge size_t and no batch would fill up.
    state->maxPerReport = static_cast<size_t>(std::max(1, maxObjectsPerReport));
    state->report = report;
    state->userData = userData;
    state->onWorldStart = onWorldStart;
    return state;
}

void ScriptingLivenessFromStatics(ScriptingLivenessState* state)
{
    using namespace ScriptingLivenessDetail;
    if (state == nullptr)
        return;
    // Classes not used yet are not built for it: all-zero bytes hold no
    // reference, so only a set static's type is asked for.
    const ro2ded::StaticFieldVisitor visit = [](void* context, ro2ded::ClassGetter type, void* address, uint32_t size)
    {
        const char* bytes = static_cast<const char*>(address);
        // The size test matters because all_of is true for an empty range; a static of unknown
        // size 0 would otherwise be skipped as if it were zero.
        if (type == nullptr || (size != 0 && std::all_of(bytes, bytes + size, [](char b) { return b == 0; })))
            return;
        // A static value is the bare value, as a value-type field is.
        ReachFieldValue(*static_cast<ScriptingLivenessState*>(context), type(), static_cast<char*>(address));
    };
    for (ro2ded::Image* image : ro2ded::GetOpenedImages())
        ro2ded::ForEachStaticField(image, visit, state);
    Drain(*state);
}

void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state)
{
    using namespace ScriptingLivenessDetail;
    if (state == nullptr)
        return;
    Reach(*state, static_cast<Ro2DedObject*>(root));
    Drain(*state);
}

void ScriptingLivenessEnd(ScriptingLivenessState* state)
{
    if (state == nullptr)
        return;
    ScriptingLivenessDetail::Flush(*state);
    // Copied out because the state is deleted before the hook runs. The hook comes last, when
    // collection is enabled again, mirroring the order in Begin.
    ScriptingLivenessWorldFunction onWorldStart = state->onWorldStart;
    delete state;
    ro2ded::EnableCollection();
    if (onWorldStart != nullptr)
        onWorldStart();
}
