/*
 * Builds, shares and frees the record kept for each script class: what kind of script it is, its
 * execution order, and which of its methods answer the engine's fixed calls and messages. Build
 * gathers the instance methods by name, then fills a table with slots first and messages after
 * them. GetOrCreate finds or builds a cache, but only Retain enters a new one in the scripting
 * manager's map, so a caller must follow it with Retain and later Release. The script asset
 * functions keep that pairing for MonoScript objects and look scripts up by name or class.
 */
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace MonoScriptCacheDetail
{
// One fixed entry of the method table. With a check, that function alone decides whether the
// method is kept; without one, Build demands a method with no parameters and applies its coroutine
// rules.
struct SlotEntry
{
    const char* name;
    ScriptMethodCheck check;
};

InstanceID ContextID(Object* context)
{
    return context != nullptr ? context->GetInstanceID() : kInstanceIDNone;
}

void LogScriptError(const core::string& text, Object* context)
{
    LogMessage(text.c_str(), 0, "", 0, kLogModeError | kLogModeScriptCompileError, ContextID(context));
}

const char* ClassNameOf(ScriptingClassPtr klass)
{
    // The empty string for a null class lets callers append or print the result without a test of
    // their own.
    return klass != nullptr ? GetScriptingClassName(klass) : "";
}

ScriptingClassPtr ReturnClassOf(ScriptingMethodPtr method)
{
    // The return type is read through a function pointer that may be null; the result is then null
    // and cannot match the enumerator class in Build.
    return method.method->returnType != nullptr ? method.method->returnType() : nullptr;
}

// Like the other slot checks, it hands back the method when its parameters fit and a null method
// otherwise. Build stores either result, so a refused method leaves its slot empty.
ScriptingMethodPtr CheckRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    ScriptingClassPtr renderTexture = GetCoreScriptingClasses().renderTexture;
    return MonoScriptCache::CheckMethodParameters(method, klass, renderTexture, renderTexture, context)
               ? method
               : ScriptingMethodPtr();
}

ScriptingMethodPtr CheckSerializeNetworkView(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // Both a short form with the stream alone and a long form with the message info are accepted.
    // Any other count falls through to the two-parameter check, so a method with no parameters is
    // reported as needing exactly 2.
    if (GetScriptingMethodParamCount(method) == 1)
    {
        ScriptingClassPtr expected[] = {core.bitStream};
        return MonoScriptCache::CheckMethodParameters(method, klass, expected, 1, context) ? method
                                                                                           : ScriptingMethodPtr();
    }
    return MonoScriptCache::CheckMethodParameters(method, klass, core.bitStream, core.networkMessageInfo, context)
               ? method
               : ScriptingMethodPtr();
}

ScriptingMethodPtr CheckNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    ScriptingClassPtr expected[] = {GetCoreScriptingClasses().networkMessageInfo};
    return MonoScriptCache::CheckMethodParameters(method, klass, expected, 1, context) ? method : ScriptingMethodPtr();
}

ScriptingMethodPtr CheckAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    return MonoScriptCache::CheckMethodParameters(method, klass, common.floatArray, common.int32, context)
               ? method
               : ScriptingMethodPtr();
}

// Slot 29 never holds a name.
SlotEntry gSlots[kScriptMethodSlotCount + 1] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"__internalAwake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", &CheckRenderImage},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnSerializeNetworkView", &CheckSerializeNetworkView},
    {"OnNetworkInstantiate", &CheckNetworkInstantiate},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &CheckAudioFilterRead},
    {"OnDidApplyAnimationProperties", nullptr},
};

// Null until a hook is set. Build calls it while it runs, so classes built before that are not
// reported to a hook set later.
RemoteCallRegistrationHook gRemoteCallHook = nullptr;

// The name is a borrowed pointer into the method's own record, not a copy, so an entry is valid
// only as long as that record.
struct NamedMethod
{
    const char* name;
    ScriptingMethodPtr method;
};

