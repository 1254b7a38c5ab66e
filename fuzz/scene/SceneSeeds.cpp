// Writes the seed corpus of the scene-load fuzzer: data folders written by
// the sample data builder (through the project's serialized-file writer),
// each packed into one input. The scenes hold, between them, a stored form
// of every component kind the loader reads: meshes, cameras and lights from
// the builder's texts; an audio source, a rigid body with a box collider and
// a particle system with its renderer placed by the builder; and a scene
// made here of a sprite renderer, a 2D body with a box collider and two
// joints, line, trail, skinned and billboard renderers and a humanoid avatar;
// and a second one of a mesh collider and the 3D joints on rigid bodies, a
// polygon and a composite 2D collider with the 2D effectors, an audio mixer
// group, an animator override controller, a GUI layer and texture, a sparse
// texture, and the interface toolkit's atlas and bitmap font as script
// components; and a third of the kinds no other holds (audio reverb filter
// and listener, character controller, constant force, sphere, capsule and
// wheel colliders, 2D edge and circle colliders, cloth, and the 3D and 2D
// physics materials). One more input holds a managers file of every global
// manager this build has, each in its default stored form, beside the last
// data folder's scene: the build settings alone carry this engine's version
// and the scene list (a default build settings names a version older than
// what the loader takes, "Incompatible build settings."), so the settings
// managers the builder never writes are loaded too.
//   fuzz_scene_seeds <root>  ->  <root>/scene_load/*
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/Effectors2D.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUITexture.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "Runtime/scripting/MonoManager.h"
#include "fuzz/scene/FuzzSceneInput.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataSound/SampleAudioObjects.h"

namespace sample_data_builder
{
void SetUpWriterWorld();
void TearDownWriterWorld();
std::unique_ptr<MonoManager> StartWriterScripting(std::string& error);
} // namespace sample_data_builder

