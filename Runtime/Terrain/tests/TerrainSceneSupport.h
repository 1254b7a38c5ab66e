/*
 * Sets up a scene for terrain tests: a recording shader world, an object world, a script mapper
 * that finds the terrain shaders by name, the terrain manager and one camera. Tests build height
 * data with MakeData, put it on a game object with MakeTerrain, and call Render to run the
 * manager's pass for the camera. Most of this is global state, so SetUp builds it in dependency
 * order and TearDown takes it apart again. Objects a test creates outside the game object factory
 * go into made, to be deleted there.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingShaderWorld.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/SettableTimeManager.h"

// Terrains on game objects, a camera and the terrain manager over the
// recording device, with the default standard terrain shaders found by name.
class TerrainSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartRecordingShaderWorld();
        StartObjectWorld([](TypeRegistry&) {});
        mapper = CreateObject<ScriptMapper>();
        // The mapper must sit in the manager table before anything looks a shader up by name.
        GetManagerTable().managers[kScriptMapper] = mapper;
        for (const char* name :
             {"Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse"})
            MakeShader(name);
        // Names added to the mapper are found only after the index is rebuilt, so a fixture that
        // calls MakeShader later has to do this again.
        mapper->m_Shaders.RebuildNameIndex();
        InitializeTerrainManager();
        time = std::make_unique<SettableTimeManager>();
        CameraHostServices& host = GetCameraHostServices();
        // A screen of 200 by 100 gives the camera an aspect of 2.
        host.screenWidth = [] { return 200; };
        host.screenHeight = [] { return 100; };
        GameObject* go = objects.Make("Camera");
        camera = CreateObject<Camera>();
        camera->Reset();
        go->AddComponentInternal(camera);
    }
    void TearDown() override
    {
        // Intermediate renderers go first, while the terrains, meshes and materials they draw
        // still exist.
        ClearAllIntermediateRenderers();
        ClearRenderers();
        objects.DeleteAll();
        // In reverse order, so that an object made later, such as a material, goes before what it
        // was built on. The game objects are already gone, so no component still points here.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            Object::Delete(*it);
        CleanupTerrainManager();
        time.reset();
        // The host services are global; the defaults replace the screen size lambdas for the tests
        // that follow.
        GetCameraHostServices() = CameraHostServices();
        // The slot is cleared before the mapper is deleted, so that the table holds no dangling
        // pointer.
        GetManagerTable().managers[kScriptMapper] = nullptr;
        Object::Delete(mapper);
        StopObjectWorld();
        Shader::CleanupDefaults();
        // Shaders are deleted after made, since the materials in it were created from them.
        for (auto it = shaders.rbegin(); it != shaders.rend(); ++it)
            Object::Delete(*it);
        StopRecordingShaderWorld();
    }

    void MakeShader(const char* name)
    {
        using namespace shader_form_test;
        ShaderForm::SerializedShader form;
        form.m_Name = name;
        // One float the template tests edit.
        ShaderForm::SerializedProperty shininess;
        shininess.m_Name = "_Shininess";
        shininess.m_Type = 2;
        form.m_PropInfo.m_Props.push_back(shininess);
        form.m_SubShaders = {SubShaderOf({NormalPass("A")})};
        Shader* shader = NewParsedShader(form);
        // Kept for TearDown and for the tests, which use shaders[0] as the shader of their
        // materials.
        shaders.push_back(shader);
        mapper->m_Shaders.Add(PPtr<Shader>(shader), name);
    }

    // A height field of (16 << levels) + 1 samples a side, one unit apart,
    // with bumps everywhere so that every patch has an error.
    TerrainData* MakeData(int levels, float heightScale = 50.0f)
    {
        // The heights stay within 996 * 16 = 15936, inside the range of SInt16. UpdatePatches has
        // to come after them, or the patch errors would not match the field.
        TerrainData* data = CreateObject<TerrainData>();
        made.push_back(data);
        Heightmap& map = data->GetHeightmap();
        map.SetScale(Vector3f(1, heightScale, 1));
        map.SetResolution(levels);
        for (int x = 0; x < map.GetWidth(); ++x)
            for (int z = 0; z < map.GetHeight(); ++z)
                map.SetRawHeight(x, z, SInt16(((x * 7919 + z * 104729) % 997) * 16));
        map.UpdatePatches(0, 0, map.GetWidth(), map.GetHeight(), false);
        return data;
    }
    // splat layers and alpha textures; one pass material per four layers.
    void AddLayers(TerrainData& data, int layers)
    {
        for (int i = 0; i < layers; ++i)
        {
            Texture2D* texture = CreateObject<Texture2D>();
            made.push_back(texture);
            SplatPrototype layer;
            layer.texture = PPtr<Texture2D>(texture);
            layer.tileSize = Vector2f(8, 8);
            data.GetSplatDatabase().GetSplatPrototypes().push_back(layer);
        }
        // Rounds up: 4 layers need one alpha texture, 5 need two and 0 need none.
        for (int i = 0; i < (layers + 3) / 4; ++i)
        {
            Texture2D* texture = CreateObject<Texture2D>();
            made.push_back(texture);
            data.GetSplatDatabase().GetAlphaTextures().push_back(PPtr<Texture2D>(texture));
        }
    }
    // An enabled terrain on an active game object of its own.
    Terrain* MakeTerrain(TerrainData* data, const Vector3f& position, int layer = 0)
    {
        // Layer, position and data are all set before the component is added, so the terrain has
        // them from the moment it joins its object. The factory's DeleteAll removes it, and it
        // must not be put into made.
        GameObject* go = objects.Make("Terrain");
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(position);
        Terrain* terrain = CreateObject<Terrain>();
        terrain->Reset();
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        go->AddComponentInternal(terrain);
        return terrain;
    }
    // Valid between InitializeTerrainManager in SetUp and CleanupTerrainManager in TearDown.
    TerrainManager& Manager() { return *static_cast<TerrainManager*>(GetTerrainManager()); }
    void Render()
    {
        CullingParameters parameters;
        parameters.cullingMask = camera->GetCullingMask();
        Manager().RenderTerrainsForCamera(*camera, parameters);
    }
    // The patches belong to the tree; the pointers go stale when it is rebuilt or its camera entry
    // is dropped.
    static std::vector<const TerrainPatch*> Drawn(TerrainPatchTree& tree)
    {
        std::vector<const TerrainPatch*> drawn;
        for (const TerrainPatch& patch : tree.GetPatches())
            if (patch.state == TerrainPatch::kDrawn)
                drawn.push_back(&patch);
        return drawn;
    }
    int RendererCount() { return GetIntermediateRenderersFor(camera)->GetCount(); }
    // This frame's renderers of the camera go.
    void ClearRenderers() { GetIntermediateRenderersFor(camera)->Clear(0); }

    ScriptMapper* mapper = nullptr;
    // Held apart from made because shaders have to outlive the materials.
    std::vector<Shader*> shaders;
    std::vector<Object*> made;
    std::unique_ptr<SettableTimeManager> time;
    GameObjectFactory objects;
    Camera* camera = nullptr;
};
