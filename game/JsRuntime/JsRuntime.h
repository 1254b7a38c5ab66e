#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/JsBinding/JsbApi.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/GC.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

struct JsCallContext;
struct JsObjectHandle;

// A script object's managed counterpart: the object itself (strong) or a
// weak reference to a JsObjectHandle (weak).
struct JsObjectEntry
{
    int32_t jsObjectId = 0;
    System::Object* target = nullptr;
    bool weak = false;
};

// A script value named by its id in the native value table, as a bound
// member hands it to scripts: the script receives the value itself (0 reads
// as undefined).
struct JsObjectId
{
    int32_t id = 0;
    JsObjectId() = default;
    JsObjectId(int32_t value) : id(value) {}
    static void DefineClass(ro2ded::ClassBuilder<JsObjectId>& c);
};

// Member callbacks of a bound class, addressed by (class slot, member index).
using JsFieldCallback = void (*)(JsCallContext& context);
using JsPropertyCallback = void (*)(JsCallContext& context);
using JsMethodCallback = bool (*)(JsCallContext& context, int32_t argc);

struct JsMethodCallbackInfo
{
    JsMethodCallback callback = nullptr;
    const char* name = nullptr;
};

struct JsClassCallbacks
{
    // The bound class's record through its getter: registration only names
    // the class, its record is built when first asked for (a script's first
    // use of the class). Null for a slot without a C++ class.
    ro2ded::ClassGetter typeOf = nullptr;
    RuntimeClass* Type() const { return typeOf != nullptr ? typeOf() : nullptr; }
    // The managed name, also for a slot whose C++ class does not exist yet.
    const char* typeName = nullptr;
    std::vector<JsFieldCallback> fields;
    std::vector<JsPropertyCallback> properties;
    std::vector<JsMethodCallbackInfo> constructors;
    std::vector<JsMethodCallbackInfo> methods;
};

// The receiver and counters shared by every member callback of CS.Call, and
// the calls from managed code into script functions.
struct JsCallContext
{
    bool isGet = false;
    int32_t thisObjectId = 0;
    System::Object* thisObject = nullptr;
    int32_t callCount = 0;
    // The bound member the running CS.Call reached, for lines that name it:
    // the class's managed name, and the method's or constructor's (null for
    // a field or property).
    const char* className = nullptr;
    const char* memberName = nullptr;

    bool Call(int32_t op, int32_t classSlot, int32_t memberIndex, bool isStatic, int32_t argc);

    bool CallJsFunction(int32_t thisId, int32_t functionId);
    bool CallJsFunctionWithArg(int32_t thisId, int32_t functionId, System::Object* arg);
    template <typename T> bool CallJsFunctionWithValue(int32_t thisId, int32_t functionId, T value);
    bool CallJsFunctionWithArgs(int32_t thisId, int32_t functionId, System::Object* a, System::Object* b);
    bool CallJsFunctionWithArgs(int32_t thisId, int32_t functionId, System::Object* a, System::Object* b,
                                System::Object* c);
    bool CallJsFunctionWithArgs(int32_t thisId, int32_t functionId, System::ArrayOf<System::Object*>* args);
    bool CallJsFunctionByName(int32_t objectId, System::String* name);
    bool CallJsFunctionByName(int32_t objectId, System::String* name, System::Object* a);
    bool CallJsFunctionByName(int32_t objectId, System::String* name, System::Object* a, System::Object* b);
    bool CallJsFunctionByName(int32_t objectId, System::String* name, System::Object* a, System::Object* b,
                              System::Object* c);
    bool CallJsFunctionByName(int32_t objectId, System::String* name, System::ArrayOf<System::Object*>* args);
    // A handler the game expects the scripts to give: as CallJsFunctionByName,
    // with a warning naming the caller and the name when it holds no function.
    bool CallJsHandlerByName(int32_t objectId, System::String* name, System::Object* a, const char* caller);

    // Stops a member callback: the receiver must be live and of the class.
    System::Object* Receiver(RuntimeClass* declaringClass) const;
};

// A bound member reached by reflection (members of generic classes, generic
// methods): what the lookup matches, and where it found it last. Generated
// callbacks keep one per member in their statics.
struct JsMemberSignature
{
    const char* name;
    // The managed full name of the declaring class (the generic definition
    // for a generic class, "Ns.Name`1").
    const char* declaringType;
    // Description type names, "ref " or "out " in front for by-reference
    // parameters; a name without a namespace (other than the primitives and
    // "string") is a generic parameter and reads as any value. A property's
    // record lists the property's type after its index parameters.
    const char* const* parameterTypes;
    int32_t parameterCount;
    int32_t genericArity = 0;
    bool isStatic = false;
    RuntimeClass* foundOn = nullptr;
    const ro2ded::MethodInfo* found = nullptr;
};

// Decides whether script source may run: the bytes of a script read from
// path. The content loader installs its own check against the digests of its
// content records; the default passes scripts inside the app's script root.
using JsScriptVerifier = bool (*)(System::String* path, System::ArrayOf<uint8_t>* bytes);