namespace fuzz_scene_seeds
{
const char kSettings[] = "productName = Seed\n"
                         "companyName = Dazaz Samples\n"
                         "defaultScreenOrientation = 0\n"
                         "showSplashScreen = false\n"
                         "version = 5.6.6f2\n"
                         "scenes = Assets/Scenes/Seed.dazaz\n"
                         "graphicsAPIs = 11, 8\n";

// Scenes of growing shape: one object, a small tree, a deeper one with
// siblings.
const char* const kScenes[] = {
    "Only 0 0 0\n",
    "Root 0 0 0\n  Child 1 0 0\nOther 2 0 0\n",
    "Harbour 0 0 0\n  Pier 0 0 4\n    Lamp 0 3 4\n    Bollard 1 0 4\n  Lighthouse -6 0 10\n    Beacon -6 12 "
    "10\nBoat 3 0 -2\n  Mast 3 4 -2\nMainCamera 0 2 -10\n",
    "Quay 0 0 0 mesh=Plane collider=Box boxSize=10,0.2,10 boxCenter=0,-0.1,0\n"
    "Crate 0 1 0 mesh=Cube rigidbody=2.5 collider=Box boxSize=1,2,1 boxCenter=0,0.5,0\n"
    "Bell 1 2 0 sound=Bell\nSparks 0 3 0 particles=Sparks rotation=-90,0,0\n"
    "Sun 0 10 0 light=Directional rotation=45,-90,0 intensity=0.8\nMainCamera 0 2 -10 Camera\n",
};

// A game object with its transform at a position, under a parent or none.
GameObject* MakeObject(const char* name, const Vector3f& position, Transform* parent,
                       std::vector<std::pair<SInt64, Object*>>& entries)
{
    GameObject* go = CreateSampleObject<GameObject>();
    go->SetName(name);
    Transform* transform = CreateSampleObject<Transform>();
    transform->SetSerializedLocalTRS(position, Quaternionf::identity, Vector3f(1, 1, 1));
    go->AddComponentInternal(transform);
    go->Activate();
    if (parent != nullptr)
    {
        parent->GetChildrenInternal().push_back(transform);
        transform->SetParentInternal(parent);
    }
    entries.push_back({SInt64(entries.size() + 1), go});
    entries.push_back({SInt64(entries.size() + 1), transform});
    return go;
}

// The components the builder's texts cannot place, written as one scene
// file over the writer's object world.
bool WriteComponentScene(const std::string& path)
{
    sample_data_builder::SetUpWriterWorld();
    std::vector<std::pair<SInt64, Object*>> entries;
    auto add = [&entries](Object* object) { entries.push_back({SInt64(entries.size() + 1), object}); };

    Texture2D* texture = CreateSampleObject<Texture2D>();
    texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0);
    add(texture);
    Sprite* sprite = CreateSampleObject<Sprite>();
    sprite->Initialize(texture, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f), 1, 0, Vector4f(1, 1, 1, 1), false, 100.0f,
                       -1.0f, nullptr);
    add(sprite);
    GameObject* spriteObject = MakeObject("Flag", Vector3f(0, 1, 0), nullptr, entries);
    SpriteRenderer* spriteRenderer = CreateSampleObject<SpriteRenderer>();
    spriteRenderer->Reset();
    spriteObject->AddComponentNoAwake(spriteRenderer);
    spriteRenderer->SetSprite(sprite->GetInstanceID());
    spriteRenderer->SetColor(ColorRGBA(1, 0.5f, 0.5f, 1));
    spriteRenderer->SetFlipX(true);
    add(spriteRenderer);

    GameObject* body2D = MakeObject("Gull", Vector3f(2, 3, 0), nullptr, entries);
    Rigidbody2D* rigidbody2D = CreateSampleObject<Rigidbody2D>();
    rigidbody2D->Reset();
    body2D->AddComponentNoAwake(rigidbody2D);
    rigidbody2D->SetMass(0.5f);
    rigidbody2D->SetGravityScale(0.25f);
    add(rigidbody2D);
    // Made by its class name: its header and the sprite renderer's each
    // declare the tiling record the two share.
    auto* box2D = static_cast<Dazaz::Component*>(
        Object::CreateByType(GetTypeRegistry()->FindTypeByName("BoxCollider2D"), kInstanceIDNone, kMemBaseObject));
    box2D->Reset();
    body2D->AddComponentNoAwake(box2D);
    add(box2D);
    HingeJoint2D* hinge2D = CreateSampleObject<HingeJoint2D>();
    hinge2D->Reset();
    body2D->AddComponentNoAwake(hinge2D);
    hinge2D->SetMotor(JointMotor2D{30, 100});
    hinge2D->SetBreakForce(50);
    add(hinge2D);
    DistanceJoint2D* distance2D = CreateSampleObject<DistanceJoint2D>();
    distance2D->Reset();
    body2D->AddComponentNoAwake(distance2D);
    distance2D->SetDistance(2);
    add(distance2D);

    GameObject* rope = MakeObject("Rope", Vector3f(0, 0, 2), nullptr, entries);
    LineRenderer* line = CreateSampleObject<LineRenderer>();
    line->Reset();
    rope->AddComponentNoAwake(line);
    const Vector3f points[3] = {Vector3f(0, 0, 0), Vector3f(1, 1, 0), Vector3f(2, 0, 1)};
    line->SetPositions(points, 3);
    line->SetLoop(true);
    add(line);

    GameObject* wake = MakeObject("Wake", Vector3f(3, 0, -2), nullptr, entries);
    TrailRenderer* trail = CreateSampleObject<TrailRenderer>();
    trail->Reset();
    wake->AddComponentNoAwake(trail);
    trail->SetTime(1.5f);
    trail->SetMinVertexDistance(0.2f);
    add(trail);

    // A two-bone strip: four vertices, each half on one bone.
    GameObject* sail = MakeObject("Sail", Vector3f(3, 4, -2), nullptr, entries);
    GameObject* boneA = MakeObject("BoneA", Vector3f(0, 0, 0), sail->GetTransform(), entries);
    GameObject* boneB = MakeObject("BoneB", Vector3f(0, 1, 0), boneA->GetTransform(), entries);
    Mesh* mesh = CreateSampleObject<Mesh>();
    const Vector3f vertices[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    mesh->SetVertices(vertices, 4);
    const UInt16 triangles[6] = {0, 2, 1, 1, 2, 3};
    mesh->SetIndices16(triangles, 6, 0, 0);
    BoneInfluence influences[4];
    for (int i = 0; i < 4; ++i)
    {
        influences[i].weight[0] = 1.0f;
        influences[i].boneIndex[0] = i / 2;
    }
    mesh->SetBoneWeights(influences, 4);
    Matrix4x4f bindposes[2];
    bindposes[0].SetIdentity();
    bindposes[1].SetTranslate(Vector3f(0, -1, 0));
    mesh->SetBindposes(bindposes, 2);
    add(mesh);
    SkinnedMeshRenderer* skinned = CreateSampleObject<SkinnedMeshRenderer>();
    skinned->Reset();
    sail->AddComponentNoAwake(skinned);
    skinned->SetMesh(mesh);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(boneA->GetTransform()));
    bones.push_back(PPtr<Transform>(boneB->GetTransform()));
    skinned->SetBones(bones);
    skinned->SetRootBone(boneA->GetTransform());
    add(skinned);

    BillboardAsset* billboard = CreateSampleObject<BillboardAsset>();
    billboard->Reset();
    billboard->SetWidth(2.0f);
    billboard->SetHeight(3.0f);
    billboard->SetBottom(-0.5f);
    const Vector4f coords[1] = {Vector4f(0, 0, 1, 1)};
    billboard->SetImageTexCoords(coords, 1);
    const Vector2f corners[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1)};
    billboard->SetVertices(corners, 4);
    const UInt16 quad[6] = {0, 1, 2, 1, 3, 2};
    billboard->SetIndices(quad, 6);
    add(billboard);
    GameObject* tree = MakeObject("Tree", Vector3f(-4, 0, 6), nullptr, entries);
    BillboardRenderer* billboardRenderer = CreateSampleObject<BillboardRenderer>();
    billboardRenderer->Reset();
    tree->AddComponentNoAwake(billboardRenderer);
    billboardRenderer->SetBillboard(billboard->GetInstanceID());
    add(billboardRenderer);

    // A realtime reflection probe with a box offset, refreshed by scripts.
    GameObject* probeObject = MakeObject("Harbour Probe", Vector3f(0, 2, 4), nullptr, entries);
    ReflectionProbe* probe = CreateSampleObject<ReflectionProbe>();
    probe->Reset();
    probeObject->AddComponentNoAwake(probe);
    probe->SetMode(ReflectionProbe::kModeRealtime);
    probe->SetRefreshMode(ReflectionProbe::kRefreshViaScripting);
    probe->SetBoxOffset(Vector3f(0, 1, 0));
    probe->SetResolution(64);
    add(probe);

    HumanRig::Rig rig;
    Avatar* avatar = CreateSampleObject<Avatar>();
    NameIDTable names;
    names[0] = "Root";
    names[100] = "Hips";
    avatar->SetAsset(rig.avatar, names);
    add(avatar);

    LightmapSettings* lightmapSettings = CreateSampleObject<LightmapSettings>();
    lightmapSettings->Reset();
    add(lightmapSettings);
    const bool written = WriteSampleObjectsFile(path, entries);
    sample_data_builder::TearDownWriterWorld();
    return written;
}

