#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"

class Object;
struct TypeRecord;

// One resource compiled into the player's built-in resource file.
struct BuiltinResourceEntry
{
    const char* name;
    const TypeRecord* type;
    SInt64 localID;
    InstanceID instanceID;
    SInt32 flag;
};

// The engine's own assets (error and clear shaders, the default font, the
// primitive meshes, the GUI skin, splash images), each known by a fixed
// local id in "Library/dazaz default resources" and looked up by
// (class, name). One name may exist under several classes ("Arial.ttf" is a
// font, its material and its texture).
class BuiltinResourceManager
{
public:
    BuiltinResourceManager();
    ~BuiltinResourceManager();

    // Registers the built-in list (asking the file layer for each entry's
    // instance id), sorts it once and enables the lookups.
    void InitializeResources();
    // Deletes every loaded built-in object and empties the list.
    void DestroyResources();

    // The object of that class and name, loaded on demand; null (with an
    // error) when it cannot be had.
    Object* GetResource(const TypeRecord* type, const char* name);
    // The entry's instance id, or 0.
    InstanceID FindEntry(const TypeRecord* type, const char* name) const;

    // Appends one entry; the list is sorted by the next SortEntries.
    void RegisterResource(SInt64 localID, const char* name, const TypeRecord* type, SInt32 flag = 0);
    void SortEntries();

    bool AreResourcesEnabled() const { return m_BuiltinResourcesEnabled; }
    const dynamic_array<BuiltinResourceEntry>& GetEntries() const { return m_Entries; }
    const core::string& GetResourcePath() const { return m_ResourcePath; }

private:
    core::string m_ResourcePath;
    bool m_BuiltinResourcesEnabled;
    dynamic_array<BuiltinResourceEntry> m_Entries;
};

// The process-wide instance (created on first use under the "Resource"
// label).
BuiltinResourceManager& GetBuiltinResourceManager();
// Engine graphics start: fills and sorts the list once.
void InitializeBuiltinResources();
// Engine shut-down.
void DestroyBuiltinResources();

// The class id a built-in entry is ordered by: the registered id, else the id
// the engine class table lists for the record; -1 for null or unknown.
SInt32 GetBuiltinResourceClassID(const TypeRecord* type);
