// Turning the curves of the legacy states into values on the hierarchy:
// binding each distinct curve target once, blending the states by layer and
// weight, adding the additive ones and telling the transforms.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_set>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/object/TypeRegistry.h"

// Turns clip curves into hierarchy values through two tables that share one index: m_BoundCurves
// says where a value goes, and each state's curves array says which curve supplies it.
// SampleInternal drives the component path: it checks the targets, rebuilds the tables and the
// state order when dirty, blends the normal states, adds the additive ones on top, and then
// notifies the transforms. Blending relies on m_States being sorted by descending layer, because
// ComputeLayerWeights hands weight from the front of the list to the back. SampleLegacyClip is a
// separate path that binds and writes one clip directly, with no states, weights or stored
// bindings.
struct CurveBindingKey
{
    core::string path;
    const TypeRecord* type = nullptr;
    core::string attribute;
    // Compared by pointer as part of the key, so the same attribute on two different scripts gets
    // two entries.
    Object* script = nullptr;
    // Equals this key's position in CurveBindingKeys::keys, and so its slot in m_BoundCurves and
    // in each state's curves array.
    int index = 0;
};

// Keys by content; the index follows first insertion.
struct CurveBindingKeys
{
    using Id = std::tuple<core::string, const TypeRecord*, core::string, Object*>;
    std::map<Id, int> indices;
    std::vector<CurveBindingKey> keys;

    // Returns the existing index when the same target was inserted before, so two clips that both
    // move "Arm" share one slot and can be blended there. A new key takes the current size of keys
    // as its index, which keeps indices dense from 0.
    int Insert(const core::string& path, const TypeRecord* type, const char* attribute, Object* script)
    {
        Id id{path, type, core::string(attribute), script};
        auto found = indices.find(id);
        if (found != indices.end())
            return found->second;
        const int index = int(keys.size());
        indices.emplace(std::move(id), index);
        keys.push_back(CurveBindingKey{path, type, core::string(attribute), script, index});
        return index;
    }
    // Returns -1 for an unknown key. The arguments must be built as they were for Insert, which is
    // why RebuildBindings gets both sets from ForEachClipCurve.
    int Find(const core::string& path, const TypeRecord* type, const char* attribute, Object* script) const
    {
        auto found = indices.find(Id{path, type, core::string(attribute), script});
        return found != indices.end() ? found->second : -1;
    }
};

