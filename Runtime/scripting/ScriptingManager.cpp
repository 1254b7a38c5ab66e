/*
 * Holds the process-wide scripting manager pointer and pairs native engine types with managed
 * classes in both directions. RebuildNativeTypeTables lays out the tables; the const lookups then
 * fill in answers on first use, with atomics so that several threads may ask at once. The rebuild
 * itself takes no lock, so it must not overlap with lookups. The free functions forward to the
 * installed manager and answer null or an empty set without one. The rest keeps cache callbacks,
 * recognises generic collections and calls managed attribute helpers.
 */
#include "Runtime/scripting/ScriptingManager.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "Runtime/core/callbacks/CallbackArray.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Type.h"

namespace
{
// Not owned here: SetScriptingManager installs it and the manager's destructor clears it.
ScriptingManager* gScriptingManager = nullptr;
// Kept outside the manager, so callbacks can be registered before one exists and stay registered
// when it is replaced.
CallbackArray gScriptingCacheBuilders;
CallbackArray gScriptingCacheCleanups;

bool Contains(const CallbackArray& array, ScriptingCacheCallback function)
{
    for (UInt32 i = 0; i < array.GetCount(); ++i)
    {
        // The cast brings the callback to the pointer type the entries are compared in; only the
        // function is compared.
        if (array.GetEntry(i).function == reinterpret_cast<void (*)()>(function))
            return true;
    }
    return false;
}

Ro2DedObject* InvokeAttributeHelper(const ScriptingMethodPtr& method, ScriptingClassPtr klass, bool& failed)
{
    // Starts as true so that the early returns count as failures. It is cleared only after an
    // invocation without exception, which lets a caller tell a null result from a failed call.
    failed = true;
    if (method.IsNull() || klass == nullptr)
        return nullptr;
    Ro2DedObject* args[] = {ro2ded::GetTypeObject(klass)};
    Ro2DedObject* exception = nullptr;
    // The null target means the helper must be a static method; its single argument is the class's
    // type object.
    Ro2DedObject* result = ro2ded::RuntimeInvoke(method.method, nullptr, args, &exception);
    if (exception != nullptr)
    {
        // A managed exception ends here: it is logged and turned into a null result, so callers
        // need no handler.
        LogScriptingException(exception, 0, nullptr);
        return nullptr;
    }
    failed = false;
    return result;
}

const ro2ded::Image* Corlib()
{
    return ro2ded::GetCorlib();
}
} // namespace

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ScriptingClassesByTypeIndex(kMemScriptManager),
      m_NativeTypesByName(kMemScriptManager), m_PseudoNativeTypes(kMemScriptManager), m_Scripts(kMemScriptManager)
{
}

void ScriptingManager::AddScript(InstanceID id)
{
    // Keeps m_Scripts sorted and free of duplicates, which the binary search relies on. Adding 5
    // to {3, 7} finds 7 and inserts before it, giving {3, 5, 7}; adding 5 again finds 5 and
    // changes nothing.
    InstanceID* at = std::lower_bound(m_Scripts.begin(), m_Scripts.end(), id);
    if (at == m_Scripts.end() || *at != id)
        m_Scripts.insert(at, id);
}

namespace
{
// One hook for all managers, called by the destructor for each cached entry. It has to be set
// before a manager is destroyed to have an effect.
void (*gReleaseScriptCache)(MonoScriptCache* cache) = nullptr;
} // namespace

void ScriptingManager::SetScriptCacheRelease(void (*release)(MonoScriptCache* cache))
{
    gReleaseScriptCache = release;
}

ScriptingManager::~ScriptingManager()
{
    // Destroying a manager that is not the installed one must leave the installed pointer alone.
    if (gScriptingManager == this)
        gScriptingManager = nullptr;
    // The map's references go with it, taken out first: a release does not
    // look into a map being emptied.
    ScriptCacheMap caches;
    caches.swap(m_ScriptCaches);
    if (gReleaseScriptCache != nullptr)
        for (const auto& entry : caches)
            gReleaseScriptCache(entry.second);
}

