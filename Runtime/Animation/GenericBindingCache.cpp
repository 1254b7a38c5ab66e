/*
 * Turns animated property names into hashed bindings and resolves those bindings on a Transform's
 * GameObject to something a curve can read. CreateGenericBinding makes the hashes; the native and
 * script paths then look the attribute up in a per-class table of field offsets, while the custom
 * path asks a registered handler. Each path fills a BoundCurve, which the value accessors take.
 * Tables are built from the first object met of a class and reused for later ones; those for
 * script classes are dropped as a group when a global callback fires.
 */
#include "Runtime/Animation/GenericBindingCache.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ossira/MuscleCurveNameTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IAnimationBinding.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/serialize/TypeTree.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace
{
GenericBindingCache* gCache = nullptr;

UInt32 HashOf(const char* text)
{
    if (text == nullptr)
        return 0;
    return CRC32End(CRC32Update(CRC32Begin(), text, strlen(text)));
}

// Set in a type tree offset when the field lies in the managed instance instead of the native
// object; the remaining bits are the offset.
constexpr UInt32 kScriptOffsetBit = 0x80000000u;
constexpr UInt32 kAnimatableUInt8Flag = 0x100;
// A node with this flag gets no entry, but its children are still walked and keep its name in
// their paths.
constexpr UInt32 kNoFieldOfItsOwnFlag = 0x800000;

bool IsAnimatorClass(const TypeRecord* type)
{
    return type != nullptr && strcmp(type->className, "Animator") == 0;
}

const TypeRecord* TypeOfBinding(const GenericBinding& binding)
{
    TypeRegistry* registry = GetTypeRegistry();
    return registry != nullptr ? registry->FindTypeByPersistentID(binding.typeID) : nullptr;
}

// The value kind of a plain field node, or 0.
SInt32 ValueKindOf(const TypeTreeIterator& node)
{
    const char* type = node.Type();
    if (strcmp(type, "float") == 0)
        return kBindFloat;
    if (strcmp(type, "bool") == 0)
        return kBindBool;
    // A UInt8 is used for numbers as well as flags, so it counts as a bool only when the node is
    // marked for it.
    if (strcmp(type, "UInt8") == 0 && (node.Node().m_MetaFlag & kAnimatableUInt8Flag) != 0)
        return kBindBool;
    return 0;
}

// Searches from the class up through its parents, so a field of a derived class hides one of the
// same name in a base. Fields with a negative offset are skipped.
ro2ded::FieldInfo* FindManagedField(ScriptingClassPtr klass, const char* name)
{
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    for (ScriptingClassPtr c = klass; c != nullptr; c = GetScriptingClassParent(c))
    {
        fields.clear();
        GetScriptingClassFields(c, fields);
        for (ScriptingFieldPtr field : fields)
            if (field->offset >= 0 && strcmp(field->name, name) == 0)
                return field;
    }
    return nullptr;
}

// Flattens a type tree into the fields a curve can bind to. In script mode it keeps fields of the
// managed instance, including references to engine objects; otherwise it keeps float and bool
// fields of the native object.
struct FieldCollector
{
    bool script;
    ScriptingClassPtr scriptClass;
    dynamic_array<GenericBindingCache::Field>& fields;

    // parentState is the running hash of the path so far, passed by value so siblings don't affect
    // each other. A child "x" of a top-level "offset" gets the id of "offset.x", the same hash
    // CreateGenericBinding makes from the attribute text.
    void Walk(const TypeTreeIterator& parent, bool topLevel, UInt32 parentState)
    {
        for (TypeTreeIterator node = parent.FirstChild(); !node.IsNull(); node = node.NextSibling())
        {
            UInt32 state = parentState;
            if (!topLevel)
                state = CRC32Update(state, ".", 1);
            const char* name = node.Name();
            state = CRC32Update(state, name, strlen(name));
            if ((node.Node().m_MetaFlag & kNoFieldOfItsOwnFlag) == 0)
                Consider(node, CRC32End(state));
            Walk(node, false, state);
        }
    }

    void Consider(const TypeTreeIterator& node, UInt32 id)
    {
        SInt32 offset = node.ByteOffset();
        // An offset of -1 has the script bit set too, so it has to be ruled out before the bit
        // means anything.
        bool inScript = offset != -1 && (UInt32(offset) & kScriptOffsetBit) != 0;
        SInt32 kind = ValueKindOf(node);
        if (!script)
        {
            if (offset != -1 && !inScript && kind != 0)
                fields.push_back({id, UInt32(offset), kind, nullptr});
            return;
        }
        if (kind != 0)
        {
            if (inScript)
                fields.push_back({id, UInt32(offset) & ~kScriptOffsetBit, kind, nullptr});
            return;
        }
        // Only a node whose first child is a leaf is tried as an object reference.
        TypeTreeIterator first = node.FirstChild();
        if (first.IsNull() || !first.FirstChild().IsNull())
            return;
        ro2ded::FieldInfo* field = FindManagedField(scriptClass, node.Name());
        if (field == nullptr || field->type == nullptr)
            return;
        // The field's managed type decides which engine type the curve may refer to. Fields that
        // map to no engine type, or just to MonoBehaviour or Object, are left out.
        const TypeRecord* engineType = NativeTypeForScriptingClass(field->type());
        if (engineType == nullptr || engineType == MonoBehaviour::GetClassTypeRecord() ||
            engineType == Object::GetClassTypeRecord())
            return;
        // The offset comes from the managed field here, not from the tree node.
        fields.push_back({id, UInt32(field->offset), kBindPPtr, engineType});
    }
};

void ClearScriptEntriesCallback()
{
    if (gCache != nullptr)
        gCache->ClearScriptClassEntries();
}

// The fields sit in the same block as the entry, so one call releases both.
void FreeEntry(GenericBindingCache::ClassEntry* entry)
{
    FreeWithLabel(entry, kMemAnimation);
}

// Kinds other than bool give the float marker; ResolveField passes in just these two kinds.
const AnimationValueKind* MarkerOfKind(SInt32 kind)
{
    return kind == kBindBool ? &kAnimationBoolValue : &kAnimationFloatValue;
}
} // namespace

