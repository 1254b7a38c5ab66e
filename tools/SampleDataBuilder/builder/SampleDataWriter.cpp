/*
 * Builds engine objects in memory from a parsed scene description, writes them to a serialized
 * file under local identifiers numbered from 1, and then destroys them. The scene writer makes
 * game objects and transforms first, then script, pathfinding and other components, then adds the
 * shared assets and the lightmap settings. One growing entry list runs through these stages, and
 * its length gives most later objects their identifier, so it must stay free of gaps. Failures
 * clear one flag that skips the remaining stages but still reaches the common clean-up. The
 * pathfinding step is a registered function pointer, which must be set before a scene that uses it
 * is written.
 */
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/SceneManager/PreloadData.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/math/Quaternionf.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "tools/SampleDataBuilder/builder/SampleAnimator.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SamplePhysicsParticles.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"
#include "tools/SampleDataBuilder/builder/SampleSkeleton.h"
#include "tools/SampleDataBuilder/builder/SampleSound.h"
#include "tools/SampleDataBuilder/builder/SampleUIAtlas.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

bool WriteSampleObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects)
{
    // The list may come in any order the caller likes: the identifier in each pair, not its
    // position, is what references between the objects are stored by.
    return WriteObjectsToFile(core::string(path.c_str()), objects);
}

bool WriteSamplePreloadList(const std::string& path)
{
    // The preload object stays as it was created, with nothing put into it here. The result is
    // kept in a variable so that the object is deleted whether or not the write succeeds.
    PreloadData* preload = CreateSampleObject<PreloadData>();
    const bool written = WriteSampleObjectsFile(path, {{1, preload}});
    Object::Delete(preload);
    return written;
}

// Game object i has local identifier 2i + 1, its transform 2i + 2.
namespace sample_data_writer
{
// The script host's class in the game's assembly (the tool that runs the
// builder links it) and the game object name it is looked up by.
constexpr const char* kHostClass = "JsEngineHost";

// The host's game object, transform, component and script asset, written
// after the scene's nodes; null when the host class does not bind.
struct HostObjects
{
    // These start null and are filled in step by step, so after a failed Make they show how far it
    // got, and Delete works from that.
    MonoScript* script = nullptr;
    GameObject* go = nullptr;
    Transform* transform = nullptr;
    MonoBehaviour* behaviour = nullptr;