namespace
{
// An answer of the type tables: the value, once its state says resolved.
// Concurrent first asks compute the same value; either store stands.
template <typename T> bool LoadResolved(T& value, uint8_t& state, T& out)
{
    // State 2 means resolved. The state is needed because null is a valid answer, so the value
    // alone cannot show whether the question was asked. The acquire load pairs with the release
    // store in StoreResolved, which is why the value can be read relaxed.
    if (std::atomic_ref<uint8_t>(state).load(std::memory_order_acquire) != 2)
        return false;
    out = std::atomic_ref<T>(value).load(std::memory_order_relaxed);
    return true;
}

template <typename T> void StoreResolved(T& value, uint8_t& state, T answer)
{
    // The value goes first: if the state were published before it, another thread could see 2 and
    // still read the old value.
    std::atomic_ref<T>(value).store(answer, std::memory_order_relaxed);
    std::atomic_ref<uint8_t>(state).store(2, std::memory_order_release);
}

// Whether the entry's type has a class to ask for: the state is written by
// other threads' first asks, so it is read atomically too.
bool IsEngineType(uint8_t& state, uint8_t notEngineType)
{
    // Relaxed is enough because this test does not guard the value; LoadResolved does its own
    // acquire before reading it.
    return std::atomic_ref<uint8_t>(state).load(std::memory_order_relaxed) != notEngineType;
}

bool NameLess(const char* a, const char* b)
{
    return std::strcmp(a, b) < 0;
}
} // namespace

// Gives the class that belongs to exactly this type, without falling back to a base type. Types
// outside the table or marked kNotEngineType are still answered, but looked up anew each time,
// since storing a result would overwrite the marker.
ScriptingClassPtr ScriptingManager::OwnClassOf(const TypeRecord* type) const
{
    const bool cached = type->runtimeTypeIndex < m_ScriptingClassesByTypeIndex.size() &&
                        IsEngineType(m_ScriptingClassesByTypeIndex[type->runtimeTypeIndex].ownState, kNotEngineType);
    ScriptingClassPtr klass = nullptr;
    if (cached)
    {
        NativeTypeClass& entry = m_ScriptingClassesByTypeIndex[type->runtimeTypeIndex];
        if (LoadResolved(entry.own, entry.ownState, klass))
            return klass;
    }
    klass = ClassForNativeTypeName(type->className);
    if (klass != nullptr)
    {
        ScriptingClassPtr engineObject = FindScriptingClass("DazazEngine.dll", "DazazEngine", "Object");
        // A shared name is not enough: a managed class that does not derive from
        // DazazEngine.Object is not taken as the type's class.
        if (engineObject == nullptr || !ro2ded::IsSubclassOf(klass, engineObject))
            klass = nullptr;
    }
    if (cached)
    {
        NativeTypeClass& entry = m_ScriptingClassesByTypeIndex[type->runtimeTypeIndex];
        // Null is stored as well, which spares repeating the search through all namespaces. The
        // answer stands until the next RebuildNativeTypeTables, so a question asked before the
        // engine assembly is loaded would leave a lasting null.
        StoreResolved(entry.own, entry.ownState, klass);
    }
    return klass;
}

ScriptingClassPtr ScriptingManager::GetScriptingClassForNativeType(const TypeRecord* type) const
{
    if (type == nullptr || type->runtimeTypeIndex >= m_ScriptingClassesByTypeIndex.size())
        return nullptr;
    NativeTypeClass& entry = m_ScriptingClassesByTypeIndex[type->runtimeTypeIndex];
    if (!IsEngineType(entry.classState, kNotEngineType))
        return nullptr;
    ScriptingClassPtr klass = nullptr;
    // This answer is kept apart from the own class, since it may be inherited. The reverse lookup
    // needs the exact one; otherwise a base's class would seem to belong to its derived types too.
    if (LoadResolved(entry.klass, entry.classState, klass))
        return klass;
    // The type's own class, else the nearest base type's below the root.
    const TypeRecord* root = Object::GetClassTypeRecord();
    klass = OwnClassOf(type);
    // For C derived from B derived from A, where only A has a class, C gets A's class. The root is
    // not asked, so a chain without any class gives null. OwnClassOf stores each step, which
    // sibling types then reuse.
    for (const TypeRecord* base = type->base; klass == nullptr && base != nullptr && base != root; base = base->base)
        klass = OwnClassOf(base);
    StoreResolved(entry.klass, entry.classState, klass);
    return klass;
}

const TypeRecord* ScriptingManager::OwnNativeTypeOf(ScriptingClassPtr klass) const
{
    // A class is a type's own when the type's name finds it.
    auto found =
        std::lower_bound(m_NativeTypesByName.begin(), m_NativeTypesByName.end(), klass->name,
                         [](const NativeTypeName& entry, const char* name) { return NameLess(entry.name, name); });
    // lower_bound returns the first name not less than the one sought, which may be a different
    // one: in {Camera, Light}, "Joint" lands on Light.
    if (found == m_NativeTypesByName.end() || std::strcmp(found->name, klass->name) != 0)
        return nullptr;
    // Confirms the pairing from the native side: a script class that merely shares an engine
    // type's name is a different class and gives null.
    return OwnClassOf(found->type) == klass ? found->type : nullptr;
}