// Methods by name in one sorted array, made once per script class: entries
// are added in order, and of equal names the one added last stays (a later
// add replaces an earlier one, as in a map), without a node per method.
class MethodsByName
{
public:
    MethodsByName() : m_Entries(kMemTempAlloc) {}
    void Add(const char* name, ScriptingMethodPtr method) { m_Entries.push_back(NamedMethod{name, method}); }
    // Has to run after the last Add and before the first Find, because Find does a binary search
    // and needs sorted, unique names.
    void Finish()
    {
        const auto less = [](const NamedMethod& a, const NamedMethod& b) { return strcmp(a.name, b.name) < 0; };
        // The sort has to be stable: equal names must keep the order in which they were added, or
        // the last one added could no longer be told from the others.
        std::stable_sort(m_Entries.begin(), m_Entries.end(), less);
        size_t kept = 0;
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            // An entry is dropped when the next one has the same name, so the last of a run stays.
            // With Awake, Start(base), Start(derived), Update, index 1 is skipped and three
            // entries are kept, with Start(derived) among them.
            if (i + 1 < m_Entries.size() && strcmp(m_Entries[i].name, m_Entries[i + 1].name) == 0)
                continue;
            m_Entries[kept++] = m_Entries[i];
        }
        m_Entries.resize_uninitialized(kept);
    }
    // Null when no method has the name.
    const ScriptingMethodPtr* Find(const char* name) const
    {
        // The search gives the first entry whose name is not less than the key, which may be a
        // different name or the end; hence both tests before the method is returned. The pointer
        // refers into the array and holds until the array changes.
        const NamedMethod* found =
            std::lower_bound(m_Entries.begin(), m_Entries.end(), name,
                             [](const NamedMethod& entry, const char* key) { return strcmp(entry.name, key) < 0; });
        return found != m_Entries.end() && strcmp(found->name, name) == 0 ? &found->method : nullptr;
    }
    const NamedMethod* begin() const { return m_Entries.begin(); }
    const NamedMethod* end() const { return m_Entries.end(); }

private:
    dynamic_array<NamedMethod> m_Entries;
};

// The instance methods of the class and its bases up to DazazEngine.Object:
// a derived class's method hides a base's of the same name; within one
// class the first declared wins.
void CollectMethods(ScriptingClassPtr klass, MethodsByName& byName)
{
    // If this class is null, the walk is not cut short and runs up to the root of the hierarchy.
    ScriptingClassPtr stop = GetCoreScriptingClasses().object;
    dynamic_array<ScriptingClassPtr> chain(kMemTempAlloc);
    for (ScriptingClassPtr c = klass; c != nullptr; c = GetScriptingClassParent(c))
    {
        // The class is added before the stop test, so the stop class's own methods are collected
        // too.
        chain.push_back(c);
        if (c == stop)
            break;
    }
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    // Both loops run backwards because the last entry added wins. The chain was filled from
    // derived to base, so bases go in first and derived methods replace them; within a class the
    // first declared goes in last.
    for (size_t i = chain.size(); i-- > 0;)
    {
        methods.clear();
        GetScriptingClassMethods(chain[i], methods);
        for (size_t m = methods.size(); m-- > 0;)
        {
            // Static methods are left out before names are compared, so a static method in a
            // derived class does not hide a base's instance method of the same name.
            if (methods[m].method->IsStatic())
                continue;
            byName.Add(methods[m].method->name, methods[m]);
        }
    }
    byName.Finish();
}

// A type of the engine's object tree (not one of the plain value types
// messages may carry).
bool IsEngineObjectType(const TypeRecord* type)
{
    // Both records need a real type index before the derivation is asked for; a type without one
    // is treated as a plain value type.
    const TypeRecord* root = Object::GetClassTypeRecord();
    return type->runtimeTypeIndex != kUndefinedRuntimeTypeIndex && root != nullptr &&
           root->runtimeTypeIndex != kUndefinedRuntimeTypeIndex && type->IsDerivedFrom(root);
}