// A component of the engine class T, reset, on the game object.
template <class T> T* AddComponent(GameObject* go, std::vector<std::pair<SInt64, Object*>>& entries)
{
    T* component = CreateSampleObject<T>();
    component->Reset();
    go->AddComponentNoAwake(component);
    entries.push_back({SInt64(entries.size() + 1), component});
    return component;
}

// A script component of a managed class (by name) of the build's
// assemblies, as the builder places one; its managed object, or null.
System::Object* AddScriptComponent(GameObject* go, const char* name, std::vector<std::pair<SInt64, Object*>>& entries)
{
    std::string assembly = "Assembly-CSharp.dll";
    for (const std::string& candidate : SampleAssemblyNames())
        if (ro2ded::ClassFromName(ro2ded::FindImage(candidate.c_str()), "", name) != nullptr)
        {
            assembly = candidate;
            break;
        }
    MonoScript* script = CreateSampleObject<MonoScript>();
    script->Init(name, "", assembly.c_str(), false);
    script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    entries.push_back({SInt64(entries.size() + 1), script});
    MonoBehaviour* behaviour = CreateSampleObject<MonoBehaviour>();
    go->AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<MonoScript>(script));
    entries.push_back({SInt64(entries.size() + 1), behaviour});
    return static_cast<System::Object*>(behaviour->GetInstance());
}

