/*
 * Ties a native behaviour to a managed script object: it binds a script class, runs the class's
 * methods at the right moments and moves its fields through serialization. Binding goes through
 * RebindWithClass and RebuildMonoInstance, which share a retained MonoScriptCache and point
 * m_Methods at its slot table; a null m_Methods means nothing is bound. AddToManager and
 * RemoveFromManager then register the update, GUI and rendering nodes that the class has methods
 * for, and drive Awake, OnEnable and OnDisable. Start is queued, yet runs ahead of the first
 * Update, GUI or image callback if that comes sooner. Script code may destroy its own behaviour,
 * so callers keep the instance ID and ask IsInstanceAlive before touching members again.
 */
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/bindings/SceneManagerBindings.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/CameraImageEffects.h"
#include "Runtime/BaseClasses/CameraRenderObjects.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/LazyScriptCache.h"
#include "Runtime/Mono/MonoBehaviourGarbageCollect.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/RectTransformScripting.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/modules/ModuleInterfaces.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

IMPLEMENT_REGISTER_CLASS(MonoBehaviour, 114, kClassSealed);

namespace MonoBehaviourDetail
{
void FormatLog(int mode, InstanceID context, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The text is cut to 2047 characters plus the terminator, since vsnprintf stops at the buffer's
// size; a very long class or object name shortens the message and does not overrun it.
void FormatLog(int mode, InstanceID context, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    LogMessage(text, 0, "", 0, mode, context);
}

// The static callbacks here receive a plain Object or Component, so this check, which also turns
// away null, has to pass before they cast it down to MonoBehaviour.
bool IsMonoBehaviour(const Object* object)
{
    return object != nullptr && object->IsDerivedFrom(MonoBehaviour::GetClassTypeRecord());
}
} // namespace MonoBehaviourDetail

// A new behaviour is unbound: without a cache or method table, the life cycle methods below treat
// it as having no script until SetScript or SetScriptClass binds one.
MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Name(kMemString), m_ScriptCache(nullptr), m_Methods(nullptr), m_UpdateNode(this),
      m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this), m_RenderObjectNode(this), m_GUIClassInfo(0),
      m_AwakeCalled(false), m_StartCalled(false), m_UseGUILayout(true), m_Destroying(false)
{
}

// This resets the list head and nothing else. The coroutines themselves are stopped earlier, by
// Deactivate or CleanupBeforeDestroy, while the behaviour is still whole.
MonoBehaviour::~MonoBehaviour()
{
    m_ActiveCoroutines = CoroutineLinks();
}

// Messages sent to a game object reach scripts through the two callbacks set here:
// HandlesMessageCallback says whether a script has a method for a message, and DispatchMessage
// calls it.
void MonoBehaviour::InitializeClass()
{
    GetMessageHandler().SetScriptCallbacks(GetClassTypeRecord(), &MonoBehaviour::DispatchMessage,
                                           &MonoBehaviour::HandlesMessageCallback);
    // Data stored under the fields' former names still loads.
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    InstallScriptingGarbageCollectHooks();
    InstallRectTransformScriptingHook();
    RegisterMonoBehaviourPropertyBinding();
}

// Takes back the three hooks set by InitializeClass; a hook added there needs its counterpart
// here.
void MonoBehaviour::CleanupClass()
{
    RemoveScriptingGarbageCollectHooks();
    RemoveRectTransformScriptingHook();
    UnregisterMonoBehaviourPropertyBinding();
}

// Meant for use after a call into script code, when the old pointer may already dangle: it looks
// the object up by ID and reads no member of the behaviour. Both halves must exist, the native
// object in the map and its managed object, so a behaviour that has lost its script object counts
// as dead too.
bool MonoBehaviour::IsInstanceAlive(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    Object* object = map != nullptr ? map->FindObject(id) : nullptr;
    return object != nullptr && object->GetCachedScriptingObject() != nullptr;
}

bool MonoBehaviour::HasActiveCoroutines() const
{
    return m_ActiveCoroutines.next != nullptr;
}

// Collects the enumerators of the running coroutines. The list is a ring whose head is the links
// member itself, viewed as a Coroutine; that works because prev and next are the first fields of
// the record. The walk ends at null for a list that was not linked yet, or on coming back to the
// head.
void MonoBehaviour::GetHeldManagedObjects(dynamic_array<ScriptingObjectPtr>& objects) const
{
    const Coroutine* sentinel = reinterpret_cast<const Coroutine*>(&m_ActiveCoroutines);
    for (const Coroutine* c = m_ActiveCoroutines.next; c != nullptr && c != sentinel; c = c->next)
    {
        // The cached target is the cheap way; the handle is resolved when nothing is cached but a
        // handle exists.
        ScriptingObjectPtr held = c->enumerator.GetCachedStrongTarget();
        if (held == nullptr && c->enumerator.HasHandle())
            held = c->enumerator.Resolve();
        if (held != nullptr)
            objects.push_back(held);
    }
}

// ---------------------------------------------------------------- names

const char* MonoBehaviour::GetName() const
{
    // A component goes by its game object's name; m_Name serves behaviours without one, such as
    // scriptable objects.
    if (GetGameObjectPtr() != nullptr)
        return GetGameObjectPtr()->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    // Renaming a component renames its whole game object. Null becomes an empty string for the
    // behaviour's own name, while the game object gets the pointer as it was passed.
    if (GetGameObjectPtr() != nullptr)
        GetGameObjectPtr()->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

core::string MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = m_Script.Get())
        return script->GetClassName();
    // A behaviour bound by class alone, as RebindWithClass does with a null script, has no script
    // asset to ask, so the bound class gives the name.
    if (ScriptingClassPtr klass = GetScriptClass())
        return core::string(GetScriptingClassName(klass));
    return core::string();
}

core::string MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = m_Script.Get())
        return script->GetScriptFullClassName();
    if (ScriptingClassPtr klass = GetScriptClass())
    {
        // Namespace "Game" and class "Player" give "Game.Player"; a class in the global namespace
        // gives plain "Player", without a leading dot.
        core::string name(GetScriptingClassNamespace(klass));
        if (!name.empty())
            name += ".";
        name += GetScriptingClassName(klass);
        return name;
    }
    return core::string();
}

// ---------------------------------------------------------------- calls into the script