GenericBindingCache::GenericBindingCache() : m_IsActiveID(HashOf("m_IsActive"))
{
    // Filled with null so that a slot without a handler can be read and recognised.
    m_CustomBindings.resize(kCustomBindingSlotCount, nullptr);
    if (TypeRegistry* registry = GetTypeRegistry())
        m_NativeEntries.resize(registry->GetTypeTable()->count, nullptr);
}

GenericBindingCache::~GenericBindingCache()
{
    for (ClassEntry* entry : m_NativeEntries)
        if (entry != nullptr)
            FreeEntry(entry);
    ClearScriptClassEntries();
}

// ResolveField returns this same address for a float field, so the result of a bind can be
// compared with it by pointer.
const void* GenericBindingCache::FloatMarker()
{
    return &kAnimationFloatValue;
}

const void* GenericBindingCache::BoolMarker()
{
    return &kAnimationBoolValue;
}

// Tries three forms in order: a muscle of an Animator, a custom handler that accepts the
// attribute, and last the plain attribute hash with customType 0. The first that fits wins.
void GenericBindingCache::CreateGenericBinding(const char* path, const TypeRecord* type, InstanceID script,
                                               const char* attribute, bool isPPtrCurve,
                                               GenericBinding& outBinding) const
{
    outBinding.path = HashOf(path);
    outBinding.attribute = HashOf(attribute);
    outBinding.script = PPtr<Object>::FromInstanceID(script);
    outBinding.typeID = type != nullptr ? type->persistentTypeID : -1;
    outBinding.customType = 0;
    outBinding.isPPtrCurve = isPPtrCurve ? 1 : 0;
    if (!isPPtrCurve && IsAnimatorClass(type))
    {
        SInt32 index = ossira::MuscleCurveIndexFromID(SInt32(outBinding.attribute));
        if (index != -1)
        {
            // For a muscle the attribute holds the muscle's index instead of a name hash, so it
            // has meaning only together with customType.
            outBinding.attribute = UInt32(index);
            outBinding.customType = kBindMuscle;
            return;
        }
    }
    if (type == nullptr)
        return;
    // Registrations are tried in the order they were made, and one for a base type also covers
    // derived types. A handler that declines leaves the binding as it was and the next one is
    // asked.
    for (const CustomRegistration& registration : m_CustomRegistrations)
    {
        if (registration.type == nullptr || !type->IsDerivedFrom(registration.type))
            continue;
        IAnimationBinding* binding = m_CustomBindings[registration.customType];
        AnimationGenericBinding generated{outBinding.attribute, isPPtrCurve};
        if (binding != nullptr && binding->GenerateBinding(attribute, isPPtrCurve, generated))
        {
            outBinding.attribute = generated.attribute;
            outBinding.customType = UInt8(registration.customType);
            return;
        }
    }
}