namespace
{
// Weights at or below this count as zero, both when choosing states and when dividing by a weight
// total.
constexpr float kWeightEpsilon = 0.0001f;
constexpr float kDegToRad = 0.017453292f;

// An infinite or NaN bound at either end rejects the curve, so its values do not reach the
// hierarchy.
bool HasUsableRange(const std::pair<float, float>& range)
{
    return std::isfinite(range.first) && std::isfinite(range.second);
}

// Yields null both for a curve without a script and for an ID that resolves to no object; the two
// cases then look the same to the binding key.
Object* ScriptOf(const FloatCurve& curve)
{
    return curve.script != kInstanceIDNone ? FindObjectFromInstanceID(curve.script) : nullptr;
}

// Visits the curves of a clip in binding order: rotation, Euler, position,
// scale, then float curves.
template <class Visitor> void ForEachClipCurve(AnimationClip& clip, Visitor&& visit)
{
    // The four attribute names passed below must match the channel table in BindTarget exactly.
    // The curve itself travels as an untyped pointer that is cast back according to the bound
    // kind, so a name paired with the wrong curve type would make that cast invalid.
    const TypeRecord* transformType = Transform::GetClassTypeRecord();
    for (QuaternionCurve& c : clip.GetRotationCurves())
        visit(c.path, transformType, "m_LocalRotation", nullptr, static_cast<const void*>(&c), c.curve.GetKeyCount(),
              c.curve.GetRange());
    for (Vector3Curve& c : clip.GetEulerCurves())
        visit(c.path, transformType, "m_LocalEuler", nullptr, static_cast<const void*>(&c), c.curve.GetKeyCount(),
              c.curve.GetRange());
    for (Vector3Curve& c : clip.GetPositionCurves())
        visit(c.path, transformType, "m_LocalPosition", nullptr, static_cast<const void*>(&c), c.curve.GetKeyCount(),
              c.curve.GetRange());
    for (Vector3Curve& c : clip.GetScaleCurves())
        visit(c.path, transformType, "m_LocalScale", nullptr, static_cast<const void*>(&c), c.curve.GetKeyCount(),
              c.curve.GetRange());
    for (FloatCurve& c : clip.GetFloatCurves())
        visit(c.path, c.classID, c.attribute.c_str(), ScriptOf(c), static_cast<const void*>(&c), c.curve.GetKeyCount(),
              c.curve.GetRange());
}

// Relies on the four transform kinds being contiguous, 1 to 4; a new kind placed between them
// would be treated as a transform channel.
bool IsTransformKind(int kind)
{
    return kind >= Animation::kBoundPosition && kind <= Animation::kBoundEuler;
}

// Parses "[n]name.suffix" of a material curve.
bool BindMaterialProperty(const char* attribute, Renderer& renderer, Animation::BoundCurve& out)
{
    // Example: "[2]_MainTex.oy" gives material index 2, property "_MainTex", the scale/offset kind
    // and component 3. Without a bracket the index is 0, and without a suffix the property is a
    // plain float. The output is written only after parsing succeeds, so a rejected attribute
    // leaves it unbound.
    const char* cursor = attribute;
    int materialIndex = 0;
    if (*cursor == '[')
    {
        // The bracket must close before the first dot; otherwise the text between them could not
        // be split into an index and a property name.
        const char* close = std::strchr(cursor, ']');
        const char* dot = std::strchr(cursor, '.');
        if (close == nullptr || (dot != nullptr && dot < close))
            return false;
        materialIndex = std::atoi(cursor + 1);
        cursor = close + 1;
    }
    const char* dot = std::strchr(cursor, '.');
    const core::string property(cursor, dot != nullptr ? size_t(dot - cursor) : std::strlen(cursor));
    int kind = Animation::kBoundMaterialFloat, component = 0;
    if (dot != nullptr)
    {
        const char* suffix = dot + 1;
        const size_t length = std::strlen(suffix);
        if (length == 0)
            return false;
        const char c = suffix[0];
        const char last = suffix[length - 1];
        // 'r' is accepted only as a one-letter suffix, while the other letters are judged by the
        // first character alone.
        if (c == 'x' || c == 'y' || c == 'z' || c == 'w' || c == 'g' || c == 'b' || c == 'a' ||
            (c == 'r' && length == 1))
        {
            kind = Animation::kBoundMaterialVector;
            component = (c == 'x' || c == 'r') ? 0 : (c == 'y' || c == 'g') ? 1 : (c == 'z' || c == 'b') ? 2 : 3;
        }
        else if (c == 's' || c == 'o')
        {
            kind = Animation::kBoundMaterialScaleOffset;
            // Scale takes components 0 and 1, offset 2 and 3: "sx" is 0, "sy" is 1, "ox" is 2 and
            // "oy" is 3.
            component = (c == 's' ? 0 : 2) + (last == 'x' ? 0 : 1);
        }
        else
            return false;
    }
    out.kind = kind;
    // For material kinds target carries the index itself, not an address. SetFloatValue converts
    // it back, and nothing may dereference it.
    out.target = reinterpret_cast<void*>(intptr_t(materialIndex));
    out.propertyIndex = FastPropertyName(property.c_str()).index;
    out.component = component;
    out.targetObject = &renderer;
    return true;
}

// Resolves one curve target below root, trying transform channels, then the active flag, then
// material properties, and finally the generic binding cache. The output is reset first, so each
// early return leaves kind at kBoundNone and targetObject null, which callers read as unbound. An
// empty path means root itself.
void BindTarget(Transform& root, const core::string& path, const TypeRecord* type, const char* attribute,
                Object* script, Animation::BoundCurve& out)
{
    out = Animation::BoundCurve();
    Transform* transform = path.empty() ? &root : root.Find(path.c_str());
    if (transform == nullptr || type == nullptr)
        return;
    if (type == Transform::GetClassTypeRecord() || type->IsDerivedFrom(Transform::GetClassTypeRecord()))
    {
        const std::pair<const char*, int> channels[] = {{"m_LocalPosition", Animation::kBoundPosition},
                                                        {"m_LocalRotation", Animation::kBoundRotation},
                                                        {"m_LocalScale", Animation::kBoundScale},
                                                        {"m_LocalEuler", Animation::kBoundEuler}};
        for (const auto& [name, kind] : channels)
            if (std::strcmp(attribute, name) == 0)
            {
                out.kind = kind;
                out.target = transform;
                out.targetObject = transform;
            }
        return;
    }
    GameObject* gameObject = transform->GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // The active flag needs no memory address: targetObject is enough, because the write goes
    // through Activate and Deactivate.
    if (type == GameObject::GetClassTypeRecord())
    {
        if (std::strcmp(attribute, "m_IsActive") == 0)
        {
            out.kind = Animation::kBoundActive;
            out.targetObject = gameObject;
        }
        return;
    }
    // Material curves are bound through the renderer on the same game object, so without a
    // renderer the curve stays unbound.
    if (type == Material::GetClassTypeRecord())
    {
        if (Renderer* renderer = gameObject->QueryComponent<Renderer>())
            BindMaterialProperty(attribute, *renderer, out);
        return;
    }
    GenericBindingCache* cache = GetGenericBindingCachePtr();
    if (cache == nullptr)
        return;
    GenericBinding binding;
    cache->CreateGenericBinding(path.c_str(), type, script != nullptr ? script->GetInstanceID() : kInstanceIDNone,
                                attribute, false, binding);
    ::BoundCurve bound;
    if (AnimatorBindings::BindGenericBinding(*cache, binding, *transform, bound) == nullptr ||
        bound.targetObject == nullptr)
        return;
    // The whole binding is kept because the default branch of SetFloatValue writes custom bindings
    // through it. The float and bool kinds use just the target address.
    out.binding = bound;
    out.targetObject = bound.targetObject;
    out.target = bound.targetPtr;
    if (bound.customBinding != nullptr)
        out.kind = bound.bindType;
    else if (bound.bindType == kBindFloat)
        out.kind = Animation::kBoundFloat;
    else if (bound.bindType == kBindBool)
        out.kind = Animation::kBoundBool;
    else if (bound.bindType == kBindGameObjectActive)
        out.kind = Animation::kBoundActive;
    else
        out = Animation::BoundCurve();
}

// A dead zone around zero: 0.0005 is off, while 0.5 and -1 are on. A blended value therefore
// switches on well before it reaches 1.
bool IsOn(float value)
{
    return value < -0.001f || value > 0.001f;
}

// Euler keys are in degrees and are converted to a quaternion here, so that Euler and quaternion
// curves go through the same blending code.
Quaternionf SampleRotation(int kind, const void* curve, float time)
{
    if (kind == Animation::kBoundRotation)
        return static_cast<const QuaternionCurve*>(curve)->curve.EvaluateClamp(time);
    const Vector3f euler = static_cast<const Vector3Curve*>(curve)->curve.EvaluateClamp(time);
    return EulerToQuaternion(euler * kDegToRad, 4);
}

// Gives the reference pose for additive states. The curve must have at least one key;
// RebuildBindings ensures that by not storing empty curves.
Quaternionf FirstKeyRotation(int kind, const void* curve)
{
    if (kind == Animation::kBoundRotation)
        return static_cast<const QuaternionCurve*>(curve)->curve.GetKey(0).value;
    const Vector3f euler = static_cast<const Vector3Curve*>(curve)->curve.GetKey(0).value;
    return EulerToQuaternion(euler * kDegToRad, 4);
}

// Weighted rotations can cancel out to almost zero length. Returning identity then avoids a
// division that would put NaN or infinity into the transform.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < 0.00001f ? Quaternionf::identity : q / length;
}

