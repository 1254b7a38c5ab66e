#pragma once

#include <map>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/ScriptingTypes.h"

struct TypeRecord;
struct MonoScriptCache;

// The scripting manager: loads the managed assemblies and keeps the tables
// the engine reads managed classes from (the common core-library table and
// the class of every engine type). A global manager (slot 5); the concrete
// manager, the registered class, is MonoManager.
class ScriptingManager : public GlobalGameManager
{
public:
    explicit ScriptingManager(MemoryLabel label = kMemScriptManager, ObjectCreationMode mode = kCreateObjectDefault);
    ~ScriptingManager() override;
    ScriptingManager(const ScriptingManager&) = delete;
    ScriptingManager& operator=(const ScriptingManager&) = delete;

    CommonScriptingClasses& GetCommonClasses() { return m_CommonScriptingClasses; }

    // The managed class of an engine type (its own, else its nearest base
    // type's); null when none.
    ScriptingClassPtr GetScriptingClassForNativeType(const TypeRecord* type) const;
    // The engine type whose own name the class has; null when none.
    const TypeRecord* GetNativeTypeForScriptingClass(ScriptingClassPtr klass) const;

    virtual int GetAssemblyCount() const { return 0; }
    virtual ScriptingImagePtr GetAssemblyImage(int index) const { return nullptr; }

    // Rebuilds the per-engine-type class table and the class-to-type pairs
    // from the engine's type registry. Only the types and names are taken
    // here: the managed class of a type is looked up (and its record built)
    // when first asked for, then kept.
    void RebuildNativeTypeTables();

    // The script assets ("m_Scripts"): instance ids, ascending, no duplicates.
    const dynamic_array<InstanceID>& GetScripts() const { return m_Scripts; }
    void AddScript(InstanceID id);

    // The shared method caches of script classes, one per class. The map
    // holds one counted reference of each; the script-behaviour module
    // manages the counts.
    typedef std::map<ScriptingClassPtr, MonoScriptCache*, std::less<ScriptingClassPtr>,
                     LabelAllocator<std::pair<ScriptingClassPtr const, MonoScriptCache*>, kMemScriptManager>>
        ScriptCacheMap;
    ScriptCacheMap& GetScriptCaches() { return m_ScriptCaches; }
    // How the map's reference of a cache is let go of when the manager goes
    // (the scripts keep theirs); the script-behaviour module installs it.
    static void SetScriptCacheRelease(void (*release)(MonoScriptCache* cache));

protected:
    // One per runtime type index. The answers are filled in on first ask, by
    // any thread (the same answer each time), and read through atomic_ref.
    struct NativeTypeClass
    {
        ScriptingClassPtr own = nullptr;   // the class of the type's own name
        ScriptingClassPtr klass = nullptr; // own, else the nearest base's
        uint8_t ownState = kUnasked;
        uint8_t classState = kUnasked;
    };
    enum : uint8_t
    {
        kNotEngineType = 0, // not derived from Object (or the root): no class
        kUnasked = 1,
        kResolved = 2,
    };
    struct NativeTypeName
    {
        const char* name;
        const TypeRecord* type;
    };
    struct PseudoNativeType
    {
        const char* namespaze;
        const char* name;
        bool corlib;
        const TypeRecord* type;
    };

    ScriptingClassPtr OwnClassOf(const TypeRecord* type) const;
    const TypeRecord* OwnNativeTypeOf(ScriptingClassPtr klass) const;

    CommonScriptingClasses m_CommonScriptingClasses;
    mutable dynamic_array<NativeTypeClass> m_ScriptingClassesByTypeIndex;
    // The engine types by name (strcmp order), the first type of a name in
    // registry order: the reverse map looks a class up by its name.
    dynamic_array<NativeTypeName> m_NativeTypesByName;
    // Classes paired with native pseudo types, after the types' own classes.
    dynamic_array<PseudoNativeType> m_PseudoNativeTypes;
    dynamic_array<InstanceID> m_Scripts;
    ScriptCacheMap m_ScriptCaches;
};

// The process's scripting manager (null before the global managers load).
ScriptingManager* GetScriptingManager();
void SetScriptingManager(ScriptingManager* manager);
// The common core-library table inside the scripting manager.
CommonScriptingClasses& GetCommonScriptingClasses();
// The scripting manager's type tables; null while there is no manager.
ScriptingClassPtr GetScriptingClassForNativeType(const TypeRecord* type);
const TypeRecord* GetNativeTypeForScriptingClass(ScriptingClassPtr klass);

int GetAssemblyIndex(const ScriptingManager& manager, ScriptingImagePtr image);
ScriptingImagePtr GetAssemblyImage(const ScriptingManager& manager, int index);

// Caches of managed classes that engine modules build from the loaded
// assemblies: every scripting-manager awake runs the builders in order.
// A function already in its list is not added again. At most 64 of each.
typedef void (*ScriptingCacheCallback)();
void RegisterScriptingCacheCallbacks(ScriptingCacheCallback builder, ScriptingCacheCallback cleanup);
void RunScriptingCacheBuilders();

// Script-field serialization queries.
bool IsGenericListClass(ScriptingClassPtr klass);
bool IsGenericDictionaryClass(ScriptingClassPtr klass);
// The items array field of a generic list class (its second field); null for
// any other class.
ScriptingFieldPtr GetGenericListItemsField(ScriptingClassPtr klass);
core::string UnsupportedEnumTypeMessage(ScriptingFieldPtr field);

// Attribute queries answered by DazazEngine.AttributeHelperEngine; a managed
// exception is logged and gives null / 0.
ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass);
ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);
int GetDefaultExecutionOrderFor(ScriptingClassPtr klass);