    // Builds the host in a fixed order: script asset, game object, transform, then the component,
    // which needs its script set before it is asked for its managed object. Returns false when
    // there is no managed object or when a needed field is missing. Whatever was made by then
    // stays in the members, so Delete must follow in both cases.
    bool Make(const SampleScriptHost& host)
    {
        script = CreateSampleObject<MonoScript>();
        script->Init(kHostClass, "", "Assembly-CSharp.dll", false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        go = CreateSampleObject<GameObject>();
        go->SetName(kHostClass);
        transform = CreateSampleObject<Transform>();
        go->AddComponentNoAwake(transform);
        // Stored active; activated before the host joins, so that the host
        // does not wake here.
        go->Activate();
        behaviour = CreateSampleObject<MonoBehaviour>();
        go->AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        auto* managed = static_cast<System::Object*>(behaviour->GetInstance());
        if (managed == nullptr)
            return false;
        // The array is sized once and filled by index, so the scripts keep the order in which the
        // host lists them; an empty list gives an array of length 0.
        auto* scripts = System::ArrayOf<System::String*>::New(static_cast<int32_t>(host.startupScripts.size()));
        for (size_t i = 0; i < host.startupScripts.size(); ++i)
            scripts->Data()[i] = System::String::New(host.startupScripts[i]);
        // The chain stops at the first field the class lacks. The statistics field is touched only
        // when statistics are asked for, so a host class without "showStatistics" still passes
        // when they are off. SetSampleField writes the value straight at the field's offset, so
        // each argument's C++ type must match the managed field's type: a bool, a string array, a
        // bool.
        return SetSampleField(managed, "usePrecompiledScripts", host.precompiled) &&
               SetSampleField(managed, "startupScripts", scripts) &&
               (!host.statistics || SetSampleField(managed, "showStatistics", true));
    }

    void Delete()
    {
        // Components are detached from the game object before they are deleted one by one, and the
        // game object and script asset go last. Null members are skipped, which makes this work
        // after a partial Make and when no host was asked for. The members are not cleared
        // afterwards, so it may run only once.
        for (Dazaz::Component* component :
             {static_cast<Dazaz::Component*>(behaviour), static_cast<Dazaz::Component*>(transform)})
        {
            if (component == nullptr)
                continue;
            component->SetGameObjectInternal(nullptr);
            Object::Delete(component);
        }
        if (go != nullptr)
            Object::Delete(go);
        if (script != nullptr)
            Object::Delete(script);
    }
};

// The full names of the classes of the build's assemblies, for naming the
// one a misspelt component class meant.
std::vector<std::string> AssemblyClassNames()
{
    // An assembly whose image is not found, or a class without a name, is passed over, so the list
    // can be short or empty but holds no null. Names follow the order of the assemblies and are
    // not made unique.
    std::vector<std::string> names;
    for (const std::string& assembly : SampleAssemblyNames())
        if (const ro2ded::Image* image = ro2ded::FindImage(assembly.c_str()))
            for (RuntimeClass* klass : ro2ded::GetImageClasses(image))
                if (const char* name = ro2ded::GetClassFullName(klass))
                    names.push_back(name);
    return names;
}

// The first of the build's assemblies that has the class (by full name);
// empty when none has it.
std::string AssemblyOf(const std::string& fullName)
{
    // Splits at the last dot: "Game.Units.Door" gives the namespace "Game.Units" and the name
    // "Door", while "Door" has no dot and is taken whole as the name. ScriptComponent::Make splits
    // the same way, so the class found here is the one its script asset names.
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    for (const std::string& candidate : SampleAssemblyNames())
        if (ro2ded::ClassFromName(ro2ded::FindImage(candidate.c_str()), nameSpace.c_str(), name.c_str()) != nullptr)
            return candidate;
    return std::string();
}

// A scene object's script component: the component class's script asset and
// the component, which binds a script object of the node's script class
// (when it has one) when the scene wakes.
struct ScriptComponent
{
    MonoScript* script = nullptr;
    MonoBehaviour* behaviour = nullptr;

