/*
 * Holds the stored assembly names and script ids and turns the names into opened images and
 * looked-up managed classes. Transfer moves only the stored part; managed code first runs in
 * AwakeAfterLoad, once the global managers are loaded. That awake is a chain in which later steps
 * read what earlier ones made: images, exception catcher, class caches, common table, native type
 * tables, statics, and last the listeners. Images and names share their indices once
 * LoadAssemblies has run.
 */
#include "Runtime/scripting/MonoManager.h"

#include <algorithm>
#include <string>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingStatics.h"
#include "Runtime/serialize/SerializeTraits.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"

IMPLEMENT_REGISTER_CLASS(MonoManager, 116, 0);

namespace mono_manager
{
// What the stored script list refers to.
struct MonoScriptReference
{
    static constexpr const char* kTypeName = "MonoScript";
};

// "m_Scripts" as stored: a set of script references. The manager keeps the
// ids ascending and unique whatever the file holds.
struct StoredScripts
{
    dynamic_array<InstanceID>* ids;
    static const char* GetTypeString() { return "set"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The ids travel as PPtr elements in a temporary array, so the stored form is a set of
        // object references while the manager itself keeps plain instance ids.
        dynamic_array<PPtr<MonoScriptReference>> scripts(kMemTempAlloc);
        for (InstanceID id : *ids)
            scripts.push_back(PPtr<MonoScriptReference>::FromInstanceID(id));
        // The reading backends bound the stored count by what the stream holds.
        SerializeTraits<dynamic_array<PPtr<MonoScriptReference>>>::Transfer(scripts, transfer);
        // Writing ends here and leaves ids untouched; the rebuild below is for transfers that
        // bring data in.
        if constexpr (TransferFunction::kIsWriting)
            return;
        // Stored references 7, null, 3, 7 become 7, 3, 7 without the null, then 3, 7, 7 sorted,
        // then 3, 7.
        ids->clear();
        for (const PPtr<MonoScriptReference>& script : scripts)
        {
            if (!script.IsNull())
                ids->push_back(script.GetInstanceID());
        }
        std::sort(ids->begin(), ids->end());
        // std::unique drops only equal neighbours, so the sort has to come first.
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
};
} // namespace mono_manager

MonoManager::MonoManager(MemoryLabel label, ObjectCreationMode mode)
    : ScriptingManager(label, mode), m_AssemblyNames(kMemScriptManager), m_AssemblyImages(kMemScriptManager)
{
}

MonoManager::~MonoManager()
{
    // Log messages written after this point no longer go through the managed extractor.
    SetManagedStackTraceExtractor(nullptr);
}

template <class TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    mono_manager::StoredScripts scripts{&m_Scripts};
    transfer.Transfer(scripts, "m_Scripts");
    TRANSFER(m_AssemblyNames);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

ScriptingImagePtr MonoManager::GetAssemblyImage(int index) const
{
    // The bound is the number of images, not of names: before LoadAssemblies has run every index
    // gives null. With 3 images, 0 to 2 are looked up and -1 or 3 give null.
    return index >= 0 && index < GetAssemblyCount() ? m_AssemblyImages[static_cast<size_t>(index)] : nullptr;
}

void MonoManager::LoadAssemblies()
{
    // Cleared first so that a second run starts from null slots and keeps no image pointer of the
    // previous one.
    m_AssemblyImages.clear();
    m_AssemblyImages.resize_initialized(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        // A skipped name keeps its null slot. Names "A.dll", "", "B.dll" leave slot 1 null, and
        // B.dll still sits at index 2.
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = ro2ded::OpenAssembly(m_AssemblyNames[i].c_str());
    }
}

void MonoManager::FillCommonScriptingClasses()
{
    CommonScriptingClasses& common = m_CommonScriptingClasses;
    // The engine image is taken from the core table's object class, so that table must be filled
    // before this runs; without the class the image is null.
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    common.engineImage = engineObject != nullptr ? engineObject->image : nullptr;
    common.iEnumerator = RequireCorlibClass("System.Collections", "IEnumerator");
    common.systemObject = RequireCorlibClass("System", "Object");
    common.valueType = RequireCorlibClass("System", "ValueType");
    common.attribute = RequireCorlibClass("System", "Attribute");
    common.string = RequireCorlibClass("System", "String");
    common.int32 = RequireCorlibClass("System", "Int32");
    common.floatClass = RequireCorlibClass("System", "Single");
    common.doubleClass = RequireCorlibClass("System", "Double");
    common.sByte = RequireCorlibClass("System", "SByte");
    common.byteClass = RequireCorlibClass("System", "Byte");
    common.charClass = RequireCorlibClass("System", "Char");
    common.intPtr = RequireCorlibClass("System", "IntPtr");
    common.uInt16 = RequireCorlibClass("System", "UInt16");
    common.uInt32 = RequireCorlibClass("System", "UInt32");
    common.uInt64 = RequireCorlibClass("System", "UInt64");
    common.int16 = RequireCorlibClass("System", "Int16");
    common.int64 = RequireCorlibClass("System", "Int64");
    common.boolean = RequireCorlibClass("System", "Boolean");
    common.multicastDelegate = RequireCorlibClass("System", "MulticastDelegate");
    common.attributeUsageAttribute = RequireCorlibClass("System", "AttributeUsageAttribute");
    common.hashtable = RequireCorlibClass("System.Collections", "Hashtable");
    common.arrayList = RequireCorlibClass("System.Collections", "ArrayList");
    common.iList = RequireCorlibClass("System.Collections", "IList");
    common.iDictionary = RequireCorlibClass("System.Collections", "IDictionary");
    common.dateTime = RequireCorlibClass("System", "DateTime");
    // These are the interfaces' own methods; GetVirtualMethodForObject gives the one that a
    // particular object implements.
    common.iEnumerator_MoveNext = RequireCorlibMethod("System.Collections", "IEnumerator", "MoveNext");
    common.iEnumerator_get_Current = RequireCorlibMethod("System.Collections", "IEnumerator", "get_Current");
    common.iDisposable_Dispose = RequireCorlibMethod("System", "IDisposable", "Dispose");
    common.enumClass = RequireCorlibClass("System", "Enum");
    // Needs floatClass from above, as the one-dimensional array class is made from its element
    // class.
    common.floatArray = common.floatClass != nullptr ? ro2ded::GetArrayClass(common.floatClass, 1) : nullptr;
}

void MonoManager::AwakeAfterLoad()
{
    LoadAssemblies();

    ScriptingMethodPtr catcher =
        FindScriptingMethod("DazazEngine.dll", "DazazEngine", "UnhandledExceptionHandler", "RegisterUECatcher");
    // The catcher is optional: when the engine assembly has no such method, the awake simply goes
    // on.
    if (!catcher.IsNull())
    {
        // A raise in the catcher's registration comes back in this slot and is logged; it does not
        // stop the awake.
        Ro2DedObject* exception = nullptr;
        ro2ded::RuntimeInvoke(catcher.method, nullptr, nullptr, &exception);
        if (exception != nullptr)
            LogScriptingException(exception, 0, nullptr);
    }

    // Registering comes before the run so that the core classes are built along with the other
    // caches, and the common table comes after it because it reads the core object class.
    RegisterCoreScriptingClassesBuilder();
    RunScriptingCacheBuilders();
    FillCommonScriptingClasses();

    RebuildNativeTypeTables();

    // The hook that appends managed stack traces to log messages belongs to
    // the managed invocation layer, which installs it with
    // SetManagedStackTraceExtractor.

    CreateScriptingStatics();
    // Comes last because listeners may use all that was set up above. One of them, in
    // ScriptingExceptionLogging.cpp, installs the managed stack-trace hook.
    GetGlobalCallbacks().scriptingManagerAwake.Invoke();
}