bool MonoBehaviour::CallMethodWithLogging(const ScriptMethod& method)
{
    ManagedInvocation invocation(GetInstance(), method.method);
    // The context ID links what is logged about this call to the behaviour. The false result for a
    // thrown exception is what lets CallAwake disable a script whose Awake failed.
    invocation.contextInstanceID = GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

bool MonoBehaviour::CallLogged(int slot)
{
    // The slot is not tested here, so the caller must know that m_Methods is set and that
    // HasMethod(slot) holds.
    return CallMethodWithLogging(m_Methods[slot]);
}

namespace MonoBehaviourDetail
{
// Sorts classes by how ConvertArgument treats them. Int32, float and double convert into each
// other; bool, char and the remaining primitives must match exactly; kKindOther covers everything
// that is not a primitive, and a null class.
enum ValueKind
{
    kKindOther,
    kKindBool,
    kKindChar,
    kKindInt32,
    kKindFloat,
    kKindDouble,
    kKindOtherNumber,
};

ValueKind KindOf(ScriptingClassPtr klass)
{
    if (klass == ro2ded::ClassOf<bool>())
        return kKindBool;
    if (klass == ro2ded::ClassOf<char16_t>())
        return kKindChar;
    if (klass == ro2ded::ClassOf<int32_t>())
        return kKindInt32;
    if (klass == ro2ded::ClassOf<float>())
        return kKindFloat;
    if (klass == ro2ded::ClassOf<double>())
        return kKindDouble;
    // This test has to come last: the kinds above are primitives too and would be swallowed by it.
    // What is left here is the likes of byte or long.
    if (klass != nullptr && (klass->flags & ro2ded::kClassPrimitive) != 0)
        return kKindOtherNumber;
    return kKindOther;
}

// The argument as the parameter wants it, or null when no rule applies.
ScriptingObjectPtr ConvertArgument(ScriptingObjectPtr argument, ScriptingClassPtr parameter, bool& converted)
{
    // Callers must judge by this flag and not by the returned pointer. It starts true and is
    // cleared on the paths where no rule fits.
    converted = true;
    ScriptingClassPtr argumentClass = GetScriptingObjectClass(argument);
    const ValueKind want = KindOf(parameter);
    const ValueKind have = KindOf(argumentClass);
    if (want != kKindOther)
    {
        if (argumentClass == parameter)
            return argument;
        // The address of the value inside the box. It is read only after the kind of the argument
        // is known, so that the bytes are taken as the type they were stored as.
        const void* data = ro2ded::ValueData(static_cast<Ro2DedObject*>(argument));
        // Both sources fit a double exactly: a boxed int 3 arrives as 3.0.
        if (want == kKindDouble && (have == kKindFloat || have == kKindInt32))
        {
            const double value = have == kKindFloat ? *static_cast<const float*>(data)
                                                    : static_cast<double>(*static_cast<const int32_t*>(data));
            return ro2ded::Box(value);
        }
        // This direction can lose digits, because a float holds 24 significant bits: int 16777217
        // arrives as 16777216.0.
        if (want == kKindFloat && (have == kKindDouble || have == kKindInt32))
        {
            const float value = have == kKindDouble ? static_cast<float>(*static_cast<const double*>(data))
                                                    : static_cast<float>(*static_cast<const int32_t*>(data));
            return ro2ded::Box(value);
        }
        // A float is widened to double first, which is exact, so one saturating conversion serves
        // both sources. A plain C++ cast of a value beyond the int range, such as 3e9, would be
        // undefined.
        if (want == kKindInt32 && (have == kKindDouble || have == kKindFloat))
        {
            const double value = have == kKindDouble ? *static_cast<const double*>(data)
                                                     : static_cast<double>(*static_cast<const float*>(data));
            return ro2ded::Box(SaturateToInt32(value));
        }
        // Pairs such as bool to int or long to float end here; the caller then hands the call to
        // the managed side.
        converted = false;
        return nullptr;
    }
    // Strings take no conversion: a boxed number given to a string parameter is not turned into
    // text here.
    if (parameter == GetCommonScriptingClasses().string || parameter == ro2ded::ClassOf<System::String>())
    {
        converted = argumentClass == parameter;
        return converted ? argument : nullptr;
    }
    // Everything derives from System.Object and boxes are objects already, so the argument passes
    // through unchanged.
    if (parameter == GetCommonScriptingClasses().systemObject)
        return argument;
    // Structs need the very same class, because the callee reads the boxed bytes by its own
    // layout.
    if (parameter != nullptr && parameter->IsValueType())
    {
        converted = argumentClass == parameter;
        return converted ? argument : nullptr;
    }
    // For the remaining reference types the argument's class must descend from the parameter's; a
    // class that is null on either side counts as no match.
    converted = parameter != nullptr && argumentClass != nullptr && IsScriptingSubclassOf(argumentClass, parameter);
    return converted ? argument : nullptr;
}
} // namespace MonoBehaviourDetail

// Calls a script method with at most one argument. Exceptions are handed back through the out
// parameter and not logged here, so callers log them. A null result without an exception is
// ambiguous: the method may return nothing, may have returned null, or may not have been called
// because the parameter count did not fit.
ScriptingObjectPtr MonoBehaviour::InvokeMethodWithArgument(const ScriptMethod& method, ScriptingObjectPtr argument,
                                                           ScriptingObjectPtr* exception)
{
    using namespace MonoBehaviourDetail;
    if (exception != nullptr)
        *exception = nullptr;
    const int parameters = GetScriptingMethodParamCount(method.method);
    ManagedInvocation invocation(GetInstance(), method.method);
    invocation.contextInstanceID = GetInstanceID();
    // Logging is switched off because the callers in this file log the returned exception
    // themselves; leaving it on would report it twice.
    invocation.logExceptions = 0;
    // An argument for a method without parameters is quietly dropped, so a message carrying data
    // can still be received by a method that ignores it.
    if (parameters == 0)
        return invocation.Invoke(exception);
    const char* methodName = GetScriptingMethodName(method.method);
    const core::string className = GetScriptClassName();
    // Null stands for "no argument", so a null cannot be passed on to a one-parameter method by
    // this route. A method with two parameters that is given one argument logs "with 1 parameter
    // but the function requires 2". Both formats take the same four values, so one argument list
    // serves them.
    if (argument == nullptr || parameters > 1)
    {
        FormatLog(kLogModeError, GetInstanceID(),
                  argument == nullptr
                      ? "Failed to call function %s of class %s\nCalling function %s with no parameters but the "
                        "function requires %d."
                      : "Failed to call function %s of class %s\nCalling function %s with 1 parameter but the "
                        "function requires %d.",
                  methodName, className.c_str(), methodName, parameters);
        return nullptr;
    }
    ScriptingClassPtr parameter = ClassFromScriptingType(GetScriptingMethodParamType(method.method, 0));
    bool converted = false;
    ScriptingObjectPtr value = ConvertArgument(argument, parameter, converted);
    if (converted)
    {
        // The converted value is passed, not the original: for an int parameter given 2.0f this is
        // a new box holding 2.
        invocation.AddObject(value);
        return invocation.Invoke(exception);
    }
    // No native rule fits: the managed side resolves the call.
    ManagedInvocation member(GetCoreScriptingClasses().setupCoroutine_InvokeMember);
    member.contextInstanceID = GetInstanceID();
    member.logExceptions = 0;
    // The helper gets the target, the method name and the raw argument in this order. The name is
    // looked up again on that side, so the outcome may be another overload than the one found
    // natively.
    member.AddObject(GetInstance());
    member.AddString(methodName);
    member.AddObject(argument);
    return member.Invoke(exception);
}

// Calls the method and, when it returns an object, offers that object as a coroutine. The method
// goes along because a coroutine remembers which method created it, which is what stopping by name
// relies on. Null covers a failed call as well as an ordinary method that returned nothing.
Coroutine* MonoBehaviour::InvokeMethodOrCoroutineChecked(const ScriptMethod& method, ScriptingObjectPtr argument)
{
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, GetInstanceID(), nullptr);
        return nullptr;
    }
    if (result == nullptr)
        return nullptr;
    return TryCreateAndRunCoroutine(*this, method, result);
}