    // Returns false for two reasons: no assembly has the class, or the component could not be
    // bound to its script class. In the first case both members stay null; in the second they are
    // set and still need the normal clean-up. The scene writer tells the two apart by calling
    // AssemblyOf again for its message.
    bool Make(GameObject& go, const SampleSceneNode& node)
    {
        const size_t dot = node.componentClass.rfind('.');
        const std::string nameSpace = dot == std::string::npos ? std::string() : node.componentClass.substr(0, dot);
        const std::string name = dot == std::string::npos ? node.componentClass : node.componentClass.substr(dot + 1);
        // A class no assembly has makes no component: the caller names it,
        // and the engine's own complaint about the missing script stays out.
        const std::string assembly = AssemblyOf(node.componentClass);
        if (assembly.empty())
            return false;
        script = CreateSampleObject<MonoScript>();
        script->Init(name.c_str(), nameSpace.c_str(), assembly.c_str(), false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        behaviour = CreateSampleObject<MonoBehaviour>();
        go.AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        auto* managed = static_cast<System::Object*>(behaviour->GetInstance());
        // A node without a script class needs only the managed object. With one, the component
        // class must also have a "scriptClassName" field to take the name, or the whole call
        // fails.
        return managed != nullptr &&
               (node.scriptClass.empty() ||
                SetSampleField(managed, "scriptClassName", System::String::New(node.scriptClass.c_str())));
    }

    // After the game object, which takes the component with it.
    void DeleteScript()
    {
        if (script != nullptr)
            Object::Delete(script);
    }
};

// Set by the pathfinding module when it is linked.
SamplePathComponentWriter gPathComponentWriter = nullptr;

// Looks for the first node that asks for pathfinding and then hands the complete node list to the
// registered writer. Returning from inside the loop means the writer runs at most once per scene,
// however many nodes ask. A scene where no node asks succeeds even with no writer registered;
// otherwise the error names the first node that asked.
bool WritePathComponents(const std::vector<SampleSceneNode>& nodes, const std::vector<GameObject*>& objects,
                         std::vector<std::pair<SInt64, Object*>>& entries, std::vector<Object*>& madeObjects,
                         std::string& error)
{
    for (const SampleSceneNode& node : nodes)
    {
        if (!node.hasPathGrid && !node.pathSeeker && !node.hasPathAgent)
            continue;
        if (gPathComponentWriter != nullptr)
            return gPathComponentWriter(nodes, objects, entries, madeObjects, error);
        error = SampleNodeWhere(node) + "the scene asks for pathfinding, which this tool was built without";
        return false;
    }
    return true;
}
} // namespace sample_data_writer

void SetSamplePathComponentWriter(SamplePathComponentWriter writer)
{
    // The last call wins, and passing null brings back the refusal of scenes that ask for
    // pathfinding.
    sample_data_writer::gPathComponentWriter = writer;
}

// The node list and the object list run in parallel: objects[i] is made from nodes[i], and the
// later loops rely on that. After the first objects exist there is no early return; a failing step
// clears the written flag and breaks out, so that the clean-up at the end runs.
bool WriteSampleScene(const std::string& path, const std::vector<SampleSceneNode>& nodes, SampleSceneAssets& assets,
                      std::string& error, const SampleScriptHost* host)
{
    std::vector<GameObject*> objects;
    std::vector<int> parents;
    std::vector<int> chain; // the last node seen at each depth
    for (const SampleSceneNode& node : nodes)
    {
        GameObject* go = CreateSampleObject<GameObject>();
        go->SetName(node.name.c_str());
        Transform* transform = CreateSampleObject<Transform>();
        // The scene gives angles in degrees and EulerToQuaternion is fed radians: 90 becomes about
        // 1.5708.
        const float toRadians = 3.14159265f / 180.0f;
        const Quaternionf rotation = EulerToQuaternion(
            Vector3f(node.rotation[0] * toRadians, node.rotation[1] * toRadians, node.rotation[2] * toRadians));
        transform->SetSerializedLocalTRS(Vector3f(node.position[0], node.position[1], node.position[2]), rotation,
                                         Vector3f(node.scale[0], node.scale[1], node.scale[2]));
        go->AddComponentInternal(transform);
        // Scene objects are stored active, as a scene saves them, unless the
        // scene says a script activates them.
        if (node.active)
            go->Activate();
        // Cutting the chain to the node's depth drops finished branches, so the last entry left is
        // the parent. For depths 0, 1, 2, 1 the chain grows to [0, 1, 2]; the fourth node cuts it
        // to [0], takes object 0 as parent and leaves [0, 3]. Nodes must come parent first, with
        // the depth growing by at most one from a node to the next.
        chain.resize(size_t(node.depth));
        const int parent = node.depth > 0 ? chain[size_t(node.depth - 1)] : -1;
        chain.push_back(int(objects.size()));
        parents.push_back(parent);
        objects.push_back(go);
    }
    // Stored links only: the objects never enter a live hierarchy.
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (parents[i] < 0)
            continue;
        Transform* parent = objects[size_t(parents[i])]->GetTransform();
        // Both directions of the link are set by hand, and children are appended in scene order.
        // The clean-up has to undo both.
        parent->GetChildrenInternal().push_back(objects[i]->GetTransform());
        objects[i]->GetTransform()->SetParentInternal(parent);
    }
    std::vector<std::pair<SInt64, Object*>> entries;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        entries.push_back({SInt64(2 * i + 1), objects[i]});
        entries.push_back({SInt64(2 * i + 2), objects[i]->GetTransform()});
    }
    sample_data_writer::HostObjects hostObjects;
    std::vector<sample_data_writer::ScriptComponent> scriptComponents;
    bool written = true;
    if (host != nullptr)
    {
        written = hostObjects.Make(*host);
        // The nodes fill identifiers 1 to 2n, so with three objects the host takes 7 to 10 and the
        // first script component starts at 11. If Make failed, some of these pointers may be null;
        // the cleared flag then keeps the list from being written.
        SInt64 next = SInt64(2 * objects.size() + 1);
        entries.push_back({next, hostObjects.script});
        entries.push_back({next + 1, hostObjects.go});
        entries.push_back({next + 2, hostObjects.transform});
        entries.push_back({next + 3, hostObjects.behaviour});
        next += 4;
        // Script objects bound to scene objects need the host's scripts.
        for (size_t i = 0; i < nodes.size() && written; ++i)
        {
            if (nodes[i].scriptClass.empty())
                continue;
            // The record joins the vector before Make runs, so that a script asset made by a
            // failing call is still found and deleted at the end.
            scriptComponents.emplace_back();
            if (!(written = scriptComponents.back().Make(*objects[i], nodes[i])))
            {
                // The script-class map names the component class.
                error = SampleNodeWhere(nodes[i]) + "the component class '" + nodes[i].componentClass +
                        "' that Scripts/ScriptClassMap.json gives the script class '" + nodes[i].scriptClass + "' " +
                        (sample_data_writer::AssemblyOf(nodes[i].componentClass).empty()
                             ? "is not in the game's assembly" +
                                   SampleDidYouMean(nodes[i].componentClass, sample_data_writer::AssemblyClassNames())
                             : std::string("binds no script object (no field 'scriptClassName')"));
                break;
            }
            entries.push_back({next++, scriptComponents.back().script});
            entries.push_back({next++, scriptComponents.back().behaviour});
        }
    }
    // Components placed by class alone need no script host.
    for (size_t i = 0; i < nodes.size() && written; ++i)
    {
        // Nodes with a script class belong to the loop above and are skipped here, so no node gets
        // two components. Without a host, such a node gets no script component at all.
        if (!nodes[i].scriptClass.empty() || nodes[i].componentClass.empty())
            continue;
        scriptComponents.emplace_back();
        if (!(written = scriptComponents.back().Make(*objects[i], nodes[i])))
        {
            error = SampleNodeWhere(nodes[i]) + "the component class '" + nodes[i].componentClass +
                    "' is not in the game's assembly" +
                    SampleDidYouMean(nodes[i].componentClass, sample_data_writer::AssemblyClassNames());
            break;
        }
        // The list's length is read afresh for each push: with 10 entries the script becomes 11
        // and the behaviour 12.
        entries.push_back({SInt64(entries.size() + 1), scriptComponents.back().script});
        entries.push_back({SInt64(entries.size() + 1), scriptComponents.back().behaviour});
        if (!(written = SetSampleInterfaceFields(*scriptComponents.back().behaviour, nodes[i], assets, error)))
            break;
    }
    std::vector<Object*> pathObjects;
    if (written)
        written = sample_data_writer::WritePathComponents(nodes, objects, entries, pathObjects, error);
    // Cameras, lights, renderers and text meshes follow, one local identifier
    // each; they wake with the scene.
    auto add = [&entries](Object* object) { entries.push_back({SInt64(entries.size() + 1), object}); };
    // Declared outside the loop, so one record serves all nodes and lives until after the file is
    // written.
    SampleSoundObjects sounds;
    for (size_t i = 0; i < objects.size() && written; ++i)
    {
        const SampleSceneNode& node = nodes[i];
        if (!(written = sounds.Add(*objects[i], node, add, error)))
            break;
        if (node.camera)
        {
            Camera* camera = CreateSampleObject<Camera>();
            // Reset puts in the defaults first; the blocks below override only what the node asks
            // for. The three orthographic values are size, near and far, in that order.
            camera->Reset();
            if (node.solidClear)
            {
                camera->SetClearFlags(Camera::kSolidColor);
                camera->SetBackgroundColor(
                    ColorRGBA(node.background[0], node.background[1], node.background[2], node.background[3]));
            }
            if (node.orthographic)
            {
                camera->SetOrthographic(true);
                camera->SetOrthographicSize(node.orthographicView[0]);
                camera->SetNear(node.orthographicView[1]);
                camera->SetFar(node.orthographicView[2]);
            }
            objects[i]->AddComponentNoAwake(camera);
            add(camera);
        }
        if (!node.light.empty())
        {
            Light* light = CreateSampleObject<Light>();
            light->Reset();
            // Any non-empty light value gives a directional light; the text itself is not looked
            // at here.
            light->SetType(kLightDirectional);
            light->SetColor(ColorRGBA(node.color[0], node.color[1], node.color[2], node.color[3]));
            light->SetIntensity(node.intensity);
            light->SetShadows(node.shadows);
            light->SetShadowStrength(node.shadowStrength);
            objects[i]->AddComponentNoAwake(light);
            add(light);
        }
        if (!node.mesh.empty())
        {
            Mesh* mesh = assets.GetMesh(node.mesh);
            Material* material = node.material.empty() ? nullptr : assets.GetMaterial(node.material, error);
            if (!node.material.empty() && material == nullptr)
            {
                // A fault inside the material file is named at its own line,
                // and the scene line that uses it follows.
                const std::string where = SampleNodeWhere(node);
                // The prefix "Materials/" is 10 characters long, which is the count compared. In
                // that case the node's place is put in brackets after the message, without its
                // last two characters; otherwise it goes in front.
                error = error.compare(0, 10, "Materials/") == 0
                            ? error + " (the material of " + where.substr(0, where.size() - 2) + ")"
                            : where + error;
                written = false;
                break;
            }
            MeshFilter* filter = CreateSampleObject<MeshFilter>();
            objects[i]->AddComponentNoAwake(filter);
            filter->SetSharedMesh(mesh->GetInstanceID());
            MeshRenderer* renderer = CreateSampleObject<MeshRenderer>();
            renderer->Reset();
            objects[i]->AddComponentNoAwake(renderer);
            // The slot count is set before slot 0 is filled. A node without a material stores the
            // empty instance identifier there.
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material != nullptr ? material->GetInstanceID() : kInstanceIDNone, 0);
            add(filter);
            add(renderer);
        }
        if (node.terrain[0] > 0.0f)
        {
            // The smallest grid (17 x 17 samples), rising along x.
            TerrainData* data = CreateSampleObject<TerrainData>();
            data->SetName(node.name.c_str());
            Heightmap& map = data->GetHeightmap();
            map.SetResolution(0);
            // Scale is per grid step, so the size is divided by the samples less one: a terrain 32
            // wide over 17 samples has steps of 2. One value serves both ground axes, which makes
            // the terrain square.
            map.SetScale(Vector3f(node.terrain[0] / float(map.GetWidth() - 1), node.terrain[1],
                                  node.terrain[0] / float(map.GetHeight() - 1)));
            for (int x = 0; x < map.GetWidth(); ++x)
                for (int z = 0; z < map.GetHeight(); ++z)
                    map.SetRawHeight(x, z, SInt16(x * 32767 / (map.GetWidth() - 1)));
            map.UpdatePatches(0, 0, map.GetWidth(), map.GetHeight(), false);
            if (!node.splat.empty())
            {
                // One layer: the player makes its alpha texture (the layer
                // over the whole terrain) and the base map at load.
                Texture2D* texture = assets.GetTexture(node.splat, error);
                if (texture == nullptr)
                {
                    error = SampleNodeWhere(node) + error;
                    written = false;
                    break;
                }
                SplatPrototype layer;
                layer.texture = PPtr<Texture2D>(texture);
                layer.tileSize = Vector2f(4.0f, 4.0f);
                data->GetSplatDatabase().GetSplatPrototypes().push_back(layer);
            }
            Terrain* terrain = CreateSampleObject<Terrain>();
            terrain->Reset();
            terrain->SetTerrainData(PPtr<TerrainData>(data));
            objects[i]->AddComponentNoAwake(terrain);
            add(data);
            add(terrain);
        }
        if (node.hasText)
        {
            // Without a material of its own the renderer draws with the
            // font's; the font is the built-in one.
            MeshRenderer* renderer = CreateSampleObject<MeshRenderer>();
            renderer->Reset();
            objects[i]->AddComponentNoAwake(renderer);
            renderer->SetMaterialCount(1);
            auto* text = CreateSampleObject<TextRenderingPrivate::TextMesh>();
            text->Reset();
            objects[i]->AddComponentNoAwake(text);
            // Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128 and
            // 1.0 becomes 255. The colour parts must lie within 0 to 1, as a larger result does
            // not fit a byte.
            text->SetStoredValues(
                node.text.c_str(), node.characterSize, node.fontSize,
                ColorRGBA32(UInt8(node.color[0] * 255.0f + 0.5f), UInt8(node.color[1] * 255.0f + 0.5f),
                            UInt8(node.color[2] * 255.0f + 0.5f), UInt8(node.color[3] * 255.0f + 0.5f)));
            add(renderer);
            add(text);
        }
        // Before the skeleton, whose renderer follows the animator.
        if (!node.animator.empty() && !(written = AddSampleAnimator(*objects[i], node, assets, add, error)))
        {
            error = SampleNodeWhere(node) + error;
            break;
        }
        if (!node.skeleton.empty() && !(written = AddSampleSkeleton(*objects[i], node, assets, add, error)))
        {
            error = SampleNodeWhere(node) + error;
            break;
        }
        // All objects exist by now, so a node can name one that comes later in the scene. With
        // duplicate names the first in scene order is taken; an unknown name gives null, which the
        // callee turns into an error.
        const auto findTransform = [&](const std::string& name) -> Transform*
        {
            for (size_t j = 0; j < nodes.size(); ++j)
                if (nodes[j].name == name)
                    return objects[j]->GetTransform();
            return nullptr;
        };
        // Its errors already begin with the node's place, so none is added here, unlike for the
        // animator and the skeleton above.
        if (!(written = AddSamplePhysicsAndParticles(*objects[i], node, assets, add, findTransform, error)))
            break;
    }
    // The assets the components use.
    for (Object* object : assets.GetObjects())
        add(object);
    // The scene's baked lighting: no lightmaps yet, the default modes.
    LightmapSettings* lightmapSettings = CreateSampleObject<LightmapSettings>();
    lightmapSettings->Reset();
    entries.push_back({SInt64(entries.size() + 1), lightmapSettings});
    // After an earlier failure nothing is written and that step's message is kept; the general one
    // is set only when the write itself fails.
    if (written && !(written = WriteSampleObjectsFileWithStoredShaders(path, entries, assets)))
        error = "cannot write " + path;
    Object::Delete(lightmapSettings);
    hostObjects.Delete();
    for (GameObject* go : objects)
    {
        // Each game object is destroyed on its own in the next loop. If the links stayed,
        // destroying a parent would take its children along, and the loop would then reach objects
        // already gone. All links are therefore cut before the first one is destroyed.
        go->GetTransform()->GetChildrenInternal().clear();
        go->GetTransform()->SetParentInternal(nullptr);
    }
    for (GameObject* go : objects)
        DestroyGameObjectHierarchy(*go);
    // Script assets and the pathfinding objects are not components of any game object, so
    // destroying those leaves them behind. They go after the components that refer to them.
    for (sample_data_writer::ScriptComponent& component : scriptComponents)
        component.DeleteScript();
    for (Object* object : pathObjects)
        Object::Delete(object);
    return written;
}