bool GenericBindingCache::IsMuscleBinding(const GenericBinding& binding)
{
    // The code alone is not enough; the type must be an Animator as well.
    return binding.customType == kBindMuscle && IsAnimatorClass(TypeOfBinding(binding));
}

void GenericBindingCache::RegisterCustomBinding(const TypeRecord* type, int customType, IAnimationBinding* binding)
{
    if (customType < 0 || customType >= kCustomBindingSlotCount)
    {
        ErrorString(
            FormatString("Custom animation binding type %d is outside 0 to 30; not registered", customType).c_str());
        return;
    }
    m_CustomRegistrations.push_back(CustomRegistration{type, customType});
    // There is one handler per code: registering a code again for another type also replaces the
    // handler used for the earlier type.
    m_CustomBindings[customType] = binding;
}

IAnimationBinding* GenericBindingCache::GetCustomBinding(int customType) const
{
    return customType >= 0 && customType < kCustomBindingSlotCount ? m_CustomBindings[customType] : nullptr;
}

// The object serves as a sample: its type tree yields offsets, which hold for other instances of
// the class. A non-null instance selects script mode and is not read here.
GenericBindingCache::ClassEntry* GenericBindingCache::BuildClassEntry(const TypeRecord* type,
                                                                      ScriptingObjectPtr instance,
                                                                      ScriptingClassPtr scriptClass, Object& object)
{
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(object, tree, 0);
    dynamic_array<Field> fields(kMemTempAlloc);
    FieldCollector collector{instance != nullptr, scriptClass, fields};
    collector.Walk(tree.Root(), true, CRC32Begin());
    // ResolveField does a binary search by id and depends on this order.
    std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.id < b.id; });

    // Header and fields share one block, with the array starting right behind the header. The
    // collected fields live in temporary memory, so they are copied into it.
    size_t size = sizeof(ClassEntry) + fields.size() * sizeof(Field);
    ClassEntry* entry = static_cast<ClassEntry*>(
        RequireAllocation(AllocateWithLabel(size, 16, kMemAnimation), "a binding class entry"));
    entry->scriptClass = scriptClass;
    entry->type = type;
    entry->fieldCount = fields.size();
    entry->fields = reinterpret_cast<Field*>(entry + 1);
    if (!fields.empty())
        memcpy(static_cast<void*>(entry->fields), fields.data(), fields.size() * sizeof(Field));
    return entry;
}

// Looks the attribute up in the entry and fills out. base must be the start of the object the
// entry's offsets count from: the component for native entries, the managed instance for script
// ones. Returns a value marker for float and bool, the referenced type for a reference, and null
// when nothing fits.
const void* GenericBindingCache::ResolveField(const ClassEntry& entry, const GenericBinding& binding, Object& target,
                                              char* base, BoundCurve& out)
{
    const Field* begin = entry.fields;
    const Field* end = entry.fields + entry.fieldCount;
    const Field* found =
        std::lower_bound(begin, end, binding.attribute, [](const Field& field, UInt32 id) { return field.id < id; });
    // lower_bound gives the first id not below the attribute, which need not be equal: with ids
    // 10, 20 and 30, an attribute of 25 lands on 30 and must be refused.
    if (found != end && found->id == binding.attribute)
    {
        out.targetObject = &target;
        out.targetPtr = base + found->offset;
        out.bindType = found->kind;
        out.customBinding = nullptr;
        out.isPPtrCurve = binding.isPPtrCurve != 0;
        // The curve and the field have to agree. A float curve on a reference field, or the
        // reverse, falls through to the reset below, which clears what was just filled in.
        if (!binding.isPPtrCurve && (found->kind == kBindFloat || found->kind == kBindBool))
            return MarkerOfKind(found->kind);
        if (binding.isPPtrCurve && found->kind == kBindPPtr)
            return found->referenceType;
    }
    out.targetObject = nullptr;
    out.targetPtr = nullptr;
    out.bindType = kBindNone;
    return nullptr;
}

