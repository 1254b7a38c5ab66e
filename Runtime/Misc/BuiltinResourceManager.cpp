#include "Runtime/Misc/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PPtr.h"

namespace
{
StaticObjectHolder<BuiltinResourceManager>& GetBuiltinResourceManagerHolder()
{
    static StaticObjectHolder<BuiltinResourceManager> holder(kMemResource, "Misc", "BuiltinResourceManager",
                                                             kStaticObjectCreateOnAccess, 0);
    return holder;
}

const char* const kBuiltinResourcePath = "Library/dazaz default resources";

// The one name that is searched even before the list is filled (the splash
// screen may ask that early).
const char* const kAlwaysSearchedName = "Soft.psd";

// The line the missing-resource error reports.
const int kMissingResourceLine = 1106;

struct BuiltinResourceDefinition
{
    SInt64 localID;
    const char* name;
    int engineClassIndex;
    SInt32 flag;
};

constexpr int kShader = EngineClassIndex("Shader");
constexpr int kTexture2D = EngineClassIndex("Texture2D");
constexpr int kFont = EngineClassIndex("Font");
constexpr int kMaterial = EngineClassIndex("Material");
constexpr int kMesh = EngineClassIndex("Mesh");
constexpr int kSprite = EngineClassIndex("Sprite");
constexpr int kMonoBehaviour = EngineClassIndex("MonoBehaviour");
constexpr int kMonoScript = EngineClassIndex("MonoScript");

// Registration order of the built-in resource file.
const BuiltinResourceDefinition kBuiltinResources[] = {
    {17, "Internal-ErrorShader.shader", kShader, 0},
    {68, "Internal-Clear.shader", kShader, 0},
    {69, "Internal-Colored.shader", kShader, 0},
    {9, "Internal-GUITexture.shader", kShader, 0},
    {10001, "Soft.psd", kTexture2D, 0},
    {10100, "Arial.ttf", kFont, 0},
    {10101, "Font.shader", kShader, 1},
    {10102, "Arial.ttf", kMaterial, 1},
    {10103, "Arial.ttf", kTexture2D, 0},
    // The material a GUIText without material or font draws with.
    {10104, "Font.mat", kMaterial, 0},
    {10202, "Cube.fbx", kMesh, 1},
    {10206, "New-Cylinder.fbx", kMesh, 1},
    {10207, "New-Sphere.fbx", kMesh, 1},
    {10208, "New-Capsule.fbx", kMesh, 1},
    {10209, "New-Plane.fbx", kMesh, 1},
    {10210, "Quad.fbx", kMesh, 1},
    {10211, "icosphere.fbx", kMesh, 0},
    {10212, "icosahedron.fbx", kMesh, 0},
    {10213, "pyramid.fbx", kMesh, 0},
    {10200, "Sphere.fbx", kMesh, 0},
    {10203, "Cylinder.fbx", kMesh, 0},
    {10204, "Plane.fbx", kMesh, 0},
    {10205, "Capsule.fbx", kMesh, 0},
    {10401, "EscToExit_back.png", kTexture2D, 0},
    {10402, "EscToExit_text.png", kTexture2D, 0},
    {10411, "WarningSign.psd", kTexture2D, 0},
    {10403, "DazazSplash-cube.png", kTexture2D, 0},
    {10404, "DazazSplash-cube.png", kSprite, 0},
    {11000, "GameSkin/GameSkin.guiskin", kMonoBehaviour, 0},
    {11001, "GameSkin/box.png", kTexture2D, 0},
    {11002, "GameSkin/button active.png", kTexture2D, 0},
    {11003, "GameSkin/button hover.png", kTexture2D, 0},
    {11004, "GameSkin/button on hover.png", kTexture2D, 0},
    {11005, "GameSkin/button on.png", kTexture2D, 0},
    {11006, "GameSkin/button.png", kTexture2D, 0},
    {11007, "GameSkin/horizontal scrollbar thumb.png", kTexture2D, 0},
    {11008, "GameSkin/horizontal scrollbar.png", kTexture2D, 0},
    {11009, "GameSkin/horizontalslider.png", kTexture2D, 0},
    {11010, "GameSkin/slider thumb active.png", kTexture2D, 0},
    {11011, "GameSkin/slider thumb.png", kTexture2D, 0},
    {11012, "GameSkin/slidert humb hover.png", kTexture2D, 0},
    {11013, "GameSkin/toggle active.png", kTexture2D, 0},
    {11014, "GameSkin/toggle hover.png", kTexture2D, 0},
    {11015, "GameSkin/toggle on hover.png", kTexture2D, 0},
    {11016, "GameSkin/toggle on.png", kTexture2D, 0},
    {11017, "GameSkin/toggle on active.png", kTexture2D, 0},
    {11018, "GameSkin/toggle.png", kTexture2D, 0},
    {11019, "GameSkin/vertical scrollbar thumb.png", kTexture2D, 0},
    {11020, "GameSkin/vertical scrollbar.png", kTexture2D, 0},
    {11021, "GameSkin/verticalslider.png", kTexture2D, 0},
    {11022, "GameSkin/window on.png", kTexture2D, 0},
    {11023, "GameSkin/window.png", kTexture2D, 0},
    {11024, "GameSkin/textfield.png", kTexture2D, 0},
    {11025, "GameSkin/textfield on.png", kTexture2D, 0},
    {11026, "GameSkin/textfield hover.png", kTexture2D, 0},
    {11998, "DeveloperConsole", kMonoScript, 0},
    {12001, "GUISkin", kMonoScript, 0},
    {15000, "VR/DazazSplash-HolographicTrackingLoss.png", kTexture2D, 0},
};

// a before b: by name, then entries without a class first, then by class id.
bool EntryPrecedes(const char* aName, const TypeRecord* aType, const char* bName, const TypeRecord* bType)
{
    const int byName = strcmp(aName, bName);
    if (byName != 0)
        return byName < 0;
    if (bType == nullptr)
        return false;
    if (aType == nullptr)
        return true;
    return GetBuiltinResourceClassID(aType) < GetBuiltinResourceClassID(bType);
}
} // namespace