// The components no other seed holds, as one scene file over the writer's
// object world.
bool WriteMoreComponentsScene(const std::string& path)
{
    sample_data_builder::SetUpWriterWorld();
    // The script components' classes come from the managed runtime.
    std::string error;
    std::unique_ptr<MonoManager> scripting = sample_data_builder::StartWriterScripting(error);
    std::vector<std::pair<SInt64, Object*>> entries;
    auto add = [&entries](Object* object) { entries.push_back({SInt64(entries.size() + 1), object}); };

    // A mesh collider over a quad, and a rigid body with every 3D joint
    // kind, each joined to a second body.
    Mesh* mesh = CreateSampleObject<Mesh>();
    const Vector3f vertices[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    mesh->SetVertices(vertices, 4);
    const UInt16 triangles[6] = {0, 2, 1, 1, 2, 3};
    mesh->SetIndices16(triangles, 6, 0, 0);
    add(mesh);
    GameObject* deck = MakeObject("Deck", Vector3f(0, 0, 0), nullptr, entries);
    MeshCollider* meshCollider = AddComponent<MeshCollider>(deck, entries);
    meshCollider->SetSharedMesh(mesh->GetInstanceID());
    GameObject* anchor = MakeObject("Anchor", Vector3f(0, 2, 0), nullptr, entries);
    Rigidbody* anchorBody = AddComponent<Rigidbody>(anchor, entries);
    GameObject* chain = MakeObject("Chain", Vector3f(0, 1, 0), nullptr, entries);
    AddComponent<Rigidbody>(chain, entries);
    Dazaz::HingeJoint* hinge = AddComponent<Dazaz::HingeJoint>(chain, entries);
    hinge->SetConnectedBody(anchorBody->GetInstanceID());
    hinge->SetUseLimits(true);
    AddComponent<Dazaz::FixedJoint>(chain, entries)->SetConnectedBody(anchorBody->GetInstanceID());
    Dazaz::SpringJoint* spring = AddComponent<Dazaz::SpringJoint>(chain, entries);
    spring->SetConnectedBody(anchorBody->GetInstanceID());
    spring->SetSpring(20);
    spring->SetMaxDistance(0.5f);
    AddComponent<Dazaz::CharacterJoint>(chain, entries)->SetConnectedBody(anchorBody->GetInstanceID());
    Dazaz::ConfigurableJoint* configurable = AddComponent<Dazaz::ConfigurableJoint>(chain, entries);
    configurable->SetConnectedBody(anchorBody->GetInstanceID());
    configurable->SetBreakForce(100);

    // A 2D body with a polygon collider and a composite one, and an object
    // for each 2D effector over a polygon collider it drives.
    GameObject* buoy = MakeObject("Buoy", Vector3f(4, 0, 0), nullptr, entries);
    AddComponent<Rigidbody2D>(buoy, entries);
    AddComponent<PolygonCollider2D>(buoy, entries)->CreatePrimitive(5, Vector2f(1, 1), Vector2f(0, 0), false);
    CompositeCollider2D* composite = AddComponent<CompositeCollider2D>(buoy, entries);
    composite->SetVertexDistance(0.01f);
    composite->SetEdgeRadius(0.1f);
    const char* effectorNames[] = {"Current", "Water", "Whirl", "Gangway", "Conveyor"};
    for (int i = 0; i < 5; ++i)
    {
        GameObject* field = MakeObject(effectorNames[i], Vector3f(float(6 + 2 * i), 0, 0), nullptr, entries);
        AddComponent<PolygonCollider2D>(field, entries)->CreatePrimitive(4, Vector2f(1, 1), Vector2f(0, 0), false);
        switch (i)
        {
        case 0:
            AddComponent<AreaEffector2D>(field, entries);
            break;
        case 1:
            AddComponent<BuoyancyEffector2D>(field, entries);
            break;
        case 2:
            AddComponent<PointEffector2D>(field, entries);
            break;
        case 3:
            AddComponent<PlatformEffector2D>(field, entries);
            break;
        default:
            AddComponent<SurfaceEffector2D>(field, entries);
            break;
        }
    }

    // Assets: a mixer group, an override of an empty controller, a sparse
    // texture, and a texture the GUI texture draws.
    AudioMixerGroup* group = CreateSampleObject<AudioMixerGroup>();
    group->SetName("Bells");
    add(group);
    AnimatorController* controller = CreateSampleObject<AnimatorController>();
    controller->Reset();
    controller->SetName("Keeper");
    add(controller);
    AnimatorOverrideController* overrides = CreateSampleObject<AnimatorOverrideController>();
    overrides->Reset();
    overrides->SetAnimatorController(controller->GetInstanceID());
    add(overrides);
    SparseTexture* sparse = CreateSampleObject<SparseTexture>();
    sparse->Reset();
    add(sparse);
    Texture2D* texture = CreateSampleObject<Texture2D>();
    texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
    add(texture);
    GameObject* overlay = MakeObject("Overlay", Vector3f(0, 0, -10), nullptr, entries);
    AddComponent<GUILayer>(overlay, entries);
    GameObject* badge = MakeObject("Badge", Vector3f(0.5f, 0.5f, 0), nullptr, entries);
    GUITexture* guiTexture = AddComponent<GUITexture>(badge, entries);
    guiTexture->SetTexture(texture);
    guiTexture->SetColor(ColorRGBA(1, 1, 1, 0.5f));

    // The toolkit's atlas and bitmap font as script components: their state
    // is private and not stored, so the scene holds their scripts alone,
    // and loading makes and wakes them empty.
    GameObject* toolkit = MakeObject("Toolkit", Vector3f(0, 0, 0), nullptr, entries);
    GameObject* fontObject = MakeObject("Font", Vector3f(0, 0, 0), toolkit->GetTransform(), entries);
    if (scripting == nullptr || AddScriptComponent(toolkit, "UIAtlas", entries) == nullptr ||
        AddScriptComponent(fontObject, "UIFont", entries) == nullptr)
    {
        scripting.reset();
        sample_data_builder::TearDownWriterWorld();
        return false;
    }

    const bool written = WriteSampleObjectsFile(path, entries);
    scripting.reset();
    sample_data_builder::TearDownWriterWorld();
    return written;
}

// The component and asset kinds no other seed scene holds, each in its
// default stored form, made by class name: one game object per component.
bool WriteClassGalleryScene(const std::string& path)
{
    sample_data_builder::SetUpWriterWorld();
    std::vector<std::pair<SInt64, Object*>> entries;
    const char* const components[] = {
        "AudioReverbFilter", "AudioListener", "CharacterController", "ConstantForce",    "SphereCollider",
        "CapsuleCollider",   "WheelCollider", "EdgeCollider2D",      "CircleCollider2D", "Cloth"};
    const char* const assets[] = {"PhysicMaterial", "PhysicsMaterial2D"};
    bool made = true;
    for (const char* name : assets)
    {
        const TypeRecord* type = GetTypeRegistry()->FindTypeByName(name);
        Object* asset = type != nullptr ? Object::CreateByType(type, kInstanceIDNone, kMemBaseObject) : nullptr;
        if (asset == nullptr)
        {
            fprintf(stderr, "fuzz_scene_seeds: no class %s\n", name);
            made = false;
            continue;
        }
        asset->Reset();
        entries.push_back({SInt64(entries.size() + 1), asset});
    }
    for (const char* name : components)
    {
        const TypeRecord* type = GetTypeRegistry()->FindTypeByName(name);
        auto* component =
            type != nullptr
                ? static_cast<Dazaz::Component*>(Object::CreateByType(type, kInstanceIDNone, kMemBaseObject))
                : nullptr;
        if (component == nullptr)
        {
            fprintf(stderr, "fuzz_scene_seeds: no class %s\n", name);
            made = false;
            continue;
        }
        GameObject* go = MakeObject(name, Vector3f(0, 0, 0), nullptr, entries);
        // A character controller, a wheel and cloth want a body or a mesh
        // beside them; their stored forms are what the seed is for.
        component->Reset();
        go->AddComponentNoAwake(component);
        entries.push_back({SInt64(entries.size() + 1), component});
    }
    const bool written = made && WriteSampleObjectsFile(path, entries);
    sample_data_builder::TearDownWriterWorld();
    return written;
}

// Every global manager of the build, by its slot's class, in its default
// stored form under the slot's identifier; the build settings take this
// engine's version and name the seeds' scene.
bool WriteEveryManagerFile(const std::string& path)
{
    sample_data_builder::SetUpWriterWorld();
    std::vector<std::pair<SInt64, Object*>> entries;
    int made = 0;
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const TypeRecord* type = GetTypeRegistry()->FindTypeByName(GetManagerClassName(slot));
        if (type == nullptr || type->factory == nullptr)
            continue;
        Object* manager = Object::CreateByType(type, kInstanceIDNone, kMemBaseObject);
        if (manager == nullptr)
            continue;
        manager->Reset();
        if (slot == kBuildSettings)
        {
            BuildSettings* build = static_cast<BuildSettings*>(manager);
            build->m_Version = kEngineVersionText;
            build->scenes.push_back(core::string("Assets/Scenes/Seed.dazaz"));
        }
        entries.push_back({SInt64(slot + 1), manager});
        ++made;
    }
    const bool written = made != 0 && WriteSampleObjectsFile(path, entries);
    sample_data_builder::TearDownWriterWorld();
    if (!written)
        fprintf(stderr, "fuzz_scene_seeds: the managers file of %d managers was not written\n", made);
    return written;
}