// Float kinds 5 and 6 tell their target when the next one writes another.
struct ChangedTargets
{
    // The last object written whose notification is still owed. Holding it back merges a run of
    // writes: for targets A, A, B, A is told once, when B is noted, and B is told by the
    // destructor.
    Object* pending = nullptr;
    void Note(const Animation::BoundCurve& bound)
    {
        // Float and bool values are stored straight into the object's memory, so the object has to
        // be told afterwards. The other kinds are written through calls on their target or through
        // the custom binding.
        if (bound.kind != Animation::kBoundFloat && bound.kind != Animation::kBoundBool)
            return;
        if (pending != nullptr && pending != bound.targetObject)
            pending->AwakeAfterLoad(kAnimationAwakeFromLoad);
        pending = bound.targetObject;
    }
    // Flushes the last pending target when the blend pass ends; without this the final object
    // written would not learn of its change.
    ~ChangedTargets()
    {
        if (pending != nullptr)
            pending->AwakeAfterLoad(kAnimationAwakeFromLoad);
    }
};

// One blended contribution per bound curve, summed over weighted states.
void WriteBlended(const Animation::BoundCurve& bound, const float* weights, AnimationState* const* states, int count,
                  int curveIndex, ChangedTargets& changed)
{
    // Meaningful for the transform kinds alone. For material kinds this pointer is really an
    // index, and the default branch below leaves it untouched.
    Transform* transform = static_cast<Transform*>(bound.target);
    switch (bound.kind)
    {
    case Animation::kBoundPosition:
    case Animation::kBoundScale:
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        // Records whether a state supplied a value. If none did, the function returns without
        // writing, so the transform keeps its current value instead of being set to zero.
        bool any = false;
        for (int k = 0; k < count; ++k)
            if (const void* curve = states[k]->curves[curveIndex]; curve != nullptr && weights[k] > kWeightEpsilon)
            {
                // The weights already add up to 1, so a plain sum is the average: values 4 and 8
                // with weights 0.25 and 0.75 give 1 + 6 = 7.
                sum +=
                    static_cast<const Vector3Curve*>(curve)->curve.EvaluateClamp(states[k]->wrappedTime) * weights[k];
                any = true;
            }
        if (!any)
            return;
        if (bound.kind == Animation::kBoundPosition)
            transform->SetLocalPositionWithoutNotification(sum);
        else
            transform->SetLocalScaleWithoutNotification(sum);
        return;
    }
    case Animation::kBoundRotation:
    case Animation::kBoundEuler:
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        bool any = false;
        for (int k = 0; k < count; ++k)
            if (const void* curve = states[k]->curves[curveIndex]; curve != nullptr && weights[k] > kWeightEpsilon)
            {
                const Quaternionf q = SampleRotation(bound.kind, curve, states[k]->wrappedTime);
                // q and -q are the same rotation, so a sample pointing away from the running sum
                // is subtracted instead of added; otherwise two nearly equal rotations could
                // cancel. The first sample meets a zero sum, whose dot product is 0, and keeps its
                // sign.
                sum = sum + q * (Dot(q, sum) < 0.0f ? -weights[k] : weights[k]);
                any = true;
            }
        // A weighted sum of unit quaternions is generally shorter than unit length, so it must be
        // rescaled before it is a valid rotation.
        if (any)
            transform->SetLocalRotationWithoutNotification(NormalizedOrIdentity(sum));
        return;
    }
    case Animation::kBoundNone:
    case Animation::kBoundMaterialReference:
    case Animation::kBoundSpriteReference:
        return;
    // Float, bool, active, material and custom kinds all blend as one float; SetFloatValue then
    // converts the sum, so bools are thresholded after blending and not per state.
    default:
    {
        float sum = 0.0f;
        bool any = false;
        for (int k = 0; k < count; ++k)
            if (const void* curve = states[k]->curves[curveIndex]; curve != nullptr && weights[k] > kWeightEpsilon)
            {
                sum += static_cast<const FloatCurve*>(curve)->curve.Evaluate(states[k]->wrappedTime) * weights[k];
                any = true;
            }
        if (!any)
            return;
        Animation::SetFloatValue(bound, sum);
        changed.Note(bound);
    }
    }
}