// Looks the method up through the shared name cache, by the class of the live object. A name that
// was not found is remembered as well, so asking repeatedly for an absent method stays cheap.
ScriptingMethodPtr MonoBehaviour::FindScriptMethod(const char* name) const
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return ScriptingMethodPtr();
    return LazyScriptCache::FindMethod(GetScriptingObjectClass(instance), name).method;
}

bool MonoBehaviour::CallScriptMethodByName(const char* name)
{
    ScriptMethod method;
    method.method = FindScriptMethod(name);
    if (method.IsNull())
        return false;
    CallMethodWithLogging(method);
    // True says that the method exists and was called, even if it threw.
    return true;
}

// ---------------------------------------------------------------- binding

void MonoBehaviour::ReleaseScriptCache()
{
    // m_Methods points into the cache's own array, so it has to go before the reference does;
    // dropping the last reference could otherwise leave it dangling.
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        MonoScriptCache* cache = m_ScriptCache;
        // The member is cleared before Release, so code that runs during the release already sees
        // the behaviour as unbound.
        m_ScriptCache = nullptr;
        cache->Release();
    }
}

// Warns while the world is playing and no class is bound; a behaviour with a bound class, or one
// outside play, passes silently.
void MonoBehaviour::LogMissingScript()
{
    if ((m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr) || !IsWorldPlaying())
        return;
    const char* name = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : "<null>";
    MonoBehaviourDetail::FormatLog(kLogModeScriptingWarning, GetInstanceID(),
                                   "The referenced script on this Behaviour (Game Object '%s') is missing!",
                                   name != nullptr && name[0] != '\0' ? name : "<null>");
}

// Keeps component scripts and scriptable object scripts apart. Null is accepted because it means
// unbinding.
bool MonoBehaviour::IsScriptValidForBehaviour(MonoScript* script) const
{
    if (script == nullptr)
        return true;
    const int type = GetMonoScriptType(*script);
    if (GetGameObjectPtr() == nullptr)
    {
        // With neither a game object nor a script there is nothing yet to tell which kind this is,
        // so the first script may be of either.
        if (m_Script.IsNull())
            return true;
        if (IsScriptableObject())
            return type != kScriptTypeMonoBehaviour;
    }
    // Reached with a game object, or without one when the behaviour is not counted as a scriptable
    // object; both are treated as components.
    return type != kScriptTypeScriptableObject;
}

void MonoBehaviour::SetScript(const PPtr<MonoScript>& scriptPtr, ScriptingObjectPtr instance)
{
    // The same script is only checked; a behaviour whose script was read
    // before the script's class was known binds when it wakes.
    if (scriptPtr == m_Script)
    {
        LogMissingScript();
        return;
    }
    MonoScript* script = scriptPtr.Get();
    // A refused script does not end the call: the behaviour is rebound with a null class, so the
    // old script's object and method table do not stay in place under an empty m_Script.
    if (!IsScriptValidForBehaviour(script))
    {
        m_Script = PPtr<MonoScript>();
        script = nullptr;
    }
    else
        m_Script = scriptPtr;
    RebindWithClass(script != nullptr ? GetMonoScriptClass(*script) : nullptr, instance, script);
}

// Swaps the class under a behaviour that may be running. The manager nodes were registered for the
// old class's methods and execution order, so it leaves the managers first and joins them again
// under the new ones. For an awakened behaviour that means the old class's OnDisable and the new
// class's OnEnable run as well.
void MonoBehaviour::RebindWithClass(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script)
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    // Has to be read before the rebuild, because GetMessageMask answers from whichever cache is
    // bound at the time. The game object needs both values to correct its combined mask.
    const UInt32 maskBefore = GetMessageMask();
    RebuildMonoInstance(klass, instance, script);
    if (GameObject* owner = GetGameObjectPtr())
        owner->NoteComponentMessageMaskChange(maskBefore, GetMessageMask());
    if (wasAdded)
        AddToManager();
}

void MonoBehaviour::RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script)
{
    // The old class's object lets go of this behaviour first: connecting or
    // creating the new instance would otherwise find the old one still bound
    // and run the new class's methods on it.
    if (GetCachedScriptingObject() != nullptr)
        SetCachedScriptingObject(nullptr);
    // Both pointers now say "unbound" until the new class has passed its checks.
    ReleaseScriptCache();
    MonoScriptCache* cache = script != nullptr ? MonoScriptCache::GetOrCreate(klass, script->IsEditorScript(), this,
                                                                              script->GetExecutionOrder())
                                               : MonoScriptCache::GetOrCreate(klass, false, this, 0);
    // Paired with the Release in ReleaseScriptCache; the method table stays valid for as long as
    // this reference is held.
    cache->Retain();
    m_ScriptCache = cache;
    const int type = cache->scriptType;
    // Negative types stand for classes that cannot be used as a script. The class name in the text
    // comes from the class itself, or from the script asset when no class was found.
    if (IsWorldPlaying() && type < 0)
    {
        const core::string text = MonoScriptCache::GetScriptTypeErrorMessage(
            type, klass != nullptr ? GetScriptingClassName(klass) : GetScriptClassName().c_str());
        LogMessage(text.c_str(), 0, "", 0, kLogModeScriptingWarning, GetInstanceID());
    }
    // Here the cache stays held while m_Methods stays null and no managed object is made. The
    // callers test for exactly that, so an unusable class, or a scriptable object class on a game
    // object, runs no script code.
    if (type < 0 || (type == kScriptTypeScriptableObject && GetGameObjectPtr() != nullptr))
        return;
    m_Methods = cache->methods.data();
    // The managed object already exists when its creation started on the script side; it is joined
    // to this behaviour and no second object is constructed.
    if (instance != nullptr)
    {
        ConnectScriptingWrapper(instance, this);
        return;
    }
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr created = CreateScriptingWrapperAndConstruct(klass, this, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, GetInstanceID(), nullptr);
    // Tested apart from the exception: a throwing constructor is logged above, and this warning is
    // added if no object came back at all.
    if (created == nullptr && IsWorldPlaying())
        MonoBehaviourDetail::FormatLog(kLogModeScriptingWarning, GetInstanceID(),
                                       "The script behaviour '%s' could not be instantiated!",
                                       GetScriptFullClassName().c_str());
}

