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
ScriptingManager* gScriptingManager = nullptr;
CallbackArray gScriptingCacheBuilders;
CallbackArray gScriptingCacheCleanups;

bool Contains(const CallbackArray& array, ScriptingCacheCallback function)
{
    for (UInt32 i = 0; i < array.GetCount(); ++i)
    {
        if (array.GetEntry(i).function == reinterpret_cast<void (*)()>(function))
            return true;
    }
    return false;
}

Ro2DedObject* InvokeAttributeHelper(const ScriptingMethodPtr& method, ScriptingClassPtr klass, bool& failed)
{
    failed = true;
    if (method.IsNull() || klass == nullptr)
        return nullptr;
    Ro2DedObject* args[] = {ro2ded::GetTypeObject(klass)};
    Ro2DedObject* exception = nullptr;
    Ro2DedObject* result = ro2ded::RuntimeInvoke(method.method, nullptr, args, &exception);
    if (exception != nullptr)
    {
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
      m_ClassToNativeType(kMemScriptManager), m_Scripts(kMemScriptManager)
{
}

void ScriptingManager::AddScript(InstanceID id)
{
    InstanceID* at = std::lower_bound(m_Scripts.begin(), m_Scripts.end(), id);
    if (at == m_Scripts.end() || *at != id)
        m_Scripts.insert(at, id);
}

namespace
{
void (*gReleaseScriptCache)(MonoScriptCache* cache) = nullptr;
} // namespace

void ScriptingManager::SetScriptCacheRelease(void (*release)(MonoScriptCache* cache))
{
    gReleaseScriptCache = release;
}

ScriptingManager::~ScriptingManager()
{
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

ScriptingClassPtr ScriptingManager::GetScriptingClassForNativeType(const TypeRecord* type) const
{
    if (type == nullptr || type->runtimeTypeIndex >= m_ScriptingClassesByTypeIndex.size())
        return nullptr;
    return m_ScriptingClassesByTypeIndex[type->runtimeTypeIndex];
}

const TypeRecord* ScriptingManager::GetNativeTypeForScriptingClass(ScriptingClassPtr klass) const
{
    auto found =
        std::lower_bound(m_ClassToNativeType.begin(), m_ClassToNativeType.end(), klass,
                         [](const ClassToNativeType& pair, ScriptingClassPtr key) { return pair.klass < key; });
    return found != m_ClassToNativeType.end() && found->klass == klass ? found->type : nullptr;
}

void ScriptingManager::RebuildNativeTypeTables()
{
    m_ScriptingClassesByTypeIndex.clear();
    m_ClassToNativeType.clear();
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    const TypeRecord* root = Object::GetClassTypeRecord();
    ScriptingClassPtr engineObject = FindScriptingClass("DazazEngine.dll", "DazazEngine", "Object");
    auto ownClass = [&](const TypeRecord* type) -> ScriptingClassPtr
    {
        ScriptingClassPtr klass = ClassForNativeTypeName(type->className);
        return klass != nullptr && engineObject != nullptr && ro2ded::IsSubclassOf(klass, engineObject) ? klass
                                                                                                        : nullptr;
    };

    m_ScriptingClassesByTypeIndex.resize_initialized(static_cast<size_t>(GetRuntimeTypeTable().count), nullptr);
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    registry->FindAllDerivedClasses(root, types, false);
    for (const TypeRecord* type : types)
    {
        if (type == root)
            continue;
        ScriptingClassPtr klass = ownClass(type);
        bool own = klass != nullptr;
        for (const TypeRecord* base = type->base; klass == nullptr && base != nullptr && base != root;
             base = base->base)
            klass = ownClass(base);
        if (type->runtimeTypeIndex < m_ScriptingClassesByTypeIndex.size())
            m_ScriptingClassesByTypeIndex[type->runtimeTypeIndex] = klass;
        if (own)
            m_ClassToNativeType.push_back(ClassToNativeType{klass, type});
    }

    const struct
    {
        ScriptingClassPtr klass;
        const char* nativeName;
    } pseudo[] = {
        {FindScriptingClass("DazazEngine.dll", "DazazEngine", "Collision"), "Collision"},
        {FindScriptingClass("DazazEngine.dll", "DazazEngine", "Collision2D"), "Collision2D"},
        {ro2ded::ClassFromName(Corlib(), "System", "Boolean"), "bool"},
        {ro2ded::ClassFromName(Corlib(), "System", "Int32"), "int"},
        {ro2ded::ClassFromName(Corlib(), "System", "Single"), "float"},
    };
    for (const auto& entry : pseudo)
    {
        const TypeRecord* type = registry->FindTypeByName(entry.nativeName);
        if (entry.klass != nullptr && type != nullptr)
            m_ClassToNativeType.push_back(ClassToNativeType{entry.klass, type});
    }
    std::stable_sort(m_ClassToNativeType.begin(), m_ClassToNativeType.end(),
                     [](const ClassToNativeType& a, const ClassToNativeType& b) { return a.klass < b.klass; });
    auto last = std::unique(m_ClassToNativeType.begin(), m_ClassToNativeType.end(),
                            [](const ClassToNativeType& a, const ClassToNativeType& b) { return a.klass == b.klass; });
    m_ClassToNativeType.resize_uninitialized(static_cast<size_t>(last - m_ClassToNativeType.begin()));
}

ScriptingManager* GetScriptingManager()
{
    return gScriptingManager;
}

void SetScriptingManager(ScriptingManager* manager)
{
    gScriptingManager = manager;
}

CommonScriptingClasses& GetCommonScriptingClasses()
{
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
    if (definition == known.load(std::memory_order_relaxed))
        return true;
    if (definition != ro2ded::ClassFromName(Corlib(), "System.Collections.Generic", name))
        return false;
    known.store(definition, std::memory_order_relaxed);
    return true;
}
std::atomic<ScriptingClassPtr> gListDefinition{nullptr};
std::atomic<ScriptingClassPtr> gDictionaryDefinition{nullptr};
} // namespace

bool IsGenericListClass(ScriptingClassPtr klass)
{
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
    return klass->fields[1];
}

core::string UnsupportedEnumTypeMessage(ScriptingFieldPtr field)
{
    RuntimeClass* enumType = field->type != nullptr ? field->type() : nullptr;
    std::string text = std::string("Unsupported enum type '") + (enumType != nullptr ? enumType->name : "") +
                       "' used for field '" + field->name + "' in class '" + field->parent->name + "'";
    return core::string(text.c_str(), text.size(), kMemString);
}

ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    bool failed;
    Ro2DedObject* type = InvokeAttributeHelper(
        GetCoreScriptingClasses().attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, klass, failed);
    return ro2ded::ClassFromTypeObject(type);
}

ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass)
{
    bool failed;
    Ro2DedObject* types =
        InvokeAttributeHelper(GetCoreScriptingClasses().attributeHelperEngine_GetRequiredComponents, klass, failed);
    return static_cast<ScriptingArrayPtr>(types);
}

int GetDefaultExecutionOrderFor(ScriptingClassPtr klass)
{
    bool failed;
    Ro2DedObject* order = InvokeAttributeHelper(
        GetCoreScriptingClasses().attributeHelperEngine_GetDefaultExecutionOrderFor, klass, failed);
    return failed || order == nullptr ? 0 : ro2ded::Unbox<int32_t>(order);
}