// Selects states for normal blending. Those with blendMode 1 are left out here and handled by
// ApplyAdditiveStates.
bool Contributes(const AnimationState& state)
{
    return state.clip != nullptr && state.GetEnabled() && state.weight > kWeightEpsilon && state.blendMode == 0;
}

// Layer weighting over states in order: a contributing state on a new layer
// opens the next group; each group takes what the higher groups left.
void ComputeLayerWeights(AnimationState* const* states, int count, const bool* contributing, float* weights)
{
    std::vector<float> groupSums;
    // -1 marks a state that belongs to no group and therefore ends with weight 0.
    std::vector<int> groups(size_t(count), -1);
    int previousLayer = count > 0 ? states[0]->layer : 0;
    int group = -1;
    for (int k = 0; k < count; ++k)
    {
        weights[k] = 0.0f;
        if (contributing[k])
        {
            if (group < 0 || states[k]->layer != previousLayer)
            {
                ++group;
                groupSums.push_back(0.0f);
            }
            groupSums[size_t(group)] += states[k]->weight;
            groups[size_t(k)] = group;
        }
        previousLayer = states[k]->layer;
    }
    std::vector<float> factors(groupSums.size());
    float remaining = 1.0f;
    for (size_t g = 0; g < groupSums.size(); ++g)
    {
        // Example with two neighbouring contributing states, weight 0.25 on layer 1 and weight 1
        // on layer 0: the first factor is 1 and leaves 0.75, so the second factor is 0.75 and the
        // weights become 0.25 and 0.75. Dividing by at least 1 scales down a group whose sum
        // exceeds 1 but does not scale up a weak one.
        factors[g] = remaining / std::max(groupSums[g], 1.0f);
        remaining = remaining - groupSums[g] * remaining;
        // A group sum above 1 drives the remainder negative: a sum of 2 gives 1 - 2 = -1. Clamping
        // to zero leaves nothing for the groups behind it, and the negated test also catches NaN.
        if (!(remaining > 0.0f))
            remaining = 0.0f;
    }
    float total = 0.0f;
    for (int k = 0; k < count; ++k)
        if (groups[size_t(k)] >= 0)
        {
            weights[k] = factors[size_t(groups[size_t(k)])] * states[k]->weight;
            total += weights[k];
        }
    // Rescales the results to add up to 1. A lone state with weight 0.25 thus ends at 1 and writes
    // its full value, instead of pulling the target toward zero.
    for (int k = 0; k < count; ++k)
        weights[k] = total > kWeightEpsilon ? weights[k] / total : 0.0f;
}
} // namespace