// Decides whether a script method's single parameter can receive what the message sends. The tests
// go from the loosest match to the strictest: the named script class, the managed root object, a
// message typed as any managed object, and last the native type behind the parameter's class.
bool MessageParameterFits(const MessageIdentifier& message, ScriptingClassPtr parameter)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    if (message.scriptParameterName != nullptr &&
        FindScriptingClass("DazazEngine.dll", "DazazEngine", message.scriptParameterName) == parameter)
        return true;
    if (parameter == common.systemObject)
        return true;
    const TypeRecord* type = message.parameterType;
    if (type == nullptr)
        return false;
    if (strcmp(type->className, "MonoObject") == 0)
        return true;
    // A plain value has to match its native type exactly, since there is no base to convert to.
    if (!IsEngineObjectType(type))
        return GetNativeTypeForScriptingClass(parameter) == type;
    // For engine objects the sent type must derive from the declared one. A method may therefore
    // ask for a base of what is sent, but not for a more derived type, which the sent object might
    // not be.
    const TypeRecord* native = GetNativeTypeForScriptingClass(parameter);
    return native != nullptr && type->IsDerivedFrom(native);
}

// Writes the method into its table entry only when it passes. On each refusal it logs an error and
// returns, which leaves the entry null and the message unhandled by this class.
void CheckMessageMethod(MonoScriptCache& cache, const MessageIdentifier& message, ScriptingMethodPtr method, int slot,
                        Object* context)
{
    const char* name = message.messageName;
    // This is a warning only: the method goes on through the checks below and is still bound.
    if (strcmp(name, "OnLevelWasLoaded") == 0)
    {
        char text[1024];
        snprintf(text, sizeof(text), "%s was found on %s\n%s", name, ClassNameOf(cache.klass),
                 "This message has been deprecated and will be removed in a later version of Dazaz.\nAdd a "
                 "delegate to SceneManager.sceneLoaded instead to get notifications after scene loading has "
                 "completed");
        LogMessage(text, 0, "", 0, kLogModeScriptingWarning | kLogModeScriptCompileWarning, ContextID(context));
    }
    const int parameters = GetScriptingMethodParamCount(method);
    core::string head("Script error: ", kMemTempAlloc);
    head += name;
    head += "\n";
    if (parameters >= 2)
    {
        LogScriptError(head + "The message must have 0 or 1 parameters.\nThe message will be ignored.", context);
        return;
    }
    if (parameters == 1)
    {
        // A message with neither a native type nor a script class name carries no data, so a
        // method that wants a parameter has nothing to receive.
        if (message.parameterType == nullptr && message.scriptParameterName == nullptr)
        {
            LogScriptError(head + "The message may not have any parameters.\nThe message will be ignored.", context);
            return;
        }
        ScriptingClassPtr parameter = ClassFromScriptingType(GetScriptingMethodParamType(method, 0));
        if (!MessageParameterFits(message, parameter))
        {
            core::string text = head + "This message parameter has to be of type: ";
            text +=
                message.parameterType != nullptr
                    ? message.parameterType->className
                    : (message.scriptParameterName != nullptr ? message.scriptParameterName : ClassNameOf(parameter));
            text += "\nThe message will be ignored.";
            LogScriptError(text, context);
            return;
        }
    }
    cache.methods[slot].method = method;
}

ScriptingManager::ScriptCacheMap* GetCacheMap()
{
    // Without a scripting manager there is no map, and caches are then neither found nor shared.
    // Callers have to test for null.
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? &manager->GetScriptCaches() : nullptr;
}
} // namespace MonoScriptCacheDetail

void SetRemoteCallRegistrationHook(RemoteCallRegistrationHook hook)
{
    MonoScriptCacheDetail::gRemoteCallHook = hook;
}