// Binds by class, preferring the script asset that belongs to the class so that m_Script gets a
// reference that can be stored. A null class changes nothing and at most logs a warning.
void MonoBehaviour::SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        LogMissingScript();
        return;
    }
    MonoScript* script = FindMonoScriptByClass(klass);
    if (script != nullptr)
    {
        const int type = GetMonoScriptType(*script);
        if (type != kScriptTypeMonoBehaviour && type != kScriptTypeScriptableObject)
            MonoBehaviourDetail::FormatLog(
                kLogModeError, GetInstanceID(),
                "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                GetScriptingClassName(klass));
        else if (GetMonoScriptClass(*script) == nullptr)
            MonoBehaviourDetail::FormatLog(
                kLogModeError, GetInstanceID(),
                "Instance of %s couldn't be created. All script needs to successfully compile first!",
                GetScriptingClassName(klass));
        else
        {
            SetScript(PPtr<MonoScript>(script), instance);
            return;
        }
    }
    // Reached when the class has no script asset or its asset was reported above. The class is
    // then bound alone, with execution order 0 and as a non-editor script.
    RebindWithClass(klass, instance, nullptr);
}

void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& other)
{
    // A source without a script asset may still be bound by class alone, and then the class is all
    // there is to copy.
    if (other.m_Script.Get() == nullptr)
        SetScriptClass(other.GetScriptClass());
    else
        SetScript(other.m_Script);
}

void MonoBehaviour::ResetAndAwake(bool awake)
{
    // The native fields are reset first, then the script's own Reset method may set its defaults
    // over them, and only after that does the behaviour wake.
    Reset();
    ResetFromContext();
    if (awake)
        AwakeAfterLoad(kInstantiateAwakeFromLoad);
}

// Gives a scriptable object its OnDisable calls ahead of unloading. The result tells whether the
// object still has its script instance afterwards, since either call may destroy it.
bool MonoBehaviour::WillUnloadScriptableObject()
{
    const InstanceID id = GetInstanceID();
    if (m_Methods == nullptr || GetInstance() == nullptr)
        return GetInstance() != nullptr;
    if (IsScriptableObject())
    {
        if (HasMethod(kOnDisableSlot))
            CallLogged(kOnDisableSlot);
        if (IsInstanceAlive(id) && HasMethod(kOnDisableInternalSlot))
            CallLogged(kOnDisableInternalSlot);
    }
    return IsInstanceAlive(id);
}

void MonoBehaviour::ResetFromContext()
{
    // The script's Reset method is for setting up defaults while editing, so it is not called in a
    // playing world.
    if (!IsWorldPlaying() && GetInstance() != nullptr)
        CallScriptMethodByName("Reset");
}

// ---------------------------------------------------------------- life cycle

void MonoBehaviour::CallAwake()
{
    const InstanceID id = GetInstanceID();
    // Set before any script runs: Awake may enable the behaviour or activate its object, and
    // coming back through AddToManager must not start Awake a second time.
    m_AwakeCalled = true;
    if (HasMethod(kInternalAwakeSlot))
    {
        CallLogged(kInternalAwakeSlot);
        if (!IsInstanceAlive(id))
            return;
    }
    // An Awake that throws leaves its script half set up, so the behaviour is disabled. The order
    // of the tests matters: SetEnabled may be reached only once the behaviour is known to have
    // outlived the call.
    if (HasMethod(kAwakeSlot) && !CallLogged(kAwakeSlot) && IsInstanceAlive(id))
        SetEnabled(false);
}