// Expects an entry filled by BindTarget, since the kind alone decides how target and targetObject
// are cast. Float and bool writes do not notify the owner; the caller does that, through
// ChangedTargets or directly.
void Animation::SetFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.kind)
    {
    case kBoundNone:
    // Object-reference fields hold pointers: a float must never reach them.
    case kBoundMaterialReference:
    case kBoundSpriteReference:
        return;
    case kBoundFloat:
        *static_cast<float*>(bound.target) = value;
        return;
    case kBoundBool:
        *static_cast<UInt8*>(bound.target) = IsOn(value) ? 1 : 0;
        return;
    case kBoundActive:
    {
        GameObject& gameObject = *static_cast<GameObject*>(bound.targetObject);
        // The current state is compared first so that activation work runs on a change, not on
        // each sample.
        const bool on = IsOn(value);
        if (on && !gameObject.IsSelfActive())
            gameObject.Activate();
        else if (!on && gameObject.IsSelfActive())
            gameObject.Deactivate(kNormalDeactivate);
        return;
    }
    case kBoundMaterialFloat:
    case kBoundMaterialVector:
    case kBoundMaterialScaleOffset:
    {
        Renderer& renderer = *static_cast<Renderer*>(bound.targetObject);
        const int materialIndex = int(reinterpret_cast<intptr_t>(bound.target));
        // The index was parsed from the curve's attribute and not checked at binding time, and the
        // renderer's material count can change later, so it is tested on each write.
        if (materialIndex < 0 || materialIndex >= renderer.GetMaterialCount())
            return;
        Material* material = renderer.GetAndAssignInstantiatedMaterial(materialIndex, false);
        if (material == nullptr)
            return;
        // Rebuilt from the index stored at binding time, which avoids looking the property up by
        // string for each write.
        FastPropertyName name;
        name.index = bound.propertyIndex;
        if (bound.kind == kBoundMaterialFloat)
            material->SetFloat(name, value);
        else if (bound.kind == kBoundMaterialVector)
            // The component setter also keeps the material's saved colour, which
            // a shader change rebuilds the sheet from.
            material->SetColorComponent(name, bound.component, value);
        else
            material->SetTextureScaleAndOffsetComponent(name, bound.component, value);
        return;
    }
    default:
        if (bound.binding.customBinding != nullptr)
            GenericBindingCache::SetFloatValue(bound.binding, value);
        return;
    }
}

// Detects destroyed targets without dereferencing them: the stored instance ID is looked up again
// and the result compared with the stored pointer. One mismatch drops the whole table and requests
// a rebuild. The transforms in m_AnimatedTransforms are covered too, since they are all targets of
// bound curves.
void Animation::ValidateBoundTargets()
{
    for (const BoundCurve& bound : m_BoundCurves)
    {
        // Unbound entries have no object to check; treating them as stale would force a rebuild on
        // each sample.
        if (bound.targetObject == nullptr)
            continue;
        if (FindObjectFromInstanceID(bound.targetInstanceID, kFindObjectDontLoad) != bound.targetObject)
        {
            m_BoundCurves.clear();
            m_DirtyFlags |= kDirtyBindings;
            return;
        }
    }
}

// Higher layers come first because ComputeLayerWeights gives them weight first. Within a layer,
// names run in descending order, so "Walk" precedes "Run", and states with equal names keep their
// relative order.
void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(),
                     [](const AnimationState* a, const AnimationState* b)
                     {
                         if (a->layer != b->layer)
                             return a->layer > b->layer;
                         return std::strcmp(a->name.c_str(), b->name.c_str()) > 0;
                     });
}