// Matches the class itself and does not climb to its parents, so a script class deriving from an
// engine class gives null unless it is paired itself.
const TypeRecord* ScriptingManager::GetNativeTypeForScriptingClass(ScriptingClassPtr klass) const
{
    if (klass == nullptr || klass->name == nullptr)
        return nullptr;
    if (const TypeRecord* type = OwnNativeTypeOf(klass))
        return type;
    for (const PseudoNativeType& pseudo : m_PseudoNativeTypes)
    {
        // Compared by name first: only a class of that name is looked up.
        if (std::strcmp(pseudo.name, klass->name) != 0 || klass->namespaze == nullptr ||
            std::strcmp(pseudo.namespaze, klass->namespaze) != 0)
            continue;
        // Matching names could still belong to a class in another assembly, so the named class is
        // looked up and compared by identity.
        ScriptingClassPtr named = pseudo.corlib ? ro2ded::ClassFromName(Corlib(), pseudo.namespaze, pseudo.name)
                                                : FindScriptingClass("DazazEngine.dll", pseudo.namespaze, pseudo.name);
        if (named == klass)
            return pseudo.type;
    }
    return nullptr;
}

void ScriptingManager::RebuildNativeTypeTables()
{
    // Clearing first also discards the cached answers. Without a registry the tables stay empty
    // and the lookups give null.
    m_ScriptingClassesByTypeIndex.clear();
    m_NativeTypesByName.clear();
    m_PseudoNativeTypes.clear();
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    const TypeRecord* root = Object::GetClassTypeRecord();
    // The engine types derived from the root get an entry to be asked; the
    // rest stay without class.
    NativeTypeClass none;
    none.ownState = kNotEngineType;
    none.classState = kNotEngineType;
    // The table is indexed by runtimeTypeIndex and sized for all runtime types, with each entry
    // marked as having no class until the loop below opens it.
    m_ScriptingClassesByTypeIndex.resize_initialized(static_cast<size_t>(GetRuntimeTypeTable().count), none);
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    registry->FindAllDerivedClasses(root, types, false);
    for (const TypeRecord* type : types)
    {
        if (type == root)
            continue;
        // Replaces the marker with a fresh, unresolved entry; the class itself is looked up only
        // when first asked for.
        if (type->runtimeTypeIndex < m_ScriptingClassesByTypeIndex.size())
            m_ScriptingClassesByTypeIndex[type->runtimeTypeIndex] = NativeTypeClass{};
        if (type->className != nullptr)
            m_NativeTypesByName.push_back(NativeTypeName{type->className, type});
    }
    // Of types sharing a name, the first in registry order is the one paired.
    std::stable_sort(m_NativeTypesByName.begin(), m_NativeTypesByName.end(),
                     [](const NativeTypeName& a, const NativeTypeName& b) { return NameLess(a.name, b.name); });

    // Pairs whose managed and native names may differ, such as System.Single and "float". The null
    // type is filled in below, and a pair whose native name is not registered is left out, so
    // stored pairs have a type.
    const struct
    {
        PseudoNativeType pair;
        const char* nativeName;
    } pseudo[] = {
        {{"DazazEngine", "Collision", false, nullptr}, "Collision"},
        {{"DazazEngine", "Collision2D", false, nullptr}, "Collision2D"},
        {{"System", "Boolean", true, nullptr}, "bool"},
        {{"System", "Int32", true, nullptr}, "int"},
        {{"System", "Single", true, nullptr}, "float"},
    };
    for (const auto& entry : pseudo)
    {
        if (const TypeRecord* type = registry->FindTypeByName(entry.nativeName))
        {
            m_PseudoNativeTypes.push_back(entry.pair);
            m_PseudoNativeTypes.back().type = type;
        }
    }
}

ScriptingManager* GetScriptingManager()
{
    return gScriptingManager;
}

void SetScriptingManager(ScriptingManager* manager)
{
    // The previous manager is not deleted, and null uninstalls it.
    gScriptingManager = manager;
}

CommonScriptingClasses& GetCommonScriptingClasses()
{
    // Lets callers use the reference without a null check. It belongs to whichever manager is
    // installed at the time, so it should not be kept across a change of manager.
    static CommonScriptingClasses empty;
    return gScriptingManager != nullptr ? gScriptingManager->GetCommonClasses() : empty;
}

ScriptingClassPtr GetScriptingClassForNativeType(const TypeRecord* type)
{
    return gScriptingManager != nullptr ? gScriptingManager->GetScriptingClassForNativeType(type) : nullptr;
}

const TypeRecord* GetNativeTypeForScriptingClass(ScriptingClassPtr klass)
{
    return gScriptingManager != nullptr ? gScriptingManager->GetNativeTypeForScriptingClass(klass) : nullptr;
}