// Finishes a behaviour after loading: it binds a class that was not ready earlier, then makes sure
// Awake runs by the right route for an enabled component, a disabled one or a scriptable object.
void MonoBehaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    const InstanceID id = GetInstanceID();
    // TransferScript stores the script without binding when the asset, read in the same batch, had
    // no class yet. By now the asset may have one; if it still does not, the script is reported as
    // missing.
    if (!m_Script.IsNull() && (m_ScriptCache == nullptr || m_ScriptCache->klass == nullptr))
    {
        MonoScript* script = m_Script.Get();
        if (script != nullptr && script->GetScriptCache() != nullptr)
            RebindWithClass(GetMonoScriptClass(*script), nullptr, script);
        else
            LogMissingScript();
    }
    if (GetGameObjectPtr() != nullptr)
        GetGameObjectPtr()->MergeMessageMaskChanges(false);
    // Without script code to run, the native part still has to wake.
    if (GetInstance() == nullptr || m_Methods == nullptr)
    {
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    const bool active = GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive();
    if ((mode & 0x10) != 0 && active && HasMethod(kDidApplyAnimationPropertiesSlot))
    {
        CallLogged(kDidApplyAnimationPropertiesSlot);
        if (!IsInstanceAlive(id))
            return;
    }
    // Awake is not called here for an enabled, active component: AddToManager calls it, after the
    // nodes are registered and right before OnEnable.
    if (GetEnabled() && active)
    {
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    // A disabled component on an active game object still gets Awake, but no OnEnable. A
    // scriptable object gets both here, since AddToManager sends OnEnable only to behaviours with
    // an active game object.
    if (!m_AwakeCalled && (active || IsScriptableObject()))
    {
        CallAwake();
        if (!IsInstanceAlive(id))
            return;
        if (IsScriptableObject() && HasMethod(kOnEnableSlot))
        {
            CallLogged(kOnEnableSlot);
            if (!IsInstanceAlive(id))
                return;
        }
    }
    Behaviour::AwakeAfterLoad(mode);
}

// Registers just those nodes for which the class has a method, so a script without Update adds
// nothing to the per-frame lists. The execution order sorts the three update lists.
void MonoBehaviour::AddBehaviourToManagers()
{
    const int order = GetScriptExecutionOrder();
    if (HasMethod(kUpdateSlot))
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (HasMethod(kFixedUpdateSlot))
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (HasMethod(kLateUpdateSlot))
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (HasMethod(kRenderObjectSlot))
    {
        // The hook may be null, in which case nothing is registered for render object callbacks.
        if (void (*add)(Behaviour&) = GetCameraRenderObjectHooks().add)
            add(*this);
    }
    if (HasMethod(kGUISlot))
    {
        if (IIMGUI* gui = GetIMGUIModule())
        {
            // The class's GUI details are stored before the node joins the list, so they are there
            // when the first GUI event arrives.
            m_GUIClassInfo = gui->GetGUIClassInfo(GetScriptClass());
            gui->AddGUIBehaviour(m_GUINode);
        }
        else
            PrintToConsole("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is "
                           "stripped.\n");
    }
}

// Runs whether or not the class has a render object method, so the remove hook has to cope with a
// behaviour that was not added.
void MonoBehaviour::RemoveRenderObject()
{
    m_RenderObjectNode.Unlink();
    if (void (*remove)(Behaviour&) = GetCameraRenderObjectHooks().remove)
        remove(*this);
}

void MonoBehaviour::CallOnRenderObject()
{
    InvokeCachedMethod(kRenderObjectSlot);
}

// Brings an enabled behaviour to life in a fixed order: Start is queued, nodes are registered,
// then Awake, OnEnable and the image effect follow. It stops as soon as a script call destroys or
// disables the behaviour.
void MonoBehaviour::AddToManager()
{
    if (GetInstance() == nullptr || m_Methods == nullptr)
        return;
    const InstanceID id = GetInstanceID();
    // Start is queued by instance ID. If a cached call such as Update comes first,
    // InvokeCachedMethod runs Start then, and m_StartCalled turns the queued call into a no-op.
    if ((HasMethod(kCoroutineStartSlot) || HasMethod(kCoroutineMainSlot)) && GetDelayedCallManager() != nullptr)
        GetDelayedCallManager()->CallDelayed(&MonoBehaviour::DeferredStart, id, -10.0f, nullptr, 0.0f, nullptr,
                                             DelayedCallManager::kRunFixedFrameRate |
                                                 DelayedCallManager::kRunDynamicFrameRate |
                                                 DelayedCallManager::kRunStartupFrame);
    AddBehaviourToManagers();
    SetAudioCustomFilterBypass(false);
    if (!m_AwakeCalled)
    {
        CallAwake();
        // Awake may have destroyed the behaviour, switched it off or thrown, which also switches
        // it off; OnEnable must not follow in these cases. The alive test stands first because
        // GetEnabled reads a member.
        if (!IsInstanceAlive(id) || !GetEnabled())
            return;
    }
    if (HasMethod(kOnEnableSlot) && GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive())
    {
        CallLogged(kOnEnableSlot);
        if (!IsInstanceAlive(id) || !GetEnabled())
            return;
    }
    // Comes last, so that a script that disables itself in OnEnable is not registered as an effect
    // after it has already been removed from the managers.
    AddImageEffect();
}

// Registers the script's image method as a camera filter. Besides AddToManager,
// RegisterImageEffectsOf calls it when a camera joins a game object that already has scripts.
void MonoBehaviour::AddImageEffect()
{
    const CameraImageEffectHooks& hooks = GetCameraImageEffectHooks();
    if (!HasMethod(kRenderImageSlot) || GetGameObjectPtr() == nullptr || hooks.add == nullptr)
        return;
    const ScriptingMethodPtr method = m_Methods[kRenderImageSlot].method;
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    // The two attributes on the script's method tell the camera whether the effect turns its image
    // into LDR and whether it runs after opaque geometry.
    hooks.add(*GetGameObjectPtr(), *this, &MonoBehaviour::RenderImageFilter,
              ScriptingMethodHasAttribute(method, classes.imageEffectTransformsToLDR),
              ScriptingMethodHasAttribute(method, classes.imageEffectOpaque));
}

void MonoBehaviour::RemoveImageEffect()
{
    const CameraImageEffectHooks& hooks = GetCameraImageEffectHooks();
    if (!HasMethod(kRenderImageSlot) || GetGameObjectPtr() == nullptr || hooks.remove == nullptr)
        return;
    // Has to name the same game object, behaviour and callback as AddImageEffect did, for the
    // registration to be found.
    hooks.remove(*GetGameObjectPtr(), *this, &MonoBehaviour::RenderImageFilter);
}

void MonoBehaviour::RenderImageFilter(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    if (!MonoBehaviourDetail::IsMonoBehaviour(owner))
        return;
    MonoBehaviour& self = *static_cast<MonoBehaviour*>(owner);
    if (self.GetInstance() == nullptr || self.m_Methods == nullptr)
        return;
    const InstanceID id = self.GetInstanceID();
    // Rendering can come before the queued Start, so Start is brought forward here as it is for
    // Update.
    self.CallStart();
    // Start may have destroyed the behaviour.
    if (!IsInstanceAlive(id) || !self.HasMethod(kRenderImageSlot))
        return;
    ManagedInvocation invocation(self.GetInstance(), self.m_Methods[kRenderImageSlot].method);
    invocation.AddObject(GetScriptingWrapper(source));
    invocation.AddObject(GetScriptingWrapper(destination));
    invocation.contextInstanceID = id;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// The counterpart of AddToManager. The nodes are unlinked before any script runs, and ahead of the
// check for a bound script, so that an unbound behaviour leaves the lists too.
void MonoBehaviour::RemoveFromManager()
{
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    RemoveRenderObject();
    SetAudioCustomFilterBypass(true);
    if (GetInstance() == nullptr || m_Methods == nullptr)
        return;
    // Done before OnDisable, because that call may destroy the behaviour and the hook needs it
    // whole.
    RemoveImageEffect();
    const InstanceID id = GetInstanceID();
    // A script that was never awakened was not enabled either, so it gets no OnDisable.
    if (m_AwakeCalled)
    {
        if (HasMethod(kOnDisableSlot))
            CallLogged(kOnDisableSlot);
        if (IsInstanceAlive(id) && HasMethod(kOnDisableInternalSlot))
            CallLogged(kOnDisableInternalSlot);
    }
    if (!IsInstanceAlive(id))
        return;
    // A behaviour disabled before its Start came due must not start while it is off; AddToManager
    // queues the call again.
    if ((HasMethod(kCoroutineStartSlot) || HasMethod(kCoroutineMainSlot)) && GetDelayedCallManager() != nullptr)
        GetDelayedCallManager()->CancelCallDelayed(id, &MonoBehaviour::DeferredStart, nullptr, nullptr);
}

// Runs the kCoroutineMainSlot method and then the kCoroutineStartSlot method. Either may return an
// enumerator, which then goes on as a coroutine.
void MonoBehaviour::CallStart()
{
    if (m_StartCalled || m_Methods == nullptr)
        return;
    // Set before the calls, so Start runs once per behaviour even if it throws or something inside
    // it leads back here.
    m_StartCalled = true;
    const InstanceID id = GetInstanceID();
    if (HasMethod(kCoroutineMainSlot))
    {
        InvokeMethodOrCoroutineChecked(m_Methods[kCoroutineMainSlot], nullptr);
        if (!IsInstanceAlive(id))
            return;
    }
    if (HasMethod(kCoroutineStartSlot))
        InvokeMethodOrCoroutineChecked(m_Methods[kCoroutineStartSlot], nullptr);
}

int MonoBehaviour::DeferredStart(Object* object, void*)
{
    // The delayed call may come due for an object that has lost its script object, hence the
    // second test.
    if (MonoBehaviourDetail::IsMonoBehaviour(object) && object->GetCachedScriptingObject() != nullptr)
        static_cast<MonoBehaviour*>(object)->CallStart();
    return 1;
}

// The common route for per-frame calls. On the first one m_StartCalled is false, so Start runs,
// the behaviour is checked for survival, and then the method itself follows in the same call.
void MonoBehaviour::InvokeCachedMethod(int slot)
{
    if (GetInstance() == nullptr || m_Methods == nullptr)
        return;
    if (!m_StartCalled)
    {
        // Start may destroy the behaviour: only then is it looked up again.
        const InstanceID id = GetInstanceID();
        CallStart();
        if (!IsInstanceAlive(id))
            return;
    }
    // Asked after Start and not before, because Start may have bound another class.
    if (!HasMethod(slot))
        return;
    // Start, or a script that ran earlier in the frame, may have deactivated the game object.
    if (GetGameObjectPtr() == nullptr || !GetGameObjectPtr()->IsActive())
        return;
    CallLogged(slot);
}

void MonoBehaviour::Update()
{
    InvokeCachedMethod(kUpdateSlot);
}

void MonoBehaviour::LateUpdate()
{
    InvokeCachedMethod(kLateUpdateSlot);
}

void MonoBehaviour::FixedUpdate()
{
    InvokeCachedMethod(kFixedUpdateSlot);
}

bool MonoBehaviour::DoGUI(int layoutFlag, int display)
{
    if (GetInstance() == nullptr || !HasMethod(kGUISlot))
        return false;
    CallStart();
    IIMGUI* gui = GetIMGUIModule();
    if (gui == nullptr || GetInstance() == nullptr || m_Methods == nullptr)
        return false;
    // Made on the first GUI call, so scripts without a GUI method do not carry the list.
    if (m_GUIControlIDs == nullptr)
        m_GUIControlIDs = std::make_unique<GUIControlIDList>();
    const ScriptingMethodPtr method = m_Methods[kGUISlot].method;
    // The game's skin.
    return gui->DoGUI(display, *m_GUIControlIDs, layoutFlag, 0, method.method, method.companion, GetInstanceID());
}

void MonoBehaviour::Deactivate(DeactivateOperation operation)
{
    // Coroutines end with the game object's deactivation. RemoveFromManager does not stop them, so
    // merely leaving the managers lets them run on.
    StopAllCoroutines(*this);
    Behaviour::Deactivate(operation);
}

// Sends the last script calls before destruction. A script that was not awakened gets none of
// them.
void MonoBehaviour::OnGameObjectDestroying()
{
    // OnDisable or OnDestroy below may try to destroy the same object again; the flag, set before
    // they run, turns that into an error message and not into endless recursion.
    if (m_Destroying)
    {
        ErrorString("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
                    GetInstanceID());
        return;
    }
    m_Destroying = true;
    if (GetInstance() == nullptr || m_Methods == nullptr || !m_AwakeCalled)
        return;
    const InstanceID id = GetInstanceID();
    // Components receive OnDisable from RemoveFromManager; scriptable objects do not go through
    // the managers, so theirs is sent here.
    if (IsScriptableObject())
    {
        if (HasMethod(kOnDisableSlot))
            CallLogged(kOnDisableSlot);
        if (IsInstanceAlive(id) && HasMethod(kOnDisableInternalSlot))
            CallLogged(kOnDisableInternalSlot);
    }
    if (IsInstanceAlive(id) && HasMethod(kOnDestroySlot))
        CallLogged(kOnDestroySlot);
}

// Drops everything that could still lead to this behaviour. The nodes may have been unlinked
// already by RemoveFromManager, so Unlink runs here on nodes outside any list as well.
void MonoBehaviour::CleanupBeforeDestroy()
{
    Behaviour::CleanupBeforeDestroy();
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    RemoveRenderObject();
    StopAllCoroutines(*this);
    if (m_AudioCustomFilter != nullptr)
    {
        // Without an audio module there is nobody to destroy the filter, and the pointer is just
        // dropped.
        if (IAudio* audio = GetAudioModule())
            audio->DestroyAudioCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
    ReleaseScriptCache();
}

// ------------------------------------------------------------ audio filter

FMOD::DSP* MonoBehaviour::GetOrCreateAudioCustomFilterDSP()
{
    IAudio* audio = GetAudioModule();
    if (audio == nullptr)
        return nullptr;
    // Noted before anything is made, because afterwards a fresh unit could not be told from an old
    // one, whose bypass state must be left as it is.
    const bool existed = m_AudioCustomFilter != nullptr && audio->GetCustomFilterDSP(m_AudioCustomFilter) != nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        // These conditions apply to making a filter; one that already exists is used even while
        // the game object is inactive.
        if (GetInstance() == nullptr || !HasMethod(kAudioFilterReadSlot) || GetGameObjectPtr() == nullptr ||
            !GetGameObjectPtr()->IsActive())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
        if (m_AudioCustomFilter == nullptr)
            return nullptr;
    }
    FMOD::DSP* dsp = audio->GetOrCreateCustomFilterDSP(m_AudioCustomFilter);
    // A unit is made bypassed; one made while the behaviour already runs
    // would otherwise never be switched on.
    if (dsp != nullptr && !existed && IsAddedToManager())
        audio->SetDSPBypass(dsp, false);
    return dsp;
}

FMOD::DSP* MonoBehaviour::GetAudioCustomFilterDSP() const
{
    IAudio* audio = GetAudioModule();
    // A plain lookup: it creates neither the filter nor its unit and returns null when either is
    // absent.
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetCustomFilterDSP(m_AudioCustomFilter)
                                                              : nullptr;
}

void MonoBehaviour::SetAudioCustomFilterBypass(bool bypass)
{
    FMOD::DSP* dsp = GetAudioCustomFilterDSP();
    // The module needs no test of its own, since a unit can only have come from an existing
    // module.
    if (dsp != nullptr)
        GetAudioModule()->SetDSPBypass(dsp, bypass);
}

// Passes one block of samples to the script. Unlike InvokeCachedMethod it neither brings Start
// forward nor checks that the game object is active. False means that there was no method or that
// it threw, so the block may be untouched or half processed.
bool MonoBehaviour::InvokeAudioFilterRead(ScriptingArrayPtr samples, int channels)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || !HasMethod(kAudioFilterReadSlot))
        return false;
    ManagedInvocation invocation;
    invocation.InitWithTarget(instance, GetMethod(kAudioFilterReadSlot).method);
    invocation.AddArray(samples);
    invocation.AddInt(channels);
    invocation.contextInstanceID = GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

// ---------------------------------------------------------------- messages

bool MonoBehaviour::HandlesMessage(int messageIndex) const
{
    if (GetInstance() == nullptr || m_ScriptCache == nullptr || m_Methods == nullptr)
        return false;
    // The table holds the fixed slots first and the message slots behind them, so message 3 is at
    // kScriptMethodSlotCount + 3. An index past the end of the table counts as not handled.
    const size_t slot = kScriptMethodSlotCount + static_cast<size_t>(messageIndex);
    return slot < m_ScriptCache->methods.size() && !m_Methods[slot].IsNull();
}

bool MonoBehaviour::HandlesMessageCallback(Object* receiver, int messageIndex, MessageData&, const MessageIdentifier*)
{
    return MonoBehaviourDetail::IsMonoBehaviour(receiver) &&
           static_cast<MonoBehaviour*>(receiver)->HandlesMessage(messageIndex);
}

// Turns a native message into a script call: it checks that the script handles the message,
// converts the payload to a managed argument according to its type, and calls the method. An
// enumerator that comes back is run as a coroutine.
void MonoBehaviour::DispatchMessage(Object* receiver, int messageIndex, MessageData& data)
{
    if (!MonoBehaviourDetail::IsMonoBehaviour(receiver))
        return;
    MonoBehaviour& self = *static_cast<MonoBehaviour*>(receiver);
    if (!self.HandlesMessage(messageIndex))
        return;
    const MessageIdentifier* message = GetMessageByIndex(messageIndex);
    // Disabled behaviours still receive messages, except those whose options carry kOptionBit2.
    if (message == nullptr || (!self.GetEnabled() && (message->options & MessageIdentifier::kOptionBit2) != 0))
        return;
    const ScriptMethod& method = self.m_Methods[kScriptMethodSlotCount + messageIndex];
    ScriptingObjectPtr argument = nullptr;
    // Numbers are boxed in their native type; ConvertArgument later fits them to the parameter, so
    // an int message can reach a method that takes a float.
    if (data.type == GetPlainTypeRecord(kPlainTypeInt))
        argument = ro2ded::Box(static_cast<int32_t>(data.GetData<int>()));
    else if (data.type == GetPlainTypeRecord(kPlainTypeFloat))
        argument = ro2ded::Box(data.GetData<float>());
    else if (data.type == GetPlainTypeRecord(kPlainTypeBool))
        argument = ro2ded::Box(data.GetData<int>() != 0);
    else if (data.type == GetPlainTypeRecord(kPlainTypeCollision))
    {
        // The record becomes a managed Collision for the side it is sent to;
        // without the physics module there is nothing to build it.
        IPhysics* physics = GetPhysicsModule();
        if (physics != nullptr && data.data != 0)
            argument = static_cast<ScriptingObjectPtr>(physics->CreateScriptingCollision(data.GetData<const void*>()));
    }
    else if (data.type == GetPlainTypeRecord(kPlainTypeCollision2D))
    {
        IPhysics2D* physics2D = GetPhysics2DModule();
        if (physics2D != nullptr && data.data != 0)
            argument =
                static_cast<ScriptingObjectPtr>(physics2D->ConvertCollisionToScripting(data.GetData<const void*>()));
    }
    else if (data.type != nullptr && strcmp(data.type->className, "MonoObject") == 0)
    {
        // The payload is the managed object itself, already in its final form, and needs no
        // wrapping.
        argument = reinterpret_cast<ScriptingObjectPtr>(data.data);
        ScriptingClassPtr parameter = ClassFromScriptingType(GetScriptingMethodParamType(method.method, 0));
        ScriptingClassPtr given = GetScriptingObjectClass(argument);
        // Checked here, ahead of ConvertArgument, so no number conversion happens for such
        // payloads: a boxed float sent to an int parameter ends in this error.
        if (parameter != nullptr && given != nullptr && !IsScriptingSubclassOf(given, parameter))
        {
            MonoBehaviourDetail::FormatLog(kLogModeError, self.GetInstanceID(),
                                           "%s couldn't be called because the expected parameter %s doesn't "
                                           "match %s.",
                                           GetScriptingMethodName(method.method), GetScriptingClassName(parameter),
                                           GetScriptingClassName(given));
            return;
        }
    }
    else if (data.type != nullptr && data.type->descendantCount != 0)
        argument = GetScriptingWrapper(data.GetData<Object*>());
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = self.InvokeMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, self.GetInstanceID(), nullptr);
    else if (result != nullptr)
        TryCreateAndRunCoroutine(self, method, result);
}

