#pragma once

#include "Runtime/core/Types.h"
#include "platform/gi/EnlightenKit.h"

struct AtlasTextureSet;

// A kit system whose outputs land in a shared atlas.
class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    using Enlighten::CpuSystem::CpuSystem;
    // Gives back the two references the system holds on its atlas.
    ~AtlasedSystem() override;

    // Commits the pending output, then marks both output textures dirty and
    // ready as far as the solution space says.
    void CommitOutput() override;

    AtlasTextureSet* GetAtlas() const { return m_Atlas; }
    void SetAtlas(AtlasTextureSet* atlas) { m_Atlas = atlas; }

private:
    AtlasTextureSet* m_Atlas = nullptr;
};

// The update manager the engine makes: the kit's, with AtlasedSystem as its
// systems.
class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    using Enlighten::MultithreadCpuUpdateManager::MultithreadCpuUpdateManager;
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties);
    void Release() override;
    void Update() override { Enlighten::MultithreadCpuUpdateManager::Update(); }

protected:
    Enlighten::BaseSystem* CreateSystem(const Enlighten::InputWorkspace* workspace,
                                        const void* visibilityData) override;
};

// The creation properties: output format 5 for RGB9e5 irradiance, else 6;
// directional output for lightmaps mode 1.
Enlighten::UpdateManagerProperties MakeUpdateManagerProperties(bool rgb9e5, int lightmapsMode,
                                                               Enlighten::IThreadGroup* threads);