bool ReadWhole(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}
} // namespace fuzz_scene_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string root = argv[1];
    const std::string folder = root + "/scene_load";
    mkdir(root.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    const std::string data = folder + "/data-folder.tmp";
    // Scenes with sounds get their audio sources and clips.
    InstallSampleAudioObjects();
    // The seed projects leave the shaders out on purpose: one line says so
    // in place of the builder's warnings for each scene.
    SetSampleDataWarnings(false);
    printf("fuzz_scene_seeds: the seed projects have no shaders; the data builder's warnings of them are left out\n");

    int index = 0;
    for (const char* scene : fuzz_scene_seeds::kScenes)
    {
        SampleProject project;
        std::string error;
        if (!ParseProjectSettings(fuzz_scene_seeds::kSettings, project.settings, error) ||
            !ParseSceneText(scene, project.level0, error) || !WriteSampleData(project, data, error))
        {
            fprintf(stderr, "fuzz_scene_seeds: %s\n", error.c_str());
            return 1;
        }
        fuzz_scene_input::Parts parts;
        if (index == 0 && (!fuzz_scene_seeds::WriteComponentScene(data + "/components") ||
                           !fuzz_scene_seeds::WriteMoreComponentsScene(data + "/more-components") ||
                           !fuzz_scene_seeds::WriteClassGalleryScene(data + "/class-gallery")))
        {
            fprintf(stderr, "fuzz_scene_seeds: a component scene was not written\n");
            return 1;
        }
        for (int i = 0; i < 3; ++i)
        {
            if (!fuzz_scene_seeds::ReadWhole(data + "/" + fuzz_scene_input::kFileNames[i], parts.files[i]))
            {
                fprintf(stderr, "fuzz_scene_seeds: %s was not written\n", fuzz_scene_input::kFileNames[i]);
                return 1;
            }
        }
        const std::string packed = fuzz_scene_input::Pack(parts);
        const std::string name = folder + "/seed" + std::to_string(index++);
        std::ofstream out(name, std::ios::binary);
        out.write(packed.data(), std::streamsize(packed.size()));
        if (!out)
        {
            fprintf(stderr, "fuzz_scene_seeds: cannot write %s\n", name.c_str());
            return 1;
        }
        // The first data folder's managers with each component scene.
        if (index == 1)
            for (const char* scene : {"components", "more-components", "class-gallery"})
            {
                fuzz_scene_input::Parts components = parts;
                if (!fuzz_scene_seeds::ReadWhole(data + "/" + scene, components.files[1]))
                    return 1;
                const std::string mixed = fuzz_scene_input::Pack(components);
                std::ofstream again(folder + "/" + scene, std::ios::binary);
                again.write(mixed.data(), std::streamsize(mixed.size()));
                if (!again)
                    return 1;
            }
        // The last data folder's scene beside every manager.
        if (index == int(std::size(fuzz_scene_seeds::kScenes)))
        {
            fuzz_scene_input::Parts managers = parts;
            if (!fuzz_scene_seeds::WriteEveryManagerFile(data + "/every-manager") ||
                !fuzz_scene_seeds::ReadWhole(data + "/every-manager", managers.files[0]))
                return 1;
            const std::string mixed = fuzz_scene_input::Pack(managers);
            std::ofstream again(folder + "/every-manager", std::ios::binary);
            again.write(mixed.data(), std::streamsize(mixed.size()));
            if (!again)
                return 1;
        }
    }
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "level0", "sharedassets0.assets",
                             "components", "more-components", "class-gallery", "every-manager"})
        unlink((data + "/" + name).c_str());
    // What the builder wrote beside the data files (sounds, built-in
    // resources).
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    rmdir(data.c_str());
    return 0;
}