// Fills one m_BoundCurves slot per key, then works out which transforms to notify and with which
// change bits. The game object must have a transform; RebuildBindings checks this before calling.
void Animation::BindCurves(CurveBindingKeys& keys)
{
    m_BoundCurves.clear();
    m_BoundCurves.resize(keys.keys.size());
    m_AnimatedTransforms.clear();
    m_TransformChangeMask = 0;
    Transform& root = *GetGameObject().GetTransform();
    std::unordered_set<Transform*> marked;
    for (const CurveBindingKey& key : keys.keys)
    {
        BoundCurve& bound = m_BoundCurves[size_t(key.index)];
        BindTarget(root, key.path, key.type, key.attribute.c_str(), key.script, bound);
        if (bound.targetObject == nullptr)
        {
            // The slot stays in place although it is empty, because removing it would shift the
            // indices that the states' curves arrays use.
            bound = BoundCurve();
            continue;
        }
        // Kept next to the pointer so that ValidateBoundTargets can later tell whether the object
        // still exists.
        bound.targetInstanceID = bound.targetObject->GetInstanceID();
        if (IsTransformKind(bound.kind))
        {
            // Collects one bit per kind of change: position 1, rotation and Euler 2, scale 8.
            // Clips that move and rotate give 1 | 2 = 3.
            m_TransformChangeMask |= bound.kind == kBoundPosition ? 1 : bound.kind == kBoundScale ? 8 : 2;
            marked.insert(static_cast<Transform*>(bound.target));
        }
    }
    // The top-most marked transform of each branch: its notification covers
    // the ones below.
    std::vector<Transform*> pending{&root};
    while (!pending.empty())
    {
        Transform* t = pending.back();
        pending.pop_back();
        if (marked.count(t) != 0)
        {
            m_AnimatedTransforms.push_back(t);
            continue;
        }
        // Children are pushed last to first so that the stack pops them in hierarchy order.
        for (int i = t->GetChildrenCount(); i-- > 0;)
            pending.push_back(&t->GetChild(i));
    }
}

// Works in two passes because the curves arrays need the final number of distinct targets: the
// first pass gathers keys from all states with a clip, and the second allocates the arrays and
// fills in the curve pointers. Those pointers refer to the clips' own curves, so a change to a
// clip's curve lists must be followed by kDirtyBindings before the next sample.
void Animation::RebuildBindings()
{
    CurveBindingKeys keys;
    for (AnimationState* state : m_States)
        if (state->clip != nullptr)
            ForEachClipCurve(*state->clip, [&](const core::string& path, const TypeRecord* type, const char* attribute,
                                               Object* script, const void*, int, const std::pair<float, float>&)
                             { keys.Insert(path, type, attribute, script); });
    GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && owner->GetTransform() != nullptr)
    {
        BindCurves(keys);
        for (AnimationState* state : m_States)
        {
            state->AllocateCurves(keys.keys.size());
            if (state->clip == nullptr)
                continue;
            ForEachClipCurve(*state->clip,
                             [&](const core::string& path, const TypeRecord* type, const char* attribute,
                                 Object* script, const void* curve, int keyCount, const std::pair<float, float>& range)
                             {
                                 // Such a curve still has a key and a slot, but the state gets no
                                 // pointer for it and so contributes nothing there. Blending and
                                 // GetKey(0) depend on this filter.
                                 if (keyCount == 0 || !HasUsableRange(range))
                                     return;
                                 const int index = keys.Find(path, type, attribute, script);
                                 if (index < 0)
                                     return;
                                 const BoundCurve& bound = m_BoundCurves[size_t(index)];
                                 // Per-state transform mixing is settled here, at binding time, so
                                 // a change to what a state mixes takes effect at the next
                                 // rebuild. Non-transform targets are not filtered.
                                 if (IsTransformKind(bound.kind) &&
                                     !state->ShouldMixTransform(*static_cast<Transform*>(bound.target)))
                                     return;
                                 state->curves[index] = curve;
                             });
        }
    }
    // The new slots start with stateMask 0. Resetting the count makes UpdateActiveStateCache
    // recompute the masks even if the same states are active; otherwise it would report a valid
    // cache and BlendCachedStates would skip each slot.
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~kDirtyBindings;
}

// Collects the contributing states in m_States order and, if the set changed, recomputes which of
// them drive each slot. Returns false when there are more than kMaxActiveStates, which sends
// SampleInternal to BlendAllStates. Weight changes alone leave the masks valid, since weights are
// computed during blending.
bool Animation::UpdateActiveStateCache()
{
    int count = 0;
    bool changed = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        if (!Contributes(*state))
            continue;
        if (count == kMaxActiveStates)
            return false;
        if (m_ActiveStates[count] != state)
        {
            m_ActiveStates[count] = state;
            changed = true;
        }
        ++count;
    }
    if (!changed && count == m_ActiveStateCount)
        return true;
    m_ActiveStateCount = count;
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        // Bit k stands for m_ActiveStates[k]: if states 0 and 2 have a curve for this slot, the
        // mask is 1 | 4 = 5. The limit of 32 active states matches the 32 bits.
        UInt32 mask = 0;
        for (int k = 0; k < count; ++k)
            if (m_ActiveStates[k]->curves != nullptr && m_ActiveStates[k]->curves[b] != nullptr)
                mask |= 1u << k;
        m_BoundCurves[b].stateMask = mask;
    }
    return true;
}