bool RegisterScriptMethod(int slot, const char* name, ScriptMethodCheck check)
{
    // Slots below the first state machine slot are fixed and cannot be replaced, and the spare
    // element at the end of the array is refused as well. The name pointer is stored as it is, so
    // the string must stay alive. Caches built before the call do not pick up the new slot.
    if (slot < kFirstStateMachineSlot || slot >= kScriptMethodSlotCount)
        return false;
    MonoScriptCacheDetail::gSlots[slot] = {name, check};
    return true;
}

MonoScriptCache::MonoScriptCache() : methods(kMemDynamicArray) {}

// Gives an empty string for types that have no error text, so callers can take an empty result as
// no error.
core::string MonoScriptCache::GetScriptTypeErrorMessage(int scriptType, const char* className)
{
    const char* format = nullptr;
    switch (scriptType)
    {
    case kScriptTypeNotInitialized:
        format = "The class named '%s' is not yet initialized!";
        break;
    case kScriptTypeClassNotDerived:
        format = "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!";
        break;
    case kScriptTypeClassMissing:
        format = "The class named '%s' does not exist!";
        break;
    case kScriptTypeClassIsAbstract:
        format = "The class named '%s' is abstract. The script class can't be abstract!";
        break;
    case kScriptTypeClassIsInterface:
        format = "The class named '%s' is an interface. The script can't be an interface!";
        break;
    case kScriptTypeClassIsGeneric:
        format = "The class named '%s' is generic. Generic MonoBehaviours are not supported!";
        break;
    case kScriptTypeScriptMissing:
        return core::string("The referenced script on this Behaviour is missing!");
    default:
        return core::string();
    }
    char text[1024];
    // A null or empty class name is printed as Unknown. Text beyond 1023 characters is cut off by
    // snprintf.
    snprintf(text, sizeof(text), format, className != nullptr && className[0] != '\0' ? className : "Unknown");
    return core::string(text);
}

// The count is checked first, because the loop below reads parameter i for each expected class and
// relies on the method having that many. Each failure logs one error against the context object
// and returns false.
bool MonoScriptCache::CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                            const ScriptingClassPtr* expected, int count, Object* context)
{
    using namespace MonoScriptCacheDetail;
    const int parameters = GetScriptingMethodParamCount(method);
    const char* className = ClassNameOf(klass);
    const char* methodName = GetScriptingMethodName(method);
    char text[2048];
    if (parameters != count)
    {
        char line[1024];
        // The names go into a smaller buffer first, so very long ones are cut there and the
        // explanation after them still fits into the larger one.
        snprintf(line, sizeof(line), "Script error (%s): %s.\n", className, methodName);
        snprintf(text, sizeof(text), "%sThe function must have exactly %i parameters.\n%s", line, count,
                 "The function will be ignored.");
        LogScriptError(core::string(text), context);
        return false;
    }
    const ScriptingClassPtr systemObject = GetCommonScriptingClasses().systemObject;
    for (int i = 0; i < count; ++i)
    {
        ScriptingClassPtr parameter = ClassFromScriptingType(GetScriptingMethodParamType(method, i));
        // The test runs from the expected class to the declared one: a method may take a base of
        // what it will be given, but not a narrower type. If an expected class was not found and
        // is null, only a parameter of the managed root object type passes.
        if (parameter == systemObject ||
            (expected[i] != nullptr && parameter != nullptr && IsScriptingSubclassOf(expected[i], parameter)))
            continue;
        snprintf(text, sizeof(text), "Script error(%s): %s.\n", className, methodName);
        core::string message(text, kMemTempAlloc);
        message += "The function parameters have to be of type: ";
        // The message names the whole expected list, not just the parameter that failed. For two
        // classes it reads "A and B".
        for (int k = 0; k < count; ++k)
        {
            if (k != 0)
                message += " and ";
            message += ClassNameOf(expected[k]);
        }
        message += ".\nThe function will be ignored.";
        LogScriptError(message, context);
        return false;
    }
    return true;
}

