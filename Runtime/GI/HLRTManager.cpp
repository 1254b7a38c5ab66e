/*
 * Ties the kit's update manager to systems that publish their results through a shared atlas. The
 * manager makes its systems through CreateSystem, and a system's commit moves pending output
 * across before it raises the atlas flags.
 */
#include "Runtime/GI/HLRTManager.h"

#include "Runtime/GI/AtlasTextureSet.h"

AtlasedSystem::~AtlasedSystem()
{
    // SetAtlas takes no reference, so both must have been counted by whoever attached the atlas.
    if (m_Atlas != nullptr)
    {
        m_Atlas->referenceCount.fetch_sub(1);
        m_Atlas->referenceCount.fetch_sub(1);
    }
}

void AtlasedSystem::CommitOutput()
{
    Enlighten::SolutionSpace* space = GetCurrentSolutionSpace();
    if (space == nullptr || !space->HasPendingOutput())
        return;
    space->CommitOutputs();
    if (m_Atlas == nullptr)
        return;
    // Reached only after a commit, so a call without pending output leaves the flags as they were.
    for (int i = 0; i < 2; ++i)
    {
        m_Atlas->dirty[i].store(1);
        m_Atlas->ready[i].store(space->IsOutputValid(i) ? 1 : 0);
    }
}

HLRTManager* HLRTManager::Create(const Enlighten::UpdateManagerProperties& properties)
{
    return Geo::GeoNew<HLRTManager>("HLRTManager (properties)", properties);
}

void HLRTManager::Release()
{
    Geo::GeoDelete(this);
}

Enlighten::BaseSystem* HLRTManager::CreateSystem(const Enlighten::InputWorkspace* workspace, const void* visibilityData)
{
    return Geo::GeoNew<AtlasedSystem>("AtlasedSystem", workspace, visibilityData);
}

Enlighten::UpdateManagerProperties MakeUpdateManagerProperties(bool rgb9e5, int lightmapsMode,
                                                               Enlighten::IThreadGroup* threads)
{
    static const SInt32 kDirectionalByMode[2] = {0, 1};
    Enlighten::UpdateManagerProperties properties;
    properties.m_OutputFormat = rgb9e5 ? Enlighten::kOutputFormatRGB9E5 : Enlighten::kOutputFormatRGBM;
    properties.m_Reserved1 = 1;
    // Mode 1 picks 1 and others, such as 0 or 2, pick 0, which keeps the index inside the table.
    properties.m_DirectionalOutput = kDirectionalByMode[lightmapsMode == 1 ? 1 : 0];
    properties.m_Reserved3 = 4;
    properties.m_ThreadGroup = threads;
    properties.m_Reserved5 = -1;
    return properties;
}