void Animation::BlendCachedStates()
{
    float weights[kMaxActiveStates];
    bool contributing[kMaxActiveStates];
    AnimationState* states[kMaxActiveStates];
    // Zero works as "nothing computed yet" because slots with a zero mask are skipped before the
    // comparison.
    UInt32 lastMask = 0;
    int count = 0;
    ChangedTargets changed;
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        const BoundCurve& bound = m_BoundCurves[b];
        if (bound.stateMask == 0 || bound.kind == kBoundNone)
            continue;
        // Slots with the same mask have the same contributors and therefore the same weights, so a
        // run of them shares one ComputeLayerWeights call.
        if (bound.stateMask != lastMask)
        {
            count = m_ActiveStateCount;
            for (int k = 0; k < count; ++k)
            {
                states[k] = m_ActiveStates[k];
                contributing[k] = (bound.stateMask & (1u << k)) != 0;
            }
            ComputeLayerWeights(states, count, contributing, weights);
            lastMask = bound.stateMask;
        }
        WriteBlended(bound, weights, states, count, int(b), changed);
    }
}

// Works without the mask cache and without a limit on states, at the cost of computing
// contributors and weights again for each bound slot.
void Animation::BlendAllStates()
{
    const int count = int(m_States.size());
    std::vector<float> weights(static_cast<size_t>(count));
    // A plain array, because std::vector<bool> packs its elements and cannot supply the const
    // bool* that ComputeLayerWeights takes. Its uninitialised values are overwritten for each slot
    // before use.
    std::unique_ptr<bool[]> contributing(new bool[size_t(count)]);
    ChangedTargets changed;
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        const BoundCurve& bound = m_BoundCurves[b];
        if (bound.kind == kBoundNone)
            continue;
        for (int k = 0; k < count; ++k)
        {
            const AnimationState& state = *m_States[size_t(k)];
            contributing[size_t(k)] = Contributes(state) && state.curves != nullptr && state.curves[b] != nullptr;
        }
        ComputeLayerWeights(m_States.data(), count, contributing.get(), weights.data());
        for (int k = 0; k < count; ++k)
            if (!contributing[size_t(k)])
                weights[size_t(k)] = 0.0f;
        WriteBlended(bound, weights.data(), m_States.data(), count, int(b), changed);
    }
}

// Adds each additive state's offset from its first key to the transform's current value, so it has
// to run after the normal blend has written that value. It covers transform channels only.
// Additive weights are clamped to 0-1 one by one and are not normalised against each other.
void Animation::ApplyAdditiveStates()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_States)
        if (state->blendMode == 1 && state->clip != nullptr && state->GetEnabled() && state->weight > kWeightEpsilon &&
            state->curves != nullptr)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t b = 0; b < m_BoundCurves.size(); ++b)
    {
        const BoundCurve& bound = m_BoundCurves[b];
        if (!IsTransformKind(bound.kind))
            continue;
        Transform& transform = *static_cast<Transform*>(bound.target);
        bool any = false;
        if (bound.kind == kBoundPosition || bound.kind == kBoundScale)
        {
            Vector3f value = bound.kind == kBoundPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
            for (AnimationState* state : additive)
                if (const void* c = state->curves[b])
                {
                    const float u = std::clamp(state->weight, 0.0f, 1.0f);
                    const AnimationCurveVec3& curve = static_cast<const Vector3Curve*>(c)->curve;
                    // Example: first key 2, current sample 5 and weight 0.5 add (5 - 2) * 0.5 =
                    // 1.5. Scale is treated the same way, by adding a difference and not by
                    // multiplying.
                    value += (curve.EvaluateClamp(state->wrappedTime) - curve.GetKey(0).value) * u;
                    any = true;
                }
            if (any)
            {
                if (bound.kind == kBoundPosition)
                    transform.SetLocalPositionWithoutNotification(value);
                else
                    transform.SetLocalScaleWithoutNotification(value);
            }
            continue;
        }
        Quaternionf r = transform.GetLocalRotation();
        for (AnimationState* state : additive)
            if (const void* c = state->curves[b])
            {
                const float u = std::clamp(state->weight, 0.0f, 1.0f);
                const Quaternionf q = SampleRotation(bound.kind, c, state->wrappedTime);
                const Quaternionf q0 = FirstKeyRotation(bound.kind, c);
                // The rotation from the first key to the current sample. Negating it when w is
                // negative picks the shorter of the two equivalent arcs, so that blending from
                // identity does not go the long way round.
                Quaternionf d = Conjugate(q0) * q;
                if (d.w < 0.0f)
                    d = -d;
                // Applies the fraction u of the offset by interpolating from identity; the result
                // is shorter than unit length and is normalised before being multiplied in. With
                // several additive states the offsets are chained in m_States order.
                const Quaternionf lerped = Quaternionf::identity * (1.0f - u) + d * u;
                r = r * NormalizedOrIdentity(lerped);
                any = true;
            }
        if (any)
            transform.SetLocalRotationWithoutNotification(NormalizedOrIdentity(r));
    }
}