UInt32 MonoBehaviour::GetMessageMask()
{
    // The class's bits are worked out once with its method table.
    if (GetInstance() == nullptr || m_ScriptCache == nullptr || m_Methods == nullptr)
        return 0;
    // Zero, as returned above, tells the game object that this behaviour wants no messages, which
    // is right for an unbound one.
    return m_ScriptCache->messageMask;
}

// ---------------------------------------------------------------- serialization

template <class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferScript(transfer);
}

// Moves the script reference and the name, then the script's own fields. The reference has to come
// first when reading, because the class it binds decides which fields follow.
template <class TransferFunction> void MonoBehaviour::TransferScript(TransferFunction& transfer)
{
    // A copy is transferred, so that m_Script still holds the old value when SetScript compares
    // the two and decides whether to rebind.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    // A component writes its game object's name. When it is read back, the value is kept only for
    // behaviours without a game object.
    core::string name = GetGameObjectPtr() != nullptr ? core::string(GetName()) : m_Name;
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::kIsReading)
    {
        if (GetGameObjectPtr() == nullptr)
            m_Name = name;
        // Only a script is taken from the batch being read: damaged data may
        // name another object of the file, which taking would wake ahead of
        // its scene (a game object would join the scene active meanwhile).
        if (PersistentManager* manager = GetPersistentManagerPtr())
        {
            Object* waiting = manager->GetPreparingObject(script.GetInstanceID());
            if (waiting != nullptr && !waiting->Is<MonoScript>())
                script = PPtr<MonoScript>();
        }
        // A script read in the same batch may not have bound its class yet:
        // the behaviour then binds when it wakes.
        MonoScript* loaded = script.Get();
        // Keeping just the reference leaves the behaviour unbound for now; AwakeAfterLoad notices
        // the missing class and binds it.
        if (loaded != nullptr && loaded->GetScriptCache() == nullptr)
            m_Script = script;
        else
            SetScript(script);
    }
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Most remaps leave the script alone, and calling SetScript with an unchanged one would do
        // no more than possibly warn about a missing script.
        if (script != m_Script)
            SetScript(script);
    }
    ScriptingObjectPtr instance = GetInstance();
    // An unbound behaviour has no managed object to read from or write to, so the transfer ends
    // with the name.
    if (instance != nullptr)
        TransferScriptingObject(transfer, instance, GetScriptClass(), m_ScriptCache);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