bool MonoScriptCache::CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                            ScriptingClassPtr b, Object* context)
{
    // The fixed-count overloads only put their classes in parameter order and pass the matching
    // count on.
    ScriptingClassPtr expected[] = {a, b};
    return CheckMethodParameters(method, klass, expected, 2, context);
}

bool MonoScriptCache::CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                            ScriptingClassPtr b, ScriptingClassPtr c, Object* context)
{
    ScriptingClassPtr expected[] = {a, b, c};
    return CheckMethodParameters(method, klass, expected, 3, context);
}

bool MonoScriptCache::CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                            ScriptingClassPtr b, ScriptingClassPtr c, ScriptingClassPtr d,
                                            Object* context)
{
    ScriptingClassPtr expected[] = {a, b, c, d};
    return CheckMethodParameters(method, klass, expected, 4, context);
}

int GetDefaultExecutionOrderForClass(ScriptingClassPtr klass)
{
    // Order 0 also stands for an unknown one: a null class, or a runtime in which the helper
    // method that reads the attribute was not found.
    if (klass == nullptr || GetCoreScriptingClasses().attributeHelperEngine_GetDefaultExecutionOrderFor.IsNull())
        return 0;
    return GetDefaultExecutionOrderFor(klass);
}

// Makes a new cache that is not yet in the map; Retain puts it there. It does not return null: an
// unusable class still gets a cache, whose scriptType tells why it was refused.
MonoScriptCache* MonoScriptCache::Build(ScriptingClassPtr klass, bool isEditorScript, Object* context,
                                        int executionOrder)
{
    using namespace MonoScriptCacheDetail;
    (void)isEditorScript;
    MonoScriptCache* cache =
        RequireAllocation(NewWithLabel<MonoScriptCache>(kMemScriptManager), "a script class cache");
    cache->klass = klass;
    // The key is the class address with its bits inverted: on a 64-bit platform 0x10 becomes
    // 0xFFFFFFFFFFFFFFEF, and a null class gives all ones.
    cache->key = ~static_cast<UInt64>(reinterpret_cast<uintptr_t>(klass));
    cache->executionOrder = executionOrder;

    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (klass == nullptr)
    {
        cache->scriptType = kScriptTypeScriptMissing;
        return cache;
    }
    // These early returns leave the method table empty, so scriptType has to be looked at before
    // the table is indexed. They also skip the created callback at the end.
    if (klass->IsAbstract())
    {
        cache->scriptType = kScriptTypeClassIsAbstract;
        return cache;
    }
    if (klass->IsGenericDefinition() || klass->IsGenericInstance())
    {
        cache->scriptType = kScriptTypeClassIsGeneric;
        return cache;
    }
    if (core.monoBehaviour != nullptr && IsScriptingSubclassOf(klass, core.monoBehaviour))
        cache->scriptType = kScriptTypeMonoBehaviour;
    else if (core.scriptableObject != nullptr && IsScriptingSubclassOf(klass, core.scriptableObject))
        cache->scriptType = kScriptTypeScriptableObject;
    else
    {
        cache->scriptType = kScriptTypeClassNotDerived;
        return cache;
    }

    const int messageCount = static_cast<int>(GetMessageList().size());
    // The method of message i sits at kScriptMethodSlotCount + i, so message 3 is three places
    // after the first message entry. The size is taken from the message list as it is now. Each
    // entry starts out null, which means the class has no such method.
    cache->methods.resize_initialized(kScriptMethodSlotCount + messageCount, ScriptMethod());

    MethodsByName byName;
    CollectMethods(klass, byName);
    const char* className = ClassNameOf(klass);
    const ScriptingClassPtr enumerator = GetCommonScriptingClasses().iEnumerator;
    for (int slot = 0; slot < kScriptMethodSlotCount; ++slot)
    {
        const SlotEntry& entry = gSlots[slot];
        if (entry.name == nullptr)
            continue;
        const ScriptingMethodPtr* found = byName.Find(entry.name);
        if (found == nullptr)
            continue;
        ScriptingMethodPtr method = *found;
        if (entry.check != nullptr)
        {
            // A slot with a check skips the general parameter and coroutine rules below, since its
            // methods do take parameters.
            cache->methods[slot].method = entry.check(method, klass, context);
            continue;
        }
        if (GetScriptingMethodParamCount(method) != 0)
        {
            core::string text("Script error (", kMemTempAlloc);
            text += className;
            text += "): ";
            text += entry.name;
            text += "() can not take parameters.";
            LogScriptError(text, context);
            continue;
        }
        // Start and Main each stand in two slots. One that returns an enumerator is passed over
        // without an error in the plain slot and kept in the coroutine slot; one that does not is
        // kept in both. A filled coroutine slot therefore does not prove that the method is a
        // coroutine.
        if (enumerator != nullptr && ReturnClassOf(method) == enumerator)
        {
            if (slot == kStartSlot || slot == kMainSlot)
                continue;
            // For the other slots an enumerator is an error, and the method is dropped rather than
            // called as a plain function.
            if (slot != kCoroutineStartSlot && slot != kCoroutineMainSlot)
            {
                core::string text("Script error (", kMemTempAlloc);
                text += className;
                text += "): ";
                text += entry.name;
                text += "() can not be a coroutine.";
                LogScriptError(text, context);
                continue;
            }
        }
        cache->methods[slot].method = method;
    }

    for (int i = 0; i < messageCount; ++i)
    {
        const MessageIdentifier* message = GetMessageByIndex(i);
        // Messages not meant for scripts keep their null entry, so the positions of the others do
        // not shift.
        if (message == nullptr || (message->options & MessageIdentifier::kSendToScripts) == 0)
            continue;
        if (const ScriptingMethodPtr* found = byName.Find(message->messageName))
            CheckMessageMethod(*cache, *message, *found, kScriptMethodSlotCount + i, context);
        // The entry is tested after CheckMessageMethod has run, so a refused method sets no bit.
        // The bit number wraps at 32: message 33 sets bit 1, just as message 1 does, so a set bit
        // alone does not tell which message is handled.
        if ((message->options & MessageIdentifier::kUseMessageMask) != 0 &&
            !cache->methods[kScriptMethodSlotCount + i].IsNull())
            cache->messageMask |= 1u << (i % 32);
    }

    if (gRemoteCallHook != nullptr && core.rpc != nullptr)
    {
        // The names are already unique here, so of an overridden method only the most derived
        // version is looked at for the attribute.
        for (const NamedMethod& entry : byName)
        {
            if (ScriptingMethodHasAttribute(entry.method, core.rpc))
                gRemoteCallHook(entry.name, 0);
        }
    }

    // 0 means that the script asset sets no order. With 0 and an attribute of 50 the cache gets
    // 50; with 10 from the asset it stays 10 and the attribute is not read.
    if (executionOrder == 0)
        cache->executionOrder = GetDefaultExecutionOrderForClass(klass);
    // Invoked last, so that listeners get a cache whose methods, mask and order are already filled
    // in.
    GetGlobalCallbacks().scriptClassCacheCreated.Invoke(cache);
    return cache;
}