// The blend and additive passes use setters that do not notify, so the change is announced here,
// once per top-most animated transform after both passes.
void Animation::NotifyAnimatedTransforms()
{
    const int flags = m_TransformChangeMask | (m_AnimatePhysics ? 0x40 : 0);
    for (Transform* transform : m_AnimatedTransforms)
        transform->SendTransformChanged(flags);
}

void Animation::SampleInternal()
{
    // Must come first, because it may set kDirtyBindings, and the next test then rebuilds within
    // the same sample, before a stale pointer is used.
    ValidateBoundTargets();
    if ((m_DirtyFlags & kDirtyBindings) != 0)
        RebuildBindings();
    if ((m_DirtyFlags & kDirtySort) != 0)
    {
        SortStates();
        m_DirtyFlags &= ~kDirtySort;
        // The mask bits refer to positions in the active list, which follows the sort order, so
        // the cached list is discarded along with the old order.
        m_ActiveStateCount = 0;
    }
    if (m_BoundCurves.empty())
        return;
    if (!UpdateActiveStateCache())
        BlendAllStates();
    else if (m_ActiveStateCount > 0)
        BlendCachedStates();
    ApplyAdditiveStates();
    NotifyAnimatedTransforms();
}

void SampleLegacyClip(GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    // The wrapped time is used for the direct writes below, while the animator is given the
    // original, unwrapped time.
    const float t = AnimationState::WrapTime(time, clip.GetRange(), wrapMode);
    if (Animator* animator = gameObject.QueryComponent<Animator>())
        if (animator->SampleClip(clip, time))
            return;
    Transform* root = gameObject.GetTransform();
    if (root == nullptr)
        return;
    ForEachClipCurve(clip,
                     [&](const core::string& path, const TypeRecord* type, const char* attribute, Object* script,
                         const void* curve, int keyCount, const std::pair<float, float>& range)
                     {
                         if (keyCount == 0 || !HasUsableRange(range))
                             return;
                         // Bindings are resolved anew for each curve and then dropped, so repeated
                         // sampling costs a path lookup per curve. Each write replaces the
                         // target's value outright; if two curves share a target, the later one
                         // wins.
                         Animation::BoundCurve bound;
                         BindTarget(*root, path, type, attribute, script, bound);
                         Transform* transform = static_cast<Transform*>(bound.target);
                         switch (bound.kind)
                         {
                         case Animation::kBoundNone:
                             return;
                         case Animation::kBoundRotation:
                             transform->SetLocalRotationWithoutNotification(NormalizedOrIdentity(
                                 static_cast<const QuaternionCurve*>(curve)->curve.EvaluateClamp(t)));
                             return;
                         case Animation::kBoundEuler:
                         {
                             const AnimationCurveVec3& euler = static_cast<const Vector3Curve*>(curve)->curve;
                             transform->SetLocalRotationWithoutNotification(
                                 EulerToQuaternion(euler.EvaluateClamp(t) * kDegToRad, euler.GetRotationOrder()));
                             return;
                         }
                         case Animation::kBoundPosition:
                             transform->SetLocalPositionWithoutNotification(
                                 static_cast<const Vector3Curve*>(curve)->curve.EvaluateClamp(t));
                             return;
                         case Animation::kBoundScale:
                             transform->SetLocalScaleWithoutNotification(
                                 static_cast<const Vector3Curve*>(curve)->curve.EvaluateClamp(t));
                             return;
                         default:
                             Animation::SetFloatValue(bound, static_cast<const FloatCurve*>(curve)->curve.Evaluate(t));
                             // Here the owner is told after each write, since no ChangedTargets is
                             // used to merge the calls.
                             if (bound.kind == Animation::kBoundFloat || bound.kind == Animation::kBoundBool)
                                 bound.targetObject->AwakeAfterLoad(kAnimationAwakeFromLoad);
                         }
                     });
    // The setters above do not notify, so root is told once at the end. The bits are those
    // BindCurves uses for position, rotation and scale, sent together whichever channels the clip
    // contains.
    root->SendTransformChanged(0x1 | 0x2 | 0x8);
}