int GetAssemblyIndex(const ScriptingManager& manager, ScriptingImagePtr image)
{
    for (int i = 0; i < manager.GetAssemblyCount(); ++i)
    {
        // The null test keeps a null image from matching an assembly slot that has no image; it
        // gives -1 instead.
        if (image != nullptr && manager.GetAssemblyImage(i) == image)
            return i;
    }
    return -1;
}

ScriptingImagePtr GetAssemblyImage(const ScriptingManager& manager, int index)
{
    return manager.GetAssemblyImage(index);
}

void RegisterScriptingCacheCallbacks(ScriptingCacheCallback builder, ScriptingCacheCallback cleanup)
{
    // Registering the same function again does nothing, so a builder runs once per
    // RunScriptingCacheBuilders. Either argument may be null to register only the other.
    if (builder != nullptr && !Contains(gScriptingCacheBuilders, builder))
        gScriptingCacheBuilders.Register(builder);
    if (cleanup != nullptr && !Contains(gScriptingCacheCleanups, cleanup))
        gScriptingCacheCleanups.Register(cleanup);
}

void RunScriptingCacheBuilders()
{
    gScriptingCacheBuilders.Invoke();
}

namespace
{
// Whether a generic definition is the corlib class of that name. Class
// records live as long as the process, so one found to be it stays it: the
// look-up by name (an image walk and a hash under the definition lock) runs
// only until the first match, not once per list a binding is handed.
bool IsCorlibGenericDefinition(ScriptingClassPtr definition, std::atomic<ScriptingClassPtr>& known, const char* name)
{
    // Only the pointer value is compared, so relaxed order is enough, and threads racing on the
    // first match store the same pointer. The callers rule out a null definition, which would
    // otherwise equal the initial null.
    if (definition == known.load(std::memory_order_relaxed))
        return true;
    if (definition != ro2ded::ClassFromName(Corlib(), "System.Collections.Generic", name))
        return false;
    known.store(definition, std::memory_order_relaxed);
    return true;
}
// One slot per definition covers all its instances: List<int> and List<string> share the same
// genericDefinition.
std::atomic<ScriptingClassPtr> gListDefinition{nullptr};
std::atomic<ScriptingClassPtr> gDictionaryDefinition{nullptr};
} // namespace

bool IsGenericListClass(ScriptingClassPtr klass)
{
    // Parents are not examined, so a non-generic class deriving from List<int> does not count as a
    // list.
    return klass != nullptr && klass->genericDefinition != nullptr &&
           IsCorlibGenericDefinition(klass->genericDefinition, gListDefinition, "List`1");
}

bool IsGenericDictionaryClass(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->genericDefinition != nullptr &&
           IsCorlibGenericDefinition(klass->genericDefinition, gDictionaryDefinition, "Dictionary`2");
}

ScriptingFieldPtr GetGenericListItemsField(ScriptingClassPtr klass)
{
    if (!IsGenericListClass(klass) || klass->fields.size() < 2)
        return nullptr;
    // Taken by position, not by name, so it depends on the field order of the core library's
    // List`1. The size check above keeps the index in range.
    return klass->fields[1];
}

core::string UnsupportedEnumTypeMessage(ScriptingFieldPtr field)
{
    RuntimeClass* enumType = field->type != nullptr ? field->type() : nullptr;
    // Gives, for example: Unsupported enum type 'Mode' used for field 'current' in class 'Player'.
    // A field without a type leaves the first quotes empty.
    std::string text = std::string("Unsupported enum type '") + (enumType != nullptr ? enumType->name : "") +
                       "' used for field '" + field->name + "' in class '" + field->parent->name + "'";
    return core::string(text.c_str(), text.size(), kMemString);
}

ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    bool failed;
    Ro2DedObject* type = InvokeAttributeHelper(
        GetCoreScriptingClasses().attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, klass, failed);
    // The failed flag is not consulted: a failed call passes on the same null as a helper that
    // returned null.
    return ro2ded::ClassFromTypeObject(type);
}

ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass)
{
    bool failed;
    Ro2DedObject* types =
        InvokeAttributeHelper(GetCoreScriptingClasses().attributeHelperEngine_GetRequiredComponents, klass, failed);
    // The cast does not check the type, so the helper has to return an array. Null stands for a
    // failed call as well as for a null result.
    return static_cast<ScriptingArrayPtr>(types);
}

int GetDefaultExecutionOrderFor(ScriptingClassPtr klass)
{
    bool failed;
    Ro2DedObject* order = InvokeAttributeHelper(
        GetCoreScriptingClasses().attributeHelperEngine_GetDefaultExecutionOrderFor, klass, failed);
    // The helper returns a boxed integer, so null must be ruled out before unboxing. A failed call
    // gives 0, which callers cannot tell from a real order of 0.
    return failed || order == nullptr ? 0 : ro2ded::Unbox<int32_t>(order);
}
