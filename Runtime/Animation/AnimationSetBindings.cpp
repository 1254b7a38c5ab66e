/*
 * Merges the bindings of a list of clips into one sorted set and gives each usable clip maps from
 * the set's values to its own. CreateAnimationSetBindings first collects the unique bindings and
 * notes which keep one constant value, then sorts and numbers them by kind, and from that writes
 * the binding arrays, the clip maps and the value layout. The steps share the unique list, its
 * hash index and the sorted order, so an index means the same value in all three results. The
 * result's memory comes from the caller's allocator and goes back through
 * DestroyAnimationSetBindings.
 */
#include "Runtime/Animation/AnimationSetBindings.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ossira/PredefinedNameTable.h"
#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/animation/AnimationSet.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"

namespace animation_set_bindings_detail
{
const SInt32 kTransformTypeID = 4;
const SInt32 kAnimatorTypeID = 95;
const UInt8 kMuscleCustomType = 8;

enum BindingKind
{
    kKindFloat = 1,
    kKindPPtr = 3,
    kKindPosition = 6,
    kKindRotation = 7,
    kKindScale = 8,
    // Kept by the Animator's muscle curves and by transform attributes outside 1 to 4. Such
    // bindings get no index, map or layout entry, yet their values still count towards a clip's
    // offsets.
    kKindNone = 10
};

bool IsTransform(const GenericBinding& binding)
{
    return binding.typeID == kTransformTypeID && !binding.isPPtrCurve;
}

bool IsRotation(UInt32 attribute)
{
    return attribute == 2 || attribute == 4;
}

// Quaternion and Euler curves of one path drive one rotation.
UInt32 MergedAttribute(const GenericBinding& binding)
{
    return IsTransform(binding) && binding.attribute == 4 ? 2 : binding.attribute;
}

int ValueCount(const GenericBinding& binding)
{
    return IsTransform(binding) ? GetTransformAttributeValueCount(binding.attribute) : 1;
}

ScriptingClassPtr ScriptClassOf(InstanceID id)
{
    MonoScript* script = dynamic_cast<MonoScript*>(PPtr<Object>::Dereference(id));
    MonoScriptCache* cache = script != nullptr ? script->GetScriptCache() : nullptr;
    return cache != nullptr ? cache->klass : nullptr;
}

bool SameScript(const GenericBinding& a, const GenericBinding& b)
{
    const InstanceID left = a.script.GetInstanceID(), right = b.script.GetInstanceID();
    if (left == right)
        return true;
    if (left == kInstanceIDNone || right == kInstanceIDNone)
        return false;
    // Two different script IDs still match when both resolve to the same managed class; a script
    // that yields no class matches only its own ID.
    ScriptingClassPtr leftClass = ScriptClassOf(left);
    return leftClass != nullptr && leftClass == ScriptClassOf(right);
}

struct BindingHash
{
    // Hashes just the path and merged attribute. Equal bindings agree in both, so they land in the
    // same bucket, and BindingEqual settles type, curve kind and script. Attribute 1 contributes
    // 0x10001; a transform's 2 and 4 both contribute 0x20002.
    size_t operator()(const GenericBinding& binding) const
    {
        const UInt32 attribute = MergedAttribute(binding);
        return binding.path ^ (attribute == 2 ? 0x20002u : attribute * 65537u);
    }
};

struct BindingEqual
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        return a.path == b.path && MergedAttribute(a) == MergedAttribute(b) && a.typeID == b.typeID &&
               a.isPPtrCurve == b.isPPtrCurve && SameScript(a, b);
    }
};

// One merged binding of the set. It holds the first clip's copy of the binding, so where
// quaternion and Euler curves were merged, the attribute is that of whichever came first.
struct UniqueBinding
{
    GenericBinding binding;
    // Stays false only while each occurrence seen so far is constant with the same bytes; once
    // true it is never reset.
    bool varying = false;
    int constantCount = 0;
    float constant[4] = {};
    SInt32 kind = kKindNone;
    // Position among the values of the same kind, not within the whole set; -1 for kKindNone.
    SInt32 index = -1;
};