// Returns a cache without taking a reference for the caller. A newly built one is not in the map
// until it is retained, so two calls before the first Retain build two caches for one class.
MonoScriptCache* MonoScriptCache::GetOrCreate(ScriptingClassPtr klass, bool isEditorScript, Object* context,
                                              int executionOrder)
{
    if (ScriptingManager::ScriptCacheMap* map = MonoScriptCacheDetail::GetCacheMap(); map != nullptr && klass)
    {
        ScriptingManager::ScriptCacheMap::iterator found = map->find(klass);
        if (found != map->end())
        {
            // The cache is shared, so a new order applies to each script that uses the class. 0
            // leaves the present order alone.
            if (executionOrder != 0)
                found->second->executionOrder = executionOrder;
            return found->second;
        }
    }
    return Build(klass, isEditorScript, context, executionOrder);
}

void MonoScriptCache::Retain()
{
    ScriptingManager::ScriptCacheMap* map = MonoScriptCacheDetail::GetCacheMap();
    if (fresh)
    {
        // The build's reference becomes the map's; the caller takes another.
        fresh = false;
        // Only a cache with a class can be shared, and an entry already in the map is not
        // replaced. When the cache is not entered, the count stays as it is and the build's
        // reference passes to the caller.
        if (map != nullptr && klass != nullptr && map->find(klass) == map->end())
        {
            (*map)[klass] = this;
            // Traced from a build count of 1: after the first Retain it is 2, one for the map and
            // one for the caller. A second script that retains the cache makes it 3.
            refCount.fetch_add(1);
        }
        return;
    }
    refCount.fetch_add(1);
}