// The binding session: object maps, value conversion, registered classes,
// script loading and the native callbacks.
struct JsRuntime
{
    using IdMap = ro2ded::gc_unordered_map<int32_t, JsObjectEntry>;
    using ReverseMap = ro2ded::gc_unordered_map<System::Object*, JsObjectEntry>;
    using DelegateKey = std::pair<int32_t, RuntimeClass*>;
    // Ordered by function id first, so that releasing a function finds its
    // delegates (one per delegate type) without walking the others.
    struct DelegateKeyLess
    {
        bool operator()(const DelegateKey& a, const DelegateKey& b) const
        {
            if (a.first != b.first)
                return a.first < b.first;
            return std::less<const void*>()(a.second, b.second);
        }
    };
    using DelegateMap = ro2ded::gc_map<DelegateKey, System::WeakReference*, DelegateKeyLess>;
    // The entry of each function delegate by the address of its target (the
    // closure a script delegate is made over), and that address by entry:
    // plain numbers the collector does not follow, checked against the
    // weak reference on every look-up.
    using DelegateTargetMap = std::unordered_map<uintptr_t, DelegateKey>;
    using DelegateTargetBits = std::map<DelegateKey, uintptr_t, DelegateKeyLess>;
    // Entries that removals of function delegates have looked at, over the
    // process.
    static inline uint64_t delegateEntriesVisited = 0;

    static inline int32_t sessionId = 1;
    static inline int32_t firstIdOfSession = 0;
    static inline bool initialized = false;
    static inline bool shuttingDown = false;

    static IdMap& objectsById();
    static ReverseMap& objectIds();
    static IdMap& previousObjectsById();
    static ReverseMap& previousObjectIds();
    static DelegateMap& functionDelegates();
    static DelegateTargetMap& delegatesByTarget();
    static DelegateTargetBits& delegateTargets();
    static void ClearFunctionDelegates();
    static std::vector<JsClassCallbacks>& registeredClasses();
    static JsCallContext& callContext();

    static bool IsShuttingDown() { return shuttingDown; }
    // The script engine belongs to the thread that started it; script code
    // never runs on another (the audio kit calls sample callbacks on its
    // mixer thread).
    static inline std::thread::id scriptThread;
    static bool OnScriptThread()
    {
        return scriptThread == std::thread::id() || scriptThread == std::this_thread::get_id();
    }
    static bool IsIdOfPreviousSession(int32_t id) { return id < firstIdOfSession; }

    // Object maps.
    static System::Object* GetObjectById(int32_t id);
    // The handle of a script function's id: the mapped one or a new one.
    static JsObjectHandle* FunctionHandleFor(int32_t functionId);
    static void AddObjectMapping(int32_t id, System::Object* obj, bool weak);
    static void RemoveObjectMapping(int32_t id, int32_t session);
    static void ReplaceValueObject(int32_t id, System::Object* box);
    static int32_t FindJsObjectId(System::Object* obj);
    static void ResetObjectMaps();

    // Value conversion; mode as in CS.Call.
    static System::Object* GetObjectArg(int32_t mode);
    // Whether an argument's managed side is only the handle of a script's own
    // object (a plain object, a function), not an engine object or a value.
    static bool IsScriptOwnObject(System::Object* obj);
    static System::Object* GetAnyValueArg(int32_t mode);
    static void PushValueToJs(int32_t mode, System::Object* value);
    static int32_t CreateJsObjectFor(int32_t mode, System::Object* obj);
    // The script classes that mirror managed enumerators and delegates that
    // were not made over a script function.
    static constexpr const char* kEnumeratorClass = "JsEnumerator";
    static constexpr const char* kDelegateClass = "JsDelegate";
    // The assembly a type name without one is looked up in first.
    static constexpr const char* kGameAssemblyName =
        "Assembly-Game-firstpass, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Then the engine's own: its classes are named there once built, whether
    // or not the host opened that assembly.
    static constexpr const char* kEngineAssemblyName = "DazazEngine";
    // A type named by a script, cached per name (an unresolved name as
    // null); null or empty names give null, unresolved ones the fallback.
    static RuntimeClass* GetTypeByName(System::String* name, RuntimeClass* fallback);
    // A System.Type argument: the type of a bound class the script passes
    // (the class itself) or named by a string argument, or null.
    static System::Type* GetTypeArg(int32_t mode);
    static inline int32_t typeNameScans = 0;
    // The script class a managed type's mirror is made of; worked out once
    // per type.
    static System::String* GetJsClassName(RuntimeClass* klass);
    // The mirror of a managed list names its element type ("_elementtype"),
    // so that the glue takes the overload of that list type.
    static void NoteElementType(int32_t id, RuntimeClass* klass);