// Returns the first component that runs the given script. The result is a MonoBehaviour whenever
// it is not null, which BindScript relies on for its cast.
Dazaz::Component* FindScriptComponent(Transform& transform, InstanceID script)
{
    Object* asset = PPtr<Object>::Dereference(script);
    if (asset == nullptr || !asset->Is<MonoScript>())
        return nullptr;
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Dazaz::Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (component != nullptr && component->Is<MonoBehaviour>() &&
            static_cast<MonoBehaviour*>(component)->GetScript().GetInstanceID() == script)
            return component;
    }
    return nullptr;
}

const void* GenericBindingCache::BindScript(const GenericBinding& binding, Transform& transform, BoundCurve& out)
{
    // Set first so that each early return leaves the curve unbound.
    out.bindType = kBindNone;
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(FindScriptComponent(transform, binding.script.GetInstanceID()));
    if (behaviour == nullptr)
        return nullptr;
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ScriptingClassPtr scriptClass = behaviour->GetScriptClass();
    if (instance == nullptr || scriptClass == nullptr)
        return nullptr;
    ClassEntry* entry = nullptr;
    // Entries are told apart by class pointer, so two components with the same script share one.
    for (ClassEntry* candidate : m_ScriptEntries)
        if (candidate->scriptClass == scriptClass)
        {
            entry = candidate;
            break;
        }
    if (entry == nullptr)
    {
        entry = BuildClassEntry(TypeOfBinding(binding), instance, scriptClass, *behaviour);
        m_ScriptEntries.push_back(entry);
    }
    // Offsets of script entries count from the managed instance, not from the behaviour that owns
    // it.
    return ResolveField(*entry, binding, *behaviour, static_cast<char*>(instance), out);
}

const void* GenericBindingCache::BindNative(const GenericBinding& binding, Transform& transform, BoundCurve& out)
{
    out.bindType = kBindNone;
    const TypeRecord* type = TypeOfBinding(binding);
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (type == nullptr || gameObject == nullptr)
        return nullptr;
    Dazaz::Component* component = gameObject->QueryComponentByType(type);
    if (component == nullptr)
        return nullptr;
    // The type table may have grown since the constructor ran, or not have existed then. Resizing
    // comes before the slot reference is taken, since it can move the array.
    if (TypeRegistry* registry = GetTypeRegistry())
        if (const SInt32 count = registry->GetTypeTable()->count; count > 0 && m_NativeEntries.size() < size_t(count))
            m_NativeEntries.resize(size_t(count), nullptr);
    if (type->runtimeTypeIndex >= m_NativeEntries.size())
        return nullptr;
    // A reference to the slot, so that the entry built below is also stored for the next bind.
    ClassEntry*& entry = m_NativeEntries[type->runtimeTypeIndex];
    if (entry == nullptr)
        entry = BuildClassEntry(type, nullptr, nullptr, *component);
    return ResolveField(*entry, binding, *component, reinterpret_cast<char*>(component), out);
}