MonoScriptCache::~MonoScriptCache()
{
    // The serialization layout is stored as an untyped pointer but belongs to this cache, so it is
    // cast back and destroyed with it.
    DestroySerializationCommandCache(static_cast<SerializationCommandCache*>(serializationLayout.load()));
}

void MonoScriptCache::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means that the last reference is
    // gone. This is the way out for caches that were never entered in the map.
    if (refCount.fetch_sub(1) == 1)
    {
        DeleteWithLabel(this, kMemScriptManager);
        return;
    }
    ScriptingManager::ScriptCacheMap* map = MonoScriptCacheDetail::GetCacheMap();
    // A count of 1 may be the map's own reference, which must not keep an unused class alive. With
    // two scripts the count goes from 3 to 2 and nothing more happens; the next release takes it
    // to 1, the entry is erased, and the second subtraction deletes the cache.
    if (refCount.load() < 2 && map != nullptr && klass != nullptr)
    {
        ScriptingManager::ScriptCacheMap::iterator found = map->find(klass);
        // Another cache may hold the entry for the same class. Only a cache that is itself in the
        // map may give up the map's reference; otherwise it would drop one that a caller still
        // owns.
        if (found != map->end() && found->second == this)
        {
            map->erase(found);
            if (refCount.fetch_sub(1) == 1)
                DeleteWithLabel(this, kMemScriptManager);
        }
    }
}

// ---------------------------------------------------------------- script assets

void ReleaseMonoScriptCache(MonoScript& script)
{
    if (MonoScriptCache* cache = script.GetScriptCache())
    {
        // The script's pointer is cleared first, because Release may delete the cache.
        script.SetScriptCache(nullptr);
        cache->Release();
    }
}

void RebuildMonoScriptCache(MonoScript& script)
{
    // Without a scripting manager, or when the names match no loaded class, the class stays null.
    // The script then gets a cache of the missing-script type rather than none.
    ScriptingClassPtr klass = nullptr;
    if (GetScriptingManager() != nullptr)
        klass = FindClassInLoadedAssemblies(script.GetAssemblyName().c_str(), script.GetNameSpace().c_str(),
                                            script.GetClassName().c_str());
    // The old cache is let go before the new one is asked for. If this script was its last user,
    // the entry leaves the map and the class is built afresh; if other scripts still hold it, the
    // same shared cache comes back.
    ReleaseMonoScriptCache(script);
    MonoScriptCache* cache =
        MonoScriptCache::GetOrCreate(klass, script.IsEditorScript(), &script, script.GetExecutionOrder());
    cache->Retain();
    script.SetScriptCache(cache);
}

ScriptingClassPtr GetMonoScriptClass(const MonoScript& script)
{
    return script.GetScriptCache() != nullptr ? script.GetScriptCache()->klass : nullptr;
}