    // Members reached by reflection. The closed type or method over the type
    // names the script passes first (one per generic parameter); null when a
    // name does not resolve or the combination was never instantiated.
    static RuntimeClass* MakeGenericTypeFromArgs(RuntimeClass* definition);
    static const ro2ded::MethodInfo* MakeGenericMethodFromArgs(RuntimeClass* type, JsMemberSignature& signature,
                                                               int32_t count);
    // The member callbacks of reflected members; a member that cannot be
    // resolved raises a script error.
    static bool CallReflectedMethod(JsCallContext& context, JsMemberSignature& signature, int32_t argc);
    static bool ConstructReflected(JsMemberSignature& signature, int32_t argc);
    static void AccessReflectedProperty(JsCallContext& context, JsMemberSignature& signature, bool writable);
    // A public parameterless static method named by strings: resolved through
    // the type cache (null when there is none), or by walking every opened
    // assembly (false when none has it).
    static System::Object* InvokeStatic(System::String* typeName, System::String* methodName);
    static bool InvokeStaticByTypeName(System::String* typeName, System::String* methodName);

    // Delegates made over script functions, one per (function, delegate type).
    static System::Delegate* GetFunctionDelegate(int32_t id, RuntimeClass* delegateType);
    static void AddFunctionDelegate(int32_t id, System::Delegate* delegate);
    static void RemoveFunctionDelegate(int32_t id);
    static int32_t FindFunctionIdForDelegate(System::Delegate* delegate);
    // Drops the function-entry state of a released script function.
    static void RemoveFunctionEntry(int32_t id) { RemoveFunctionDelegate(id); }

    // Engine life and scripts.
    static inline JsScriptVerifier scriptVerifier = nullptr;
    static inline bool scriptBundleReleased = false;
    static inline bool usePrecompiledScripts = false;
    // Shut-down also ends the engine library (1), or keeps it for a later
    // session in the same process (0).
    static inline int32_t engineShutdownMode = 1;
    static void Init(void (*done)(bool success));
    static bool RequireScript(System::String* name);
    static System::ArrayOf<uint8_t>* ReadScriptBytes(System::String* name);
    static System::String* NormalizeScriptName(System::String* name);
    // Scripts come from the loader's script bundle when its index lists one
    // (bundle mode), else from files.
    static bool ScriptsFromBundle();
    // Unloads the script bundle, keeping the objects taken from it.
    static void ReleaseScriptBundle();
    static bool VerifyInsideScriptRoot(System::String* path, System::ArrayOf<uint8_t>* bytes);
    static void Shutdown();
    static std::unordered_map<std::string, bool>& loadedScripts();

    // The native callbacks.
    static int32_t OnErrorReport(JSContext* cx, const char* message, JSErrorReport* report);
    static int32_t OnCsCall(int32_t op, int32_t classSlot, int32_t memberIndex, bool isStatic, int32_t argc);
    static bool OnRequire(JSContext* cx, uint32_t argc, JS::Value* vp);
    static void OnFinalize(int32_t id);
    static bool OnPrint(JSContext* cx, uint32_t argc, JS::Value* vp);
};

// Type facts read at start-up from two list files in the script folder: the
// types scripts may not name, and script class -> component type name.
struct JsTypeInfo
{
    static constexpr const char* kScriptClassMapFile = "ScriptClassMap.json";
    static constexpr const char* kExcludedTypesFile = "ExcludedTypes.json";
    static std::unordered_set<std::string>& excludedTypeNames();
    // A key may map to no class name at all (null in the list).
    static std::unordered_map<std::string, std::optional<std::string>>& scriptClassMap();
    // False (logged) when a list cannot be read or is not a list of the
    // expected shape; start-up then fails.
    static bool LoadTypeLists();

    // The global script function asked whether a component of one script
    // class serves a request for another, and the separator of the keys its
    // answers are remembered under.
    static constexpr const char* kKindFunction = "jsIsScriptClassKindOf";
    static constexpr const char* kKindSeparator = "|";
    // The forwarding component class that serves a script class; empty when
    // the map has no entry, null when it maps to null. A null name raises
    // ArgumentNullException.
    static System::String* GetComponentClassName(System::String* scriptClassName);
    static bool IsScriptClassName(System::String* name);
    static bool IsExcludedTypeName(System::String* name);
    // Whether a type is added to and looked up on game objects as itself
    // (an engine type or a game component class scripts may use) rather
    // than as a script class; worked out once per type.
    static bool IsManagedComponentType(RuntimeClass* type);
    // The scripts' answer, asked once per pair of names and then kept (also
    // a false one given because the scripts had no kind function).
    static bool IsScriptClassKindOf(System::String* requested, System::String* actual);
    static std::unordered_map<std::string, bool>& kindAnswers();
};

// The script folder under the application's data path.
struct JsScriptPaths
{
    // Set by tests and tools; empty means the application's data path.
    static inline std::string dataPath;
    static std::string ScriptRoot();
    // Starts compiling the script sources of a script root (its ".js" files)
    // on a helper thread, so that a session requiring them soon after runs
    // them without compiling; called before the start-up work it overlaps.
    // A stored form of the self-hosted code in the root ("SelfHosted.cache",
    // which the build writes beside precompiled scripts) is used first:
    // with it and no sources nothing runs on a helper.
    static void CompileSourcesAhead(const std::string& scriptRoot);
};

// Work handed to the main thread by other threads (the finalizer releasing
// script references); run at the start of the host's frame.
struct JsMainThreadQueue
{
    static void QueueOnMainThread(std::function<void()> action);
    static void RunQueuedActions();
    static bool HasQueuedActions();
};