SInt32 GetBuiltinResourceClassID(const TypeRecord* type)
{
    if (type == nullptr)
        return -1;
    if (type->persistentTypeID != -1)
        return type->persistentTypeID;
    // A listed class whose code is not part of this build still has its id.
    const TypeRecord* first = &gEngineClassRecords[0];
    if (type >= first && type < first + kEngineClassCount)
        return kEngineClassTable[type - first].persistentTypeID;
    return -1;
}

BuiltinResourceManager::BuiltinResourceManager()
    : m_ResourcePath(kBuiltinResourcePath, kMemResource), m_BuiltinResourcesEnabled(false), m_Entries(kMemResource)
{
}

BuiltinResourceManager::~BuiltinResourceManager() {}

void BuiltinResourceManager::RegisterResource(SInt64 localID, const char* name, const TypeRecord* type, SInt32 flag)
{
    BuiltinResourceEntry entry;
    entry.name = name;
    entry.type = type;
    entry.localID = localID;
    entry.instanceID = kInstanceIDNone;
    if (ManagerFileLoader* loader = GetManagerFileLoader())
        entry.instanceID = loader->GetInstanceIDFromPathAndLocalID(m_ResourcePath.c_str(), localID);
    entry.flag = flag;
    m_Entries.push_back(entry);
}

void BuiltinResourceManager::SortEntries()
{
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b)
              { return EntryPrecedes(a.name, a.type, b.name, b.type); });
}

void BuiltinResourceManager::InitializeResources()
{
    m_Entries.clear();
    m_Entries.reserve(sizeof(kBuiltinResources) / sizeof(kBuiltinResources[0]));
    for (const BuiltinResourceDefinition& definition : kBuiltinResources)
        RegisterResource(definition.localID, definition.name, GetEngineClassRecord(definition.engineClassIndex),
                         definition.flag);
    SortEntries();
    m_BuiltinResourcesEnabled = true;
}

void BuiltinResourceManager::DestroyResources()
{
    if (InstanceIDMap* map = GetInstanceIDMap())
    {
        for (const BuiltinResourceEntry& entry : m_Entries)
        {
            if (entry.instanceID == kInstanceIDNone)
                continue;
            if (Object* object = map->FindObject(entry.instanceID))
                Object::Delete(object);
        }
    }
    m_Entries.clear();
    // An empty list answers nothing: lookups stay off until it is filled again.
    m_BuiltinResourcesEnabled = false;
}

InstanceID BuiltinResourceManager::FindEntry(const TypeRecord* type, const char* name) const
{
    const BuiltinResourceEntry* end = m_Entries.end();
    const BuiltinResourceEntry* found = std::lower_bound(m_Entries.begin(), end, 0,
                                                         [&](const BuiltinResourceEntry& entry, int)
                                                         { return EntryPrecedes(entry.name, entry.type, name, type); });
    if (found == end || EntryPrecedes(name, type, found->name, found->type))
        return kInstanceIDNone;
    return found->instanceID;
}

Object* BuiltinResourceManager::GetResource(const TypeRecord* type, const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (!m_BuiltinResourcesEnabled && strcmp(name, kAlwaysSearchedName) != 0)
        return nullptr;

    const InstanceID id = FindEntry(type, name);
    Object* object = PPtr<Object>::Dereference(id);
    if (object != nullptr && type != nullptr && object->IsDerivedFrom(type))
        return object;

    core::string message("The resource ", kMemTempAlloc);
    message += name;
    message += " could not be loaded from the resource file!";
    LogMessage(message.c_str(), 0, "", kMissingResourceLine, kLogModeError, 0);
    return nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    return *GetBuiltinResourceManagerHolder().GetOrCreate();
}

void InitializeBuiltinResources()
{
    GetBuiltinResourceManager().InitializeResources();
}

void DestroyBuiltinResources()
{
    if (BuiltinResourceManager* manager = GetBuiltinResourceManagerHolder().Get())
        manager->DestroyResources();
}