int TransformGroup(UInt32 attribute)
{
    return attribute == 1 ? 0 : IsRotation(attribute) ? 1 : attribute == 3 ? 2 : 3;
}

// Orders transforms first, grouped as position, rotation, scale and other, then by path.
// Quaternion and Euler rotations share a group, so their indices run on together in path order.
// The remaining bindings sort by type, curve kind, custom type, path, script and attribute.
bool SortsBefore(const GenericBinding& a, const GenericBinding& b)
{
    const bool aTransform = IsTransform(a), bTransform = IsTransform(b);
    if (aTransform != bTransform)
        return aTransform;
    if (aTransform)
    {
        const int groupA = TransformGroup(a.attribute), groupB = TransformGroup(b.attribute);
        if (groupA != groupB)
            return groupA < groupB;
        return a.path < b.path;
    }
    if (a.typeID != b.typeID)
        return a.typeID < b.typeID;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    const UInt32 attributeA = a.attribute == 4 ? 2 : a.attribute, attributeB = b.attribute == 4 ? 2 : b.attribute;
    return attributeA < attributeB;
}

template <typename T> T* AllocateArray(ossira::memory::Allocator& allocator, UInt64 count)
{
    // An empty array is null and takes no memory, so callers test the pointer before writing.
    if (count == 0)
        return nullptr;
    return static_cast<T*>(allocator.Allocate(sizeof(T) * count, 4));
}

template <typename T> T* FilledMap(ossira::memory::Allocator& allocator, UInt64 count, T value)
{
    T* map = AllocateArray<T>(allocator, count);
    for (UInt64 i = 0; map != nullptr && i < count; ++i)
        map[i] = value;
    return map;
}

const ossira::Clip* BuiltClip(const AnimationClip* clip)
{
    const ossira::ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClip() : nullptr;
    return muscle != nullptr ? muscle->m_Clip.Get() : nullptr;
}

// Root motion slots of a clip's slot table.
bool HasRootMotionCurves(const ossira::ClipMuscleConstant& muscle)
{
    for (int slot : {0, 2, 4, 6, 7, 8, 10, 12})
        if (muscle.m_IndexArray[slot] != -1)
            return true;
    return false;
}
} // namespace animation_set_bindings_detail

// Gives the number of floats a curve takes up in its clip: 4 for attribute 2, 3 for attributes 1,
// 3 and 4, and 1 for others. Clip offsets are sums of these counts, so a change here shifts each
// later value.
int GetTransformAttributeValueCount(UInt32 attribute)
{
    return attribute == 2 ? 4 : attribute == 1 || attribute == 3 || attribute == 4 ? 3 : 1;
}

AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, size_t count,
                                                 ossira::memory::Allocator& allocator)
{
    using namespace animation_set_bindings_detail;
    void* memory = allocator.Allocate(sizeof(AnimationSetBindings), 8);
    if (memory == nullptr)
        return nullptr;
    AnimationSetBindings* result = new (memory) AnimationSetBindings();
    ossira::AnimationSet* set = ossira::CreateAnimationSet(UInt32(count), allocator);
    result->animationSet = set;
    // A failed set still returns the result object, with a null animationSet and nothing else
    // built.
    if (set == nullptr)
        return result;

    // The unique bindings of the valid clips, with their constant state.
    std::vector<bool> valid(count, false);
    std::unordered_map<GenericBinding, size_t, BindingHash, BindingEqual> indexOf(32);
    std::vector<UniqueBinding> unique;
    for (size_t i = 0; i < count; ++i)
    {
        AnimationClip* clip = clips[i];
        ossira::AnimationSetClip& entry = set->m_ClipConstant[i];
        entry.m_Clip = clip;
        const ossira::Clip* built = BuiltClip(clip);
        // A null or unbuilt clip keeps its entry, so entry i still belongs to clip i, but it adds
        // no bindings and gets no maps.
        if (built == nullptr)
            continue;
        valid[i] = true;
        entry.m_PPtrCurveMapping = &clip->GetBindingConstant().pptrCurveMapping;
        if (HasRootMotionCurves(*clip->GetMuscleClip()))
            set->m_HasRootMotion = 1;
        // A clip's values are numbered with streamed curves first, then dense, then constant ones,
        // so offsets from this count on fall in the constant data.
        const UInt32 animatedCount = built->m_StreamedClip.curveCount + built->m_DenseClip.m_CurveCount;
        const UInt32 constantCount = built->m_ConstantClip.dataSize;
        const float* constants = built->m_ConstantClip.data.Get();
        UInt64 offset = 0;
        for (const GenericBinding& binding : clip->GetBindingConstant().genericBindings)
        {
            const int values = ValueCount(binding);
            auto found = indexOf.find(binding);
            const bool isNew = found == indexOf.end();
            if (isNew)
            {
                found = indexOf.emplace(binding, unique.size()).first;
                unique.push_back(UniqueBinding{binding});
            }
            // Taken after the push_back above, which may move the vector's elements.
            UniqueBinding& record = unique[found->second];
            // A binding is constant only if all its values lie in the constant data. With 10
            // animated and 7 constant values, a position at offset 10 passes (0 + 3 <= 7) and so
            // does a quaternion at 13 (3 + 4 <= 7); a position at offset 8 is varying. Bindings
            // other than transforms always count as varying.
            const bool constant = IsTransform(binding) && offset >= animatedCount &&
                                  offset - animatedCount + UInt64(values) <= constantCount;
            if (!constant)
                record.varying = true;
            else if (isNew)
            {
                // The first clip's values become the reference. A later clip with another value
                // count, such as Euler's 3 against a quaternion's 4, or with any differing byte
                // turns the record varying.
                record.constantCount = values;
                std::memcpy(record.constant, constants + (offset - animatedCount), sizeof(float) * values);
            }
            else if (!record.varying &&
                     (record.constantCount != values ||
                      std::memcmp(record.constant, constants + (offset - animatedCount), sizeof(float) * values) != 0))
                record.varying = true;
            offset += UInt64(values);
        }
    }

    std::vector<size_t> order(unique.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices instead of the records, because indexOf refers to records by their position in
    // unique.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return SortsBefore(unique[a].binding, unique[b].binding); });

    // Kinds and per-kind indices in sorted order.
    SInt32 positions = 0, rotations = 0, scales = 0, floats = 0, pptrs = 0;
    UInt64 transforms = 0, defaults = 0;
    for (size_t u : order)
    {
        UniqueBinding& record = unique[u];
        const GenericBinding& binding = record.binding;
        if (IsTransform(binding))
        {
            ++transforms;
            // Only constant transforms store default floats; this sum sizes the array that the
            // next loop fills.
            if (!record.varying)
                defaults += UInt64(record.constantCount);
            if (binding.attribute == 1)
                record.kind = kKindPosition, record.index = positions++;
            else if (IsRotation(binding.attribute))
                record.kind = kKindRotation, record.index = rotations++;
            else if (binding.attribute == 3)
                record.kind = kKindScale, record.index = scales++;
        }
        else if (binding.isPPtrCurve)
            record.kind = kKindPPtr, record.index = pptrs++;
        else if (binding.typeID == kAnimatorTypeID && binding.customType == kMuscleCustomType)
            record.kind = kKindNone;
        else
            record.kind = kKindFloat, record.index = floats++;
    }

    result->transformBindings = AllocateArray<TransformBinding>(allocator, transforms);
    result->defaultValues = AllocateArray<float>(allocator, defaults);
    result->floatBindings = AllocateArray<GenericBinding>(allocator, UInt64(floats));
    result->pptrBindings = AllocateArray<GenericBinding>(allocator, UInt64(pptrs));
    // Walks the same order as the numbering loop, so a float or object reference lands in its
    // array at the position given by record.index.
    for (size_t u : order)
    {
        const UniqueBinding& record = unique[u];
        if (IsTransform(record.binding))
        {
            const UInt64 position = result->transformBindingCount++;
            if (result->transformBindings != nullptr)
                result->transformBindings[position] = TransformBinding{record.binding.path, record.binding.attribute};
            // Ends as one past the last varying transform, not as a tally: varying, constant,
            // varying gives 3. Constant transforms sorted before that point lie inside the range.
            if (record.varying)
                result->varyingTransformCount = SInt64(position + 1);
            else if (result->defaultValues != nullptr)
                for (int v = 0; v < record.constantCount; ++v)
                    result->defaultValues[result->defaultValueCount++] = record.constant[v];
        }
        else if (record.kind == kKindFloat && result->floatBindings != nullptr)
            new (&result->floatBindings[result->floatBindingCount++]) GenericBinding(record.binding);
        else if (record.kind == kKindPPtr && result->pptrBindings != nullptr)
            new (&result->pptrBindings[result->pptrBindingCount++]) GenericBinding(record.binding);
    }

    // Each valid clip's maps from the set's values to its own.
    for (size_t i = 0; i < count; ++i)
    {
        if (!valid[i])
            continue;
        AnimationClip* clip = clips[i];
        ossira::AnimationSetClip& entry = set->m_ClipConstant[i];
        // The maps are indexed by the set's per-kind index and hold the clip's value offset; -1
        // means that this clip doesn't drive the value.
        entry.m_PositionIndex = FilledMap<SInt16>(allocator, UInt64(positions), -1);
        entry.m_RotationIndex = FilledMap<SInt16>(allocator, UInt64(rotations), -1);
        // Sized by the rotation count like the quaternion map, since both forms share one index.
        // The clip's own curve type decides which of the two is filled.
        entry.m_EulerIndex = FilledMap<SInt16>(allocator, UInt64(rotations), -1);
        entry.m_RotationOrder = FilledMap<UInt16>(allocator, UInt64(rotations), 0);
        entry.m_ScaleIndex = FilledMap<SInt16>(allocator, UInt64(scales), -1);
        entry.m_FloatIndex = FilledMap<SInt16>(allocator, UInt64(floats), -1);
        entry.m_PPtrIndex = FilledMap<SInt16>(allocator, UInt64(pptrs), -1);
        UInt64 offset = 0, usedByVarying = 0;
        for (const GenericBinding& binding : clip->GetBindingConstant().genericBindings)
        {
            // The lookup can't miss: the first loop entered the bindings of each valid clip.
            const UniqueBinding& record = unique[indexOf.find(binding)->second];
            SInt16* map = nullptr;
            switch (record.kind)
            {
            case kKindFloat:
                map = entry.m_FloatIndex;
                break;
            case kKindPPtr:
                map = entry.m_PPtrIndex;
                break;
            case kKindPosition:
                map = entry.m_PositionIndex;
                break;
            case kKindScale:
                map = entry.m_ScaleIndex;
                break;
            case kKindRotation:
                // Tests this clip's binding, not the merged record, whose attribute may come from
                // another clip that uses the other rotation form.
                if (binding.attribute == 2)
                    map = entry.m_RotationIndex;
                else
                {
                    map = entry.m_EulerIndex;
                    // Custom types from 10 up carry the rotation order, so 14 stores 4; lower ones
                    // store 0.
                    if (entry.m_RotationOrder != nullptr)
                        entry.m_RotationOrder[record.index] =
                            UInt16(binding.customType >= 10 ? binding.customType - 10 : 0);
                }
                break;
            default:
                break;
            }
            // An offset past the 16-bit maps stays unmapped.
            if (map != nullptr && offset <= 0x7fff)
                map[record.index] = SInt16(offset);
            // Advances for unmapped bindings too, because their values still occupy places in the
            // clip.
            offset += UInt64(ValueCount(binding));
            // Remembers the end of the last binding that varies across the set. A trailing
            // constant transform leaves it alone, as its value is already in defaultValues.
            if (record.varying)
                usedByVarying = offset;
        }
        SInt32 largestSlot = -1;
        for (SInt32 slot : clip->GetMuscleClip()->m_IndexArray)
            largestSlot = std::max(largestSlot, slot);
        // The count must also reach the highest value named in the slot table. If varying bindings
        // end at 13 and the largest slot is 20, it becomes 21; with no slot in use, the -1 adds
        // nothing.
        entry.m_TotalUsedValueCount = UInt32(std::max<SInt64>(SInt64(usedByVarying), SInt64(largestSlot) + 1));
    }

    // The set's value layout: floats, object references, then transforms.
    const UInt32 valueCount = UInt32(floats + pptrs + positions + rotations + scales);
    ossira::ValueArrayConstant* layout =
        ossira::ValueArrayConstantCreateUniform(ossira::kFloatType, valueCount, allocator);
    if (layout != nullptr && layout->m_Count == valueCount)
    {
        ossira::ValueConstant* values = layout->m_ValueArray.Get();
        UInt32 next = 0;
        auto add = [&](UInt32 id, UInt32 type, UInt32 index)
        {
            // The ID is the attribute for floats and object references but the path for
            // transforms. The index restarts for each kind: two floats, one reference and one
            // position give indices 0, 1, 0, 0.
            values[next].m_ID = id;
            values[next].m_Type = type;
            values[next].m_Index = index;
            ++next;
        };
        for (UInt64 f = 0; f < result->floatBindingCount; ++f)
            add(result->floatBindings[f].attribute, ossira::kFloatType, UInt32(f));
        for (UInt64 p = 0; p < result->pptrBindingCount; ++p)
            add(result->pptrBindings[p].attribute, ossira::kIntType, UInt32(p));
        for (size_t u : order)
        {
            const UniqueBinding& record = unique[u];
            const UInt32 type = record.kind == kKindPosition   ? ossira::kPositionType
                                : record.kind == kKindRotation ? ossira::kQuaternionType
                                : record.kind == kKindScale    ? ossira::kScaleType
                                                               : 0;
            // Type 0 marks records that were not numbered as transforms; floats and object
            // references were already added above.
            if (type != 0 && next < valueCount)
                add(record.binding.path, type, UInt32(record.index));
        }
        // Trims the count to the entries written, which are fewer if a binding array could not be
        // allocated.
        layout->m_Count = next;
    }
    set->m_DynamicFullValuesConstant = layout;
    const SInt32 gravity =
        ossira::ValueConstantFind(layout, ossira::GetPredefinedNameID(ossira::kGravityWeightNameIndex));
    // The search gives a position in the layout, while the stored index is the one within the
    // value's own kind; -1 means no clip binds that name.
    set->m_GravityWeightIndex = gravity >= 0 ? SInt32(layout->m_ValueArray[gravity].m_Index) : -1;
    return result;
}

AnimationSetBindings* CreateAnimationSetBindingsFromIDs(const dynamic_array<InstanceID>& clipIDs,
                                                        ossira::memory::Allocator& allocator)
{
    std::vector<AnimationClip*> clips(clipIDs.size(), nullptr);
    // An ID that doesn't resolve to an AnimationClip becomes null and not a gap closed up, so the
    // set's entries still line up with clipIDs.
    for (size_t i = 0; i < clipIDs.size(); ++i)
        clips[i] = dynamic_cast<AnimationClip*>(PPtr<Object>::Dereference(clipIDs[i]));
    return CreateAnimationSetBindings(clips.data(), clips.size(), allocator);
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, ossira::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // Frees the four arrays held directly by the bindings; empty ones are null and skipped. The
    // allocator has to be the one given at creation. The clip maps and the layout hang off the
    // set, so they are not touched in this loop.
    for (void* array : {static_cast<void*>(bindings->floatBindings), static_cast<void*>(bindings->pptrBindings),
                        static_cast<void*>(bindings->transformBindings), static_cast<void*>(bindings->defaultValues)})
        if (array != nullptr)
            allocator.Deallocate(array);
    ossira::DestroyAnimationSet(bindings->animationSet, allocator);
    allocator.Deallocate(bindings);
}