// ---------------------------------------------------------------- services

namespace MonoBehaviourDetail
{
int ExecutionOrderOf(Object& object)
{
    return IsMonoBehaviour(&object) ? static_cast<MonoBehaviour&>(object).GetScriptExecutionOrder() : 0;
}

// Hands out the managed object's address and its size in bytes as given by its class. The two
// outputs are left untouched when the result is false.
bool ScriptInstanceOf(Object& object, const void*& instance, SInt32& size)
{
    if (!IsMonoBehaviour(&object))
        return false;
    ScriptingObjectPtr managed = static_cast<MonoBehaviour&>(object).GetInstance();
    if (managed == nullptr)
        return false;
    instance = managed;
    size = static_cast<SInt32>(GetScriptingObjectClass(managed)->instanceSize);
    return true;
}

// A camera made on a game object takes the image effects of the enabled
// script behaviours already there.
void RunOnRenderObject(Behaviour& behaviour)
{
    if (IsMonoBehaviour(&behaviour))
        static_cast<MonoBehaviour&>(behaviour).CallOnRenderObject();
}

void RegisterImageEffectsOf(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dazaz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (!IsMonoBehaviour(component))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*component);
        // Being enabled is not enough: a behaviour that has not joined the managers yet registers
        // its effect itself at the end of AddToManager, and would otherwise be added twice.
        if (behaviour.GetEnabled() && behaviour.IsAddedToManager() && behaviour.GetInstance() != nullptr)
            behaviour.AddImageEffect();
    }
}