int GetMonoScriptType(const MonoScript& script)
{
    // No cache at all reads as not initialized, which differs from a cache that was built for a
    // missing class.
    return script.GetScriptCache() != nullptr ? script.GetScriptCache()->scriptType : kScriptTypeNotInitialized;
}

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    MonoScript* script = static_cast<MonoScript*>(
        Object::CreateByType(MonoScript::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    if (script == nullptr)
        return nullptr;
    const char* assembly = klass != nullptr && klass->image != nullptr ? ro2ded::GetImageName(klass->image) : "";
    script->Init(GetScriptingClassName(klass), GetScriptingClassNamespace(klass), assembly, false);
    script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    // A nested class is not found by its plain name; the script was made
    // for this class, so it keeps it (copies of its behaviours then bind).
    if (klass != nullptr && GetMonoScriptClass(*script) != klass)
    {
        // The same release, get, retain and store order as in RebuildMonoScriptCache, but with the
        // class given directly instead of looked up by name.
        ReleaseMonoScriptCache(*script);
        MonoScriptCache* cache =
            MonoScriptCache::GetOrCreate(klass, script->IsEditorScript(), script, script->GetExecutionOrder());
        cache->Retain();
        script->SetScriptCache(cache);
    }
    return script;
}

namespace MonoScriptCacheDetail
{
// Returns the first registered script that the predicate accepts, in the order of the manager's
// list, or null when none does or there is no manager.
template <typename Match> MonoScript* FindScript(Match match)
{
    ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr)
        return nullptr;
    // The IDs are copied, so the loop does not depend on the manager's list staying unchanged
    // while scripts are resolved.
    const dynamic_array<InstanceID> ids = manager->GetScripts();
    for (InstanceID id : ids)
    {
        // An ID may no longer lead to a script; such entries are skipped.
        MonoScript* script = PPtr<MonoScript>::FromInstanceID(id).Get();
        if (script != nullptr && match(*script))
            return script;
    }
    return nullptr;
}

const MonoScriptServices kServices{&RebuildMonoScriptCache, &ReleaseMonoScriptCache,
                                   [](MonoScript& script)
                                   {
                                       // Without a manager the script is not recorded, and
                                       // FindScript has no list to find it in.
                                       if (ScriptingManager* manager = GetScriptingManager())
                                           manager->AddScript(script.GetInstanceID());
                                   }};
} // namespace MonoScriptCacheDetail

MonoScript* FindMonoScriptByFullName(const char* fullName)
{
    // The split is at the last dot: "A.B.C" gives the namespace "A.B" and the class "C". The name
    // must not be null.
    const char* dot = strrchr(fullName, '.');
    // A name without a dot is compared with the class name alone, so a script in whatever
    // namespace can match and the first one wins.
    if (dot == nullptr)
        return MonoScriptCacheDetail::FindScript([&](MonoScript& script) { return script.GetClassName() == fullName; });
    const core::string nameSpace(fullName, dot - fullName, kMemTempAlloc);
    const char* className = dot + 1;
    return MonoScriptCacheDetail::FindScript(
        [&](MonoScript& script) { return script.GetClassName() == className && script.GetNameSpace() == nameSpace; });
}

MonoScript* FindMonoScriptByClass(ScriptingClassPtr klass)
{
    // Scripts without a cache, or whose class is missing, have a null class too, so a null
    // argument matches the first of those.
    return MonoScriptCacheDetail::FindScript([&](MonoScript& script) { return GetMonoScriptClass(script) == klass; });
}

void InstallMonoScriptServices()
{
    // The table is passed by address and has static storage, so it stays valid for as long as the
    // services are installed.
    SetMonoScriptServices(&MonoScriptCacheDetail::kServices);
    ScriptingManager::SetScriptCacheRelease([](MonoScriptCache* cache) { cache->Release(); });
}
