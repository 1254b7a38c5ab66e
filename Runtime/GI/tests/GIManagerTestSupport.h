/*
 * Gives GI manager tests a fixture with its own runtime manager and a lightmap settings object
 * placed in the settings slot. A test describes its systems to Map, which fills the scene mapping
 * and can write matching files, and then calls Load to have the manager read the folder. Mapping
 * and files agree because both take their hashes from the same seed.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "tests/support/GIDataWriter.h"
#include "tests/support/TempFolder.h"

// A runtime manager of its own over a lightmap-settings manager whose
// scene mapping the test fills, with the systems' files in a folder.
namespace gi_manager_test
{
namespace w = gi_data_writer;

// Seeds become distinct hashes because 13 is odd: seed 1 starts at byte 13, seed 101 at 33 (1313
// modulo 256).
inline Hash128 HashOf(UInt8 seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.GetBytes()[i] = UInt8(seed * 13 + i);
    return hash;
}

// A system of the mapping: its radiosity hash, GUID and atlas.
struct SystemSpec
{
    // Keep it below 100: GUIDs use seed + 100 and atlases 200 and up, so a larger seed could
    // repeat another hash.
    UInt8 seed;
    int atlas;
    int offsetX;
    int offsetY;
};

class GIManagerTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        settings = CreateObject<LightmapSettings>();
        settings->Reset();
        SetManagerPtrInContext(kLightmapSettings, settings);
    }
    void TearDown() override
    {
        // The manager goes first, so that its destructor still finds the settings alive and in
        // their slot.
        manager.reset();
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        Object::Delete(settings);
        TextureTest::TearDown();
    }

    static Hash128 Radiosity(UInt8 seed) { return HashOf(seed); }
    static Hash128 Guid(UInt8 seed) { return HashOf(UInt8(seed + 100)); }

    // Systems with 8 x 8 outputs in 32 x 32 atlases; files for each one.
    void Map(const std::vector<SystemSpec>& systems, int atlases, bool writeFiles = true)
    {
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        // A second call replaces the mapping, but files written by an earlier call stay in the
        // folder.
        mapping.Clear();
        for (const SystemSpec& spec : systems)
        {
            EnlightenSystemInformation system;
            system.atlasIndex = spec.atlas;
            system.atlasOffsetX = spec.offsetX;
            system.atlasOffsetY = spec.offsetY;
            system.inputSystemHash = Guid(spec.seed);
            system.radiositySystemHash = Radiosity(spec.seed);
            mapping.m_Systems.push_back(system);
            if (writeFiles)
                w::WriteSystem(folder.path(), Radiosity(spec.seed), Guid(spec.seed), 8, 8);
        }
        for (int a = 0; a < atlases; ++a)
        {
            EnlightenSystemAtlasInformation atlas;
            atlas.atlasSize = 32;
            atlas.atlasHash = HashOf(UInt8(200 + a));
            // The lowest system index in this atlas wins. With systems in atlases 0, 1, 1, atlas 1
            // gets index 1; an atlas without systems keeps the default.
            for (size_t s = 0; s < systems.size(); ++s)
                if (systems[s].atlas == a)
                {
                    atlas.firstSystemId = int(s);
                    break;
                }
            mapping.m_SystemAtlases.push_back(atlas);
        }
        // Comes last, when the mapping is complete.
        mapping.BuildRendererLookup();
    }

    void Load() { manager->LoadFromFolder(folder.path().c_str()); }

    std::unique_ptr<EnlightenRuntimeManager> manager = std::make_unique<EnlightenRuntimeManager>();
    LightmapSettings* settings = nullptr;
    TempFolder folder{"dazaz-gi-scene"};
};
} // namespace gi_manager_test