const void* GenericBindingCache::BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& out)
{
    // The stored code indexes the slot table; a damaged file may hold any byte.
    if (binding.customType >= kCustomBindingSlotCount)
        return nullptr;
    const TypeRecord* type = TypeOfBinding(binding);
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (type == nullptr || gameObject == nullptr)
        return nullptr;
    // Many scripts share the MonoBehaviour type, so for these the script picks the component.
    Dazaz::Component* target = type == MonoBehaviour::GetClassTypeRecord()
                                   ? FindScriptComponent(transform, binding.script.GetInstanceID())
                                   : gameObject->QueryComponentByType(type);
    if (target == nullptr)
        return nullptr;
    IAnimationBinding* custom = m_CustomBindings[binding.customType];
    if (custom == nullptr)
        return nullptr;
    UInt32 index = 0;
    const AnimationValueKind* kind = custom->ResolveTargetBoundIndex(
        target, AnimationGenericBinding{binding.attribute, binding.isPPtrCurve != 0}, index);
    if (kind == nullptr)
        return nullptr;
    // There is no address to read: access goes through the handler, which gets the target and the
    // index it resolved here.
    out.targetPtr = nullptr;
    out.bindType = binding.customType;
    out.customBinding = custom;
    out.targetObject = target;
    out.customIndex = index;
    out.isPPtrCurve = binding.isPPtrCurve != 0;
    return kind;
}

namespace
{
AnimationBoundCurve CustomRecord(const BoundCurve& bound)
{
    return AnimationBoundCurve{bound.customIndex, bound.targetObject, bound.isPPtrCurve};
}
} // namespace

// Reads through the raw pointers in bound, so its target must still be alive. An unbound curve
// reads as 0.
float GenericBindingCache::GetFloatValue(const BoundCurve& bound)
{
    switch (bound.bindType)
    {
    case kBindFloat:
        return *static_cast<const float*>(bound.targetPtr);
    case kBindBool:
        // Any non-zero byte counts as true: a stored 3 reads as 1.0.
        return *static_cast<const UInt8*>(bound.targetPtr) != 0 ? 1.0f : 0.0f;
    case kBindGameObjectActive:
        return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    default:
        return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(CustomRecord(bound)) : 0.0f;
    }
}

void GenericBindingCache::SetFloatValue(const BoundCurve& bound, float value)
{
    // ResolveField leaves customBinding null, so for curves on plain fields this call writes
    // nothing.
    if (bound.customBinding != nullptr)
        bound.customBinding->SetFloatValue(CustomRecord(bound), value);
}

InstanceID GenericBindingCache::GetPPtrValue(const BoundCurve& bound)
{
    if (bound.bindType == kBindPPtr)
    {
        // Consider gives this kind to script fields alone, so the address holds a managed
        // reference. A null reference reads as no instance.
        ScriptingObjectPtr managed = *static_cast<ScriptingObjectPtr*>(bound.targetPtr);
        return managed != nullptr ? GetInstanceIDFromScriptingObject(managed) : kInstanceIDNone;
    }
    return bound.customBinding != nullptr ? bound.customBinding->GetPPtrValue(CustomRecord(bound)) : kInstanceIDNone;
}

// Bound curves hold no pointer into an entry, so they don't depend on the freed blocks. The next
// BindScript builds what it needs anew.
void GenericBindingCache::ClearScriptClassEntries()
{
    for (ClassEntry* entry : m_ScriptEntries)
        FreeEntry(entry);
    m_ScriptEntries.clear();
}

GenericBindingCache* GetGenericBindingCachePtr()
{
    return gCache;
}

void CreateGenericBindingCache()
{
    // A second call keeps the existing cache and avoids registering the callback twice.
    if (gCache != nullptr)
        return;
    gCache = RequireAllocation(NewWithLabel<GenericBindingCache>(kMemAnimation), "the GenericBindingCache");
    GetGlobalCallbacks().resizeAudioScriptBuffers.Register(&ClearScriptEntriesCallback);
}

void DestroyGenericBindingCache()
{
    if (gCache == nullptr)
        return;
    // Unregistered before the cache is deleted, so the callback can't reach a freed cache; the
    // null afterwards allows a later create.
    GetGlobalCallbacks().resizeAudioScriptBuffers.Unregister(&ClearScriptEntriesCallback);
    DeleteWithLabel(gCache, kMemAnimation);
    gCache = nullptr;
}