// Fills a table of plain functions through which component code reaches scripting. Classes travel
// as void pointers, so that side needs no scripting types, and the lambdas capture nothing because
// they have to convert to function pointers.
ComponentScriptingServices MakeComponentServices()
{
    ComponentScriptingServices services;
    services.getClassOfTypeObject = [](ScriptingObjectPtr type) -> void* { return ScriptingClassFromSystemType(type); };
    services.getMonoBehaviourClass = []() -> void* { return GetCoreScriptingClasses().monoBehaviour; };
    services.isSubclassOf = [](void* klass, void* parent)
    {
        // The inequality makes this a strict test: a class does not count as its own subclass.
        return klass != parent &&
               IsScriptingSubclassOf(static_cast<ScriptingClassPtr>(klass), static_cast<ScriptingClassPtr>(parent));
    };
    services.getClassName = [](void* klass) { return GetScriptingClassName(static_cast<ScriptingClassPtr>(klass)); };
    services.ensureScriptForClass = [](void* klass)
    {
        if (FindMonoScriptByClass(static_cast<ScriptingClassPtr>(klass)) == nullptr)
            CreateMonoScriptForClass(static_cast<ScriptingClassPtr>(klass));
    };
    services.bindBehaviourToClass = [](Dazaz::Component& component, void* klass)
    {
        if (!IsMonoBehaviour(&component))
            return false;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        // Binding may wake the script, which may destroy the behaviour.
        const InstanceID id = behaviour.GetInstanceID();
        behaviour.SetScriptClass(static_cast<ScriptingClassPtr>(klass));
        // The alive test goes by the saved ID and comes first; the reference may be used only if
        // it holds.
        return MonoBehaviour::IsInstanceAlive(id) && behaviour.GetInstance() != nullptr;
    };
    services.getOrCreateWrapper = [](Object& object) { return GetScriptingWrapper(&object); };
    services.getScriptOfClass = [](void* klass, ComponentScriptInfo& info)
    {
        const MonoScript* script = FindMonoScriptByClass(static_cast<ScriptingClassPtr>(klass));
        if (script == nullptr)
            return false;
        info.validity = GetMonoScriptType(*script);
        info.isEditorScript = script->IsEditorScript();
        info.name = script->GetClassName().c_str();
        return true;
    };
    services.findScriptClassByName = [](const char* name) -> void*
    {
        const MonoScript* script = FindMonoScriptByFullName(name);
        return script != nullptr ? GetMonoScriptClass(*script) : nullptr;
    };
    services.getClassDisallowingMultiple = [](void* klass) -> void*
    { return GetParentTypeDisallowingMultipleInclusion(static_cast<ScriptingClassPtr>(klass)); };
    services.getRequiredClasses = [](void* klass, dynamic_array<void*>& classes)
    {
        ScriptingArrayPtr types = GetRequiredComponents(static_cast<ScriptingClassPtr>(klass));
        // A class without required components may give a null array, which is treated as empty.
        const int32_t count = types != nullptr ? GetScriptingArrayLength(types) : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            if (ScriptingObjectPtr type = GetScriptingArrayObjectElement(types, i))
            {
                // Elements that are null or do not lead to a class are skipped, so the result can
                // be shorter than the array.
                if (ScriptingClassPtr required = ScriptingClassFromSystemType(type))
                    classes.push_back(required);
            }
        }
    };
    services.getClassNamespace = [](void* klass)
    { return GetScriptingClassNamespace(static_cast<ScriptingClassPtr>(klass)); };
    services.getClassForNativeType = [](const TypeRecord* type) -> void*
    { return GetScriptingClassForNativeType(type); };
    services.getBehaviourScriptClass = [](const Dazaz::Component& component) -> void*
    { return IsMonoBehaviour(&component) ? static_cast<const MonoBehaviour&>(component).GetScriptClass() : nullptr; };
    services.isBehaviourDestroying = [](const Dazaz::Component& component)
    { return IsMonoBehaviour(&component) && static_cast<const MonoBehaviour&>(component).IsDestroying(); };
    services.getAudioCustomFilterDSP = [](Dazaz::Component& component, bool create) -> FMOD::DSP*
    {
        if (!IsMonoBehaviour(&component))
            return nullptr;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        return create ? behaviour.GetOrCreateAudioCustomFilterDSP() : behaviour.GetAudioCustomFilterDSP();
    };
    services.getAudioCustomFilter = [](Dazaz::Component& component) -> AudioCustomFilter*
    { return IsMonoBehaviour(&component) ? static_cast<MonoBehaviour&>(component).GetAudioCustomFilter() : nullptr; };
    services.invokeAudioFilterRead = [](Dazaz::Component& component, ScriptingObjectPtr samples, int channels)
    {
        return IsMonoBehaviour(&component) && static_cast<MonoBehaviour&>(component).InvokeAudioFilterRead(
                                                  static_cast<ScriptingArrayPtr>(samples), channels);
    };
    return services;
}

// Its address is handed out by InstallScriptBehaviourServices, so the table has to live as long as
// the program.
const ComponentScriptingServices kComponentServices = MakeComponentServices();

// A copy binds to its source's script (or class, for a behaviour bound by
// class alone) before its fields are read, so that it reads them in the
// source's layout. Its script object is made here, just before the copy of
// the same behaviour reads its fields, where a read that bound it would make
// it.
void BindCloneScript(const Object& source, Object& clone)
{
    if (!IsMonoBehaviour(&source) || !IsMonoBehaviour(&clone))
        return;
    const MonoBehaviour& from = static_cast<const MonoBehaviour&>(source);
    // A source with neither script nor class leaves the clone as it is; there is no layout to take
    // over.
    if (from.GetScript().Get() != nullptr || from.GetScriptClass() != nullptr)
        static_cast<MonoBehaviour&>(clone).CopyScriptFrom(from);
}
} // namespace MonoBehaviourDetail

void InstallScriptBehaviourServices()
{
    InstallMonoScriptServices();
    SetScriptExecutionOrderQuery(&MonoBehaviourDetail::ExecutionOrderOf);
    SetScriptInstanceQuery(&MonoBehaviourDetail::ScriptInstanceOf);
    SetComponentScriptingServices(&MonoBehaviourDetail::kComponentServices);
    SetCloneScriptBinder(&MonoBehaviourDetail::BindCloneScript);
    GetCameraImageEffectHooks().registerEffectsOf = &MonoBehaviourDetail::RegisterImageEffectsOf;
    GetCameraRenderObjectHooks().call = &MonoBehaviourDetail::RunOnRenderObject;
    InstallSceneManagerScriptingCallbacks();
    // Script fields move through command providers filled from the managed
    // classes, so they are made each time the scripting manager wakes.
    GetGlobalCallbacks().scriptingManagerAwake.Unregister(&RegisterSerializationCommandProviders);
    // Unregistering first means that installing more than once still leaves a single registration,
    // so the providers are not built twice per wake.
    GetGlobalCallbacks().scriptingManagerAwake.Register(&RegisterSerializationCommandProviders);
}

namespace MonoBehaviourDetail
{
void InstallAtStart(void*)
{
    InstallScriptBehaviourServices();
}
// Constructing this static object enters InstallAtStart in the initialization registry; there is
// no matching clean-up function.
const InitCleanupRegistration kInstallRegistration(&InstallAtStart, nullptr, 0);
} // namespace MonoBehaviourDetail
