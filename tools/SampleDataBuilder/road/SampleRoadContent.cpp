#include "tools/SampleDataBuilder/road/SampleRoadContent.h"
#include "tools/SampleDataBuilder/builder/SampleSceneSettings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Graphics/Image/ImageDecoder.h"
#include "Runtime/Graphics/Image/ImageEncoders.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SceneManager/PreloadData.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/serialize/json/JsonDocument.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/BundleIndex.h"
#include "game/Platform/DeviceServices.h"
#include "game/Startup/GameBootstrap.h"
#include "game/Startup/LoadingScreen.h"
#include "game/Utilities/MessageBox.h"
#include "managed/engine/Font.h"
#include "managed/engine/Material.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SampleResourceFile.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"
#include "tools/SampleDataBuilder/builder/SampleSound.h"

// The writer's world and the shared writing steps (SampleDataBuilder.cpp).
namespace sample_data_builder
{
std::vector<std::string> SplitList(const std::string& text);
bool ReadFile(const std::string& path, std::string& text);
bool ReadProjectFile(const std::string& path, std::string& text, std::string& error);
void SetUpWriterWorld();
std::unique_ptr<MonoManager> StartWriterScripting(std::string& error);
void TearDownWriterWorld();
bool WriteScriptsFolder(const SampleProject& project, const SampleDataFiles& files, const std::string& dataFolder,
                        std::string& error);
bool WriteGlobalManagers(const std::string& path, const SampleProject& project, std::string& error,
                         const SampleResourceFile* resources);
} // namespace sample_data_builder

namespace sample_road_content
{
namespace fs = std::filesystem;

constexpr const char* kHostPlaceholder = "{contentHost}";
constexpr const char* kResourcesFile = "resources.assets";
// The loading screen's picture draws with the interface toolkit's default
// shader.
constexpr const char* kPictureShader = uitoolkit::kDefaultSpriteShaderName;
constexpr const char* kGameAssembly = "Assembly-CSharp.dll";
// A desktop player's platform, on which the game's file store writes plain
// files (on iOS it also marks them for the device's backup).
constexpr int32_t kDesktopPlayer = 13;

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

std::string U(System::String* text)
{
    return ro2ded::ToUtf8(text);
}

// A prefab put together for writing: game objects with their transforms
// linked as stored (they never enter a live hierarchy) and the managed
// components of the game's classes, one script asset per class. The objects
// belong to this record.
class StoredPrefab
{
public:
    StoredPrefab() = default;
    StoredPrefab(const StoredPrefab&) = delete;
    StoredPrefab& operator=(const StoredPrefab&) = delete;
    ~StoredPrefab()
    {
        for (GameObject* go : m_GameObjects)
        {
            go->GetTransform()->GetChildrenInternal().clear();
            go->GetTransform()->SetParentInternal(nullptr);
        }
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        for (auto& entry : m_Scripts)
            Object::Delete(entry.second);
    }

    GameObject* Node(const char* name, GameObject* parent)
    {
        GameObject* go = CreateSampleObject<GameObject>();
        go->SetName(name);
        Transform* transform = CreateSampleObject<Transform>();
        go->AddComponentInternal(transform);
        // Stored active, as a saved prefab is; its components are added
        // without waking.
        go->Activate();
        if (parent != nullptr)
        {
            parent->GetTransform()->GetChildrenInternal().push_back(transform);
            transform->SetParentInternal(parent->GetTransform());
        }
        m_GameObjects.push_back(go);
        m_Parts.push_back(go);
        m_Parts.push_back(transform);
        return go;
    }

    // The managed object of a new component of the game's class; null when
    // the class does not bind.
    System::Object* Add(GameObject& go, const char* className)
    {
        MonoScript*& script = m_Scripts[className];
        if (script == nullptr)
        {
            script = CreateSampleObject<MonoScript>();
            script->Init(className, "", kGameAssembly, false);
            script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        }
        MonoBehaviour* behaviour = CreateSampleObject<MonoBehaviour>();
        go.AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        m_Parts.push_back(behaviour);
        return static_cast<System::Object*>(behaviour->GetInstance());
    }

    // Every object, scripts first (a component must find its script loaded),
    // numbered from first.
    std::vector<std::pair<SInt64, Object*>> Numbered(SInt64 first) const
    {
        std::vector<std::pair<SInt64, Object*>> objects;
        for (const auto& entry : m_Scripts)
            objects.push_back({first++, entry.second});
        for (Object* part : m_Parts)
            objects.push_back({first++, part});
        return objects;
    }

    // An engine component of the object, written with it.
    template <typename T> T* AddNative(GameObject& go)
    {
        T* component = CreateSampleObject<T>();
        component->Reset();
        go.AddComponentNoAwake(component);
        m_Parts.push_back(component);
        return component;
    }

    GameObject* Root() const { return m_GameObjects.empty() ? nullptr : m_GameObjects.front(); }

private:
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Parts;
    std::map<std::string, MonoScript*> m_Scripts;
};

// Managed components of the classes the road's objects carry, by class name.
template <typename T> T* AddComponent(StoredPrefab& prefab, GameObject& go, const char* className)
{
    return ro2ded::As<T>(prefab.Add(go, className));
}

// The loading screen: a panel root with the view and the screen, and the
// widgets at the view's fixed child paths (LoadingScreenView::Bind), laid
// out over the 750x1334 screen: the background picture over all of it, the
// status line below the middle and the build text at the bottom. The labels
// draw with the given font and the picture with the given material, which
// the prefab's file must carry: the player loads neither from elsewhere (the
// interface's draw calls find no shader by name before the game's data).
bool MakeLoadingScreen(StoredPrefab& prefab, TextRendering::Font* font, ::Material* pictureMaterial, std::string& error)
{
    constexpr int32_t kScreenWidth = 750, kScreenHeight = 1334;
    GameObject* root = prefab.Node("LoadingScreen", nullptr);
    GameObject* frame = prefab.Node(LoadingScreenView::kFramePath, root);
    GameObject* panelA = prefab.Node(LoadingScreenView::kPanelAPath, root);
    GameObject* panelB = prefab.Node(LoadingScreenView::kPanelBPath, root);
    GameObject* statusNode = prefab.Node("Status", frame);
    GameObject* buildNode = prefab.Node("Build", panelB);
    GameObject* backgroundNode = prefab.Node(LoadingScreenView::kPicture2Path, root);
    statusNode->GetTransform()->SetLocalPositionWithoutNotification(Vector3f(0.0f, -200.0f, 0.0f));
    buildNode->GetTransform()->SetLocalPositionWithoutNotification(Vector3f(0.0f, -600.0f, 0.0f));
    UILabel* status = nullptr;
    UILabel* build = nullptr;
    UITexture* background = nullptr;
    const bool made = AddComponent<UIPanel>(prefab, *root, "UIPanel") != nullptr &&
                      AddComponent<LoadingScreenView>(prefab, *root, "LoadingScreenView") != nullptr &&
                      AddComponent<LoadingScreen>(prefab, *root, "LoadingScreen") != nullptr &&
                      AddComponent<UIWidget>(prefab, *frame, "UIWidget") != nullptr &&
                      AddComponent<UIWidget>(prefab, *panelA, "UIWidget") != nullptr &&
                      AddComponent<UIWidget>(prefab, *panelB, "UIWidget") != nullptr &&
                      (status = AddComponent<UILabel>(prefab, *statusNode, "UILabel")) != nullptr &&
                      AddComponent<UITexture>(prefab, *prefab.Node("Picture", panelA), "UITexture") != nullptr &&
                      (background = AddComponent<UITexture>(prefab, *backgroundNode, "UITexture")) != nullptr &&
                      (build = AddComponent<UILabel>(prefab, *buildNode, "UILabel")) != nullptr;
    if (!made)
    {
        error = "the loading screen's classes are not in the game's assembly";
        return false;
    }
    auto* dynamicFont = ro2ded::As<DazazEngine::Font>(static_cast<System::Object*>(GetScriptingWrapper(font)));
    if (dynamicFont == nullptr)
    {
        error = "the loading screen's font has no managed object";
        return false;
    }
    auto* material =
        ro2ded::As<DazazEngine::Material>(static_cast<System::Object*>(GetScriptingWrapper(pictureMaterial)));
    if (material == nullptr)
    {
        error = "the loading screen's picture material has no managed object";
        return false;
    }
    background->width = kScreenWidth;
    background->height = kScreenHeight;
    background->depth = 0;
    background->assignedMaterial = material;
    for (UILabel* label : {status, build})
    {
        label->mDynamicFont = dynamicFont;
        label->mFontSize = 40;
        label->width = kScreenWidth - 80;
        label->height = 60;
        label->depth = 2;
    }
    return true;
}

// The interface's message box, which the road shows its retry and quit
// questions in: a panel root with the box's component and, at the component's
// fixed child paths, the message over a dark backing and the two buttons
// (each a light face with its caption, and a collider for the interface
// camera's touches to find it by) below it, in the screen's pixels. It
// is placed under the interface camera, which sits on the UI root, and draws
// with the loading screen's font and its picture's material, the backing and
// faces tinting the given white texture, its panel in front of the loading
// screen's. The backing is opaque and covers the loading screen's status
// line (below the middle, as wide as the screen but 40 pixels each side):
// the status line would otherwise read through the dialog or beside it.
bool MakeMessageBox(StoredPrefab& prefab, TextRendering::Font* font, ::Material* faceMaterial, Texture2D* white,
                    std::string& error)
{
    constexpr int32_t kPanelDepth = 10;
    GameObject* root = prefab.Node("MessageBox", nullptr);
    GameObject* backingNode = prefab.Node("Backing", root);
    GameObject* messageNode = prefab.Node(MessageBox::kMessagePath, root);
    UIPanel* panel = nullptr;
    UITexture* backing = nullptr;
    UILabel* message = nullptr;
    const bool made = (panel = AddComponent<UIPanel>(prefab, *root, "UIPanel")) != nullptr &&
                      AddComponent<MessageBox>(prefab, *root, "MessageBox") != nullptr &&
                      (backing = AddComponent<UITexture>(prefab, *backingNode, "UITexture")) != nullptr &&
                      (message = AddComponent<UILabel>(prefab, *messageNode, "UILabel")) != nullptr;
    auto* dynamicFont = ro2ded::As<DazazEngine::Font>(static_cast<System::Object*>(GetScriptingWrapper(font)));
    auto* material = ro2ded::As<DazazEngine::Material>(static_cast<System::Object*>(GetScriptingWrapper(faceMaterial)));
    auto* texture = ro2ded::As<DazazEngine::Texture>(static_cast<System::Object*>(GetScriptingWrapper(white)));
    if (!made || dynamicFont == nullptr || material == nullptr || texture == nullptr)
    {
        error = "the message box's classes are not in the game's assembly";
        return false;
    }
    const DazazEngine::Color kBacking{0.10f, 0.16f, 0.30f, 1.0f};
    const DazazEngine::Color kFace{0.45f, 0.62f, 1.0f, 1.0f};
    const DazazEngine::Color kCaption{0.06f, 0.08f, 0.16f, 1.0f};
    panel->mDepth = kPanelDepth;
    backing->assignedMaterial = material;
    backing->assignedTexture = texture;
    backing->color = kBacking;
    // From 220 above the screen's middle to 260 below it, past the status
    // line's lower edge (its 60 pixels centred 200 below the middle).
    backingNode->GetTransform()->SetLocalPositionWithoutNotification(Vector3f(0.0f, -20.0f, 0.0f));
    backing->width = 700;
    backing->height = 480;
    backing->depth = 10;
    messageNode->GetTransform()->SetLocalPositionWithoutNotification(Vector3f(0.0f, 70.0f, 0.0f));
    message->mDynamicFont = dynamicFont;
    message->mFontSize = 30;
    message->mOverflow = UILabelOverflow::ShrinkContent;
    message->width = 600;
    message->height = 230;
    message->depth = 12;
    // The two buttons side by side; with one, the box centres the first.
    const std::pair<const char*, float> buttons[] = {{MessageBox::kFirstButtonPath, -150.0f},
                                                     {MessageBox::kSecondButtonPath, 150.0f}};
    for (const auto& [path, x] : buttons)
    {
        GameObject* buttonNode = prefab.Node(path, root);
        GameObject* captionNode = prefab.Node("Label", buttonNode);
        buttonNode->GetTransform()->SetLocalPositionWithoutNotification(Vector3f(x, -122.0f, 0.0f));
        UITexture* face = AddComponent<UITexture>(prefab, *buttonNode, "UITexture");
        UILabel* caption = AddComponent<UILabel>(prefab, *captionNode, "UILabel");
        if (face == nullptr || caption == nullptr || AddComponent<UIButton>(prefab, *buttonNode, "UIButton") == nullptr)
        {
            error = "the message box's classes are not in the game's assembly";
            return false;
        }
        face->assignedMaterial = material;
        face->assignedTexture = texture;
        face->color = kFace;
        face->width = 240;
        face->height = 80;
        face->depth = 11;
        prefab.AddNative<BoxCollider>(*buttonNode)->SetSize(Vector3f(240.0f, 80.0f, 1.0f));
        caption->mDynamicFont = dynamicFont;
        caption->mFontSize = 32;
        caption->color = kCaption;
        caption->width = 220;
        caption->height = 60;
        caption->depth = 12;
    }
    return true;
}

// The archive of a bundle holding one prefab, the asset of the bundle's
// name; the serialized file goes through a scratch copy beside the archive.
bool WriteBundleArchive(const std::string& path, const std::string& bundleName, const std::string& assetName,
                        const StoredPrefab& prefab, std::string& error)
{
    auto* bundle = CreateSampleObject<::AssetBundle>();
    bundle->SetName(bundleName.c_str());
    bundle->m_AssetBundleName.Assign(bundleName.c_str(), kMemString);
    bundle->m_RuntimeCompatibility = 1;
    bundle->m_IsStreamedSceneAssetBundle = false;
    std::vector<std::pair<SInt64, Object*>> objects{{1, bundle}};
    for (const auto& entry : prefab.Numbered(2))
    {
        objects.push_back(entry);
        bundle->m_PreloadTable.push_back(PPtr<Object>(entry.second));
    }
    AssetInfo info;
    info.preloadIndex = 0;
    info.preloadSize = static_cast<int>(bundle->m_PreloadTable.size());
    info.asset = PPtr<Object>(prefab.Root());
    bundle->m_Container.emplace(ToLower(core::string(("assets/prefabs/" + assetName + ".prefab").c_str())), info);
    bundle->m_MainAsset = info;
    const std::string scratch = path + ".serialized";
    std::string bytes;
    bool written = WriteSampleObjectsFile(scratch, objects) && sample_data_builder::ReadFile(scratch, bytes);
    Object::Delete(bundle);
    std::remove(scratch.c_str());
    std::string node = "CAB-" + bundleName;
    std::replace(node.begin(), node.end(), '/', '-');
    ArchiveStorageWriter writer;
    written = written && writer.Initialize(path.c_str(), true) &&
              writer.BeginBlock(false, kCompressionLz4, 1, 131072) && writer.AddData(bytes.data(), bytes.size()) &&
              writer.AddNode(node.c_str(), kArchiveNodeSerializedFile, 0, bytes.size()) && writer.Finalise(nullptr);
    if (!written)
        error = "cannot write the bundle " + path;
    return written;
}

// The archive of a scene bundle: the scene's shared-assets file (the preload
// list, then the bundle's table naming the scene's path) and the level file
// written by the scene writer, as the player's scene loading finds them.
bool WriteSceneBundleArchive(const std::string& path, const std::string& bundleName, const std::string& scenePath,
                             const std::string& levelBytes, std::string& error)
{
    auto* preload = CreateSampleObject<PreloadData>();
    auto* table = CreateSampleObject<::AssetBundle>();
    table->SetName(bundleName.c_str());
    table->m_AssetBundleName.Assign(bundleName.c_str(), kMemString);
    table->m_RuntimeCompatibility = 1;
    table->m_IsStreamedSceneAssetBundle = true;
    table->m_Container.emplace(core::string(scenePath.c_str()), AssetInfo());
    const std::string scratch = path + ".serialized";
    std::string shared;
    bool written =
        WriteSampleObjectsFile(scratch, {{1, preload}, {2, table}}) && sample_data_builder::ReadFile(scratch, shared);
    Object::Delete(preload);
    Object::Delete(table);
    std::remove(scratch.c_str());
    const std::string stem = fs::path(scenePath).stem().string();
    const std::string level = "BuildPlayer-" + stem;
    const std::string sharedNode = level + ".sharedAssets";
    ArchiveStorageWriter writer;
    written = written && writer.Initialize(path.c_str(), true) &&
              writer.BeginBlock(false, kCompressionLz4, 1, 131072) && writer.AddData(shared.data(), shared.size()) &&
              writer.AddData(levelBytes.data(), levelBytes.size()) &&
              writer.AddNode(sharedNode.c_str(), kArchiveNodeSerializedFile, 0, shared.size()) &&
              writer.AddNode(level.c_str(), kArchiveNodeSerializedFile, shared.size(), levelBytes.size()) &&
              writer.Finalise(nullptr);
    if (!written)
        error = "cannot write the scene bundle " + path;
    return written;
}

System::ArrayOf<uint8_t>* BytesOf(const std::string& bytes)
{
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    return array;
}

// The index revision the version record of a first run (version 0) names.
bool ReadIndexRevision(const std::string& assetFolder, int64_t& revision, std::string& error)
{
    const std::string path = assetFolder + "/" + U(VersionInfo::FileNameOf(0));
    std::string text;
    JsonDocument record;
    if (!sample_data_builder::ReadFile(path, text) || ParseJsonDocument(record, text.data(), false) != 0 ||
        !record.IsObject())
    {
        error = "cannot read the version record " + path;
        return false;
    }
    // Read through a const view: the library's member iterators compare
    // unambiguously only as const ones.
    const JsonDocument::ValueType& fields = record;
    auto found = fields.FindMember("indexRevision");
    if (found == fields.MemberEnd() || !found->value.IsInt64() || found->value.GetInt64() < 0)
    {
        error = path + ": no index revision ('indexRevision', a number of 0 or more)";
        return false;
    }
    revision = found->value.GetInt64();
    return true;
}

// Lists a written bundle file in the index with its size and digest.
bool AddIndexEntry(BundleIndex* index, BundleEntry* entry, const std::string& path, std::string& error)
{
    std::string bytes;
    if (!sample_data_builder::ReadFile(path, bytes))
    {
        error = "cannot read the bundle " + path;
        return false;
    }
    entry->size = static_cast<int64_t>(bytes.size());
    entry->hash = System::Security::Cryptography::MD5::HexDigest(BytesOf(bytes));
    index->entries->set_Item(entry->name, entry);
    return true;
}

// The game's scene as a scene bundle of the index: the project's first scene
// with its script host, which the road's scripts load once the content is
// ready (its name is the file name of the project's scene path).
bool WriteGameSceneBundle(const SampleProject& game, const std::string& assetFolder, BundleIndex* index,
                          std::string& error)
{
    auto scenes = game.settings.find("scenes");
    const std::string scenePath = scenes != game.settings.end() && !scenes->second.empty()
                                      ? sample_data_builder::SplitList(scenes->second).front()
                                      : std::string("Assets/Scenes/Game.dazaz");
    const std::string sceneName = fs::path(scenePath).stem().string();
    auto* entry = ro2ded::New<BundleEntry>();
    entry->name = AssetLoader::BundleName(S(sceneName), static_cast<int32_t>(BundleCategory::Scene));
    entry->fileRevision = 1;
    const std::string path = U(entry->FileLocation(S(assetFolder)));
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string levelPath = path + ".level";
    SampleSceneAssets assets(game);
    const SampleScriptHost host{SampleHostScripts(game), false, game.scriptStatistics};
    std::string level;
    bool ok = WriteSampleScene(levelPath, game.level0, assets, error, game.startupScripts.empty() ? nullptr : &host) &&
              sample_data_builder::ReadFile(levelPath, level);
    std::remove(levelPath.c_str());
    for (const std::string& warning : assets.GetWarnings())
        PrintSampleDataWarning(warning);
    return ok && WriteSceneBundleArchive(path, U(entry->name), scenePath, level, error) &&
           AddIndexEntry(index, entry, path, error);
}

// The player takes a fetched index (and with its digests the fetched
// bundles' scripts) only with the build's signature of its bytes, which
// travels beside it as a file of its own.
bool SignIndex(const std::string& indexPath, std::string& error)
{
    std::ifstream in(indexPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in)
    {
        error = indexPath + ": the written index does not read back";
        return false;
    }
    uint8_t signature[codesign::kSignatureBytes];
    codesign::Signer::Build().Sign(bytes.data(), bytes.size(), signature);
    const std::string signaturePath = indexPath + AssetLoader::kIndexSignatureSuffix;
    std::ofstream out(signaturePath, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(signature), sizeof(signature)) || !out.flush())
    {
        error = signaturePath + ": cannot be written";
        return false;
    }
    return true;
}

// The root bundles in the content's asset folder, under their entry paths,
// and the compressed bundle index of the version record's revision listing
// them with their sizes and digests. The game root's prefab carries the
// script host with the road's start-up scripts. The game's scene bundle is
// listed too.
bool WriteRootBundles(const SampleRoad& road, const SampleProject& game, const std::string& assetFolder,
                      std::string& error)
{
    int64_t revision = 0;
    if (!ReadIndexRevision(assetFolder, revision, error))
        return false;
    auto* index = ro2ded::New<BundleIndex>();
    index->revision = revision;
    for (const char* prefabName : {GameBootstrap::kRootPrefab, GameBootstrap::kScriptPrefab})
    {
        auto* entry = ro2ded::New<BundleEntry>();
        entry->name = AssetLoader::BundleName(S(prefabName), GameBootstrap::kRootCategory);
        entry->fileRevision = 1;
        const std::string path = U(entry->FileLocation(S(assetFolder)));
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        StoredPrefab prefab;
        GameObject* root = prefab.Node(prefabName, nullptr);
        if (std::string(prefabName) == GameBootstrap::kRootPrefab)
        {
            auto* host = AddComponent<JsEngineHost>(prefab, *root, "JsEngineHost");
            if (host == nullptr)
            {
                error = "the script host's class is not in the game's assembly";
                return false;
            }
            host->startupScripts = System::ArrayOf<System::String*>::New(int32_t(road.startupScripts.size()));
            for (size_t i = 0; i < road.startupScripts.size(); ++i)
                host->startupScripts->Data()[i] = S(road.startupScripts[i]);
        }
        if (!WriteBundleArchive(path, U(entry->name), prefabName, prefab, error) ||
            !AddIndexEntry(index, entry, path, error))
            return false;
    }
    if (!WriteGameSceneBundle(game, assetFolder, index, error))
        return false;
    const std::string indexFolder = assetFolder + AssetLoader::kIndexPath;
    std::error_code ec;
    fs::create_directories(indexFolder, ec);
    const std::string indexPath = indexFolder + U(BundleIndex::CompressedIndexFileNameOf(revision));
    BundleIndex::Write(index, S(indexPath), true);
    return SignIndex(indexPath, error);
}

// The loading screen's pictures: the listed PNG textures of the project as
// JPEG files "Raw/Textures/loading_<n>.jpg", n from 1.
bool WriteLoadingPictures(const SampleProject& project, const SampleRoad& road, const std::string& rawFolder,
                          std::string& error)
{
    constexpr int kMaxSide = 2048;
    std::error_code ec;
    fs::create_directories(rawFolder + "/Textures", ec);
    for (size_t i = 0; i < road.loadingPictures.size(); ++i)
    {
        const std::string source = project.folder + "/Textures/" + road.loadingPictures[i];
        std::string bytes;
        if (!sample_data_builder::ReadProjectFile(source, bytes, error))
            return false;
        MemoryImageSource memory{reinterpret_cast<const UInt8*>(bytes.data()), bytes.size()};
        PngDecoder decoder;
        if (!decoder.SetSource(&memory, &MemoryImageRead) || decoder.GetWidth() < 1 || decoder.GetHeight() < 1 ||
            decoder.GetWidth() > kMaxSide || decoder.GetHeight() > kMaxSide)
        {
            error = source + ": not a PNG image of 1 to 2048 pixels a side";
            return false;
        }
        const int width = decoder.GetWidth(), height = decoder.GetHeight();
        std::vector<UInt8> pixels(size_t(width) * height * 4);
        dynamic_array<UInt8> jpeg(kMemTempAlloc);
        const ImageReference image(kTexFormatRGBA32, width, height, width * 4, pixels.data());
        const std::string target = rawFolder + "/Textures/loading_" + std::to_string(i + 1) + ".jpg";
        if (!decoder.Decode(pixels.data(), width * 4, false, kTexFormatRGBA32) || !EncodeImageToJPG(image, jpeg, 90))
        {
            error = source + ": the image does not convert";
            return false;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size())) || !out.flush())
        {
            error = "cannot write " + target;
            return false;
        }
    }
    return true;
}

// What the application ships for the loader: an empty bundle index (every
// bundle comes from the server) and an empty packed table.
void WriteShippedIndex(const std::string& rawFolder)
{
    BundleIndex::Write(ro2ded::New<BundleIndex>(), S(rawFolder + "/" + AssetLoader::kIndexFile), true);
    ro2ded::New<PackedBundleTable>()->Save(S(rawFolder + "/" + AssetLoader::kPackedTableFile));
}

// Copies a folder's files, keeping their relative paths, with the content
// host in place of its placeholder; a missing folder holds none.
bool CopyWithHost(const std::string& from, const std::string& to, const std::string& host, std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return true;
    fs::create_directories(to, ec);
    const std::string placeholder = kHostPlaceholder;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from, ec))
    {
        if (!entry.is_regular_file())
            continue;
        const fs::path target = fs::path(to) / fs::relative(entry.path(), from);
        std::string text;
        if (!sample_data_builder::ReadProjectFile(entry.path().string(), text, error))
            return false;
        for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + host.size()))
            text.replace(at, placeholder.size(), host);
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush())
        {
            error = "cannot write " + target.string();
            return false;
        }
    }
    if (ec)
    {
        error = "cannot read " + from;
        return false;
    }
    return true;
}

// The resources file and the global managers listing it, the shipped index
// and the content's bundles: what needs the game's classes.
bool WriteRoadObjects(const SampleProject& project, const SampleProject& game, const SampleRoad& road,
                      const std::string& dataFolder, const std::string& contentFolder, std::string& error)
{
    sample_data_builder::SetUpWriterWorld();
    std::unique_ptr<MonoManager> scripting = sample_data_builder::StartWriterScripting(error);
    bool ok = scripting != nullptr;
    // The game's file store asks the engine for the platform, which the tool
    // does not run.
    int32_t (*const platform)() = DeviceServices::platformSource;
    DeviceServices::platformSource = [] { return kDesktopPlayer; };
    try
    {
        if (ok)
        {
            SampleSceneAssets assets(project);
            SampleFontObjects font;
            Shader* fontShader = assets.GetShaderOfFile("Shaders/Font.shader", error);
            if (fontShader == nullptr && error.empty())
                error = "the project has no Shaders/Font.shader for the loading screen's labels";
            Shader* pictureShader = fontShader != nullptr ? assets.GetShader(kPictureShader, error) : nullptr;
            if (fontShader != nullptr && pictureShader == nullptr && error.empty())
                error = std::string("the project has no shader '") + kPictureShader +
                        "' in Shaders/ for the loading screen's picture";
            std::unique_ptr<::Material, void (*)(::Material*)> pictureMaterial(nullptr, [](::Material* m)
                                                                               { Object::Delete(m); });
            if (pictureShader != nullptr)
            {
                pictureMaterial.reset(CreateSampleObject<::Material>());
                pictureMaterial->Reset();
                pictureMaterial->SetName("Loading Picture");
                pictureMaterial->SetShader(pictureShader);
            }
            // The message box's backing and buttons tint a white texture.
            std::unique_ptr<Texture2D, void (*)(Texture2D*)> white(CreateSampleObject<Texture2D>(),
                                                                   [](Texture2D* t) { Object::Delete(t); });
            white->Reset();
            white->SetName("White");
            ImageReference whitePixels;
            if (!white->InitTexture(4, 4, kTexFormatRGBA32, 0, 1) || !white->GetImageReference(whitePixels, 0, 0))
                error = "the message box's texture cannot be made";
            else
                for (int y = 0; y < whitePixels.height; ++y)
                    std::fill_n(whitePixels.data + y * whitePixels.rowBytes, whitePixels.width * 4, UInt8(255));
            StoredPrefab screen, box;
            ok = pictureShader != nullptr && error.empty() && MakeSampleFont(font, fontShader, error) &&
                 MakeLoadingScreen(screen, font.font, pictureMaterial.get(), error) &&
                 MakeMessageBox(box, font.font, pictureMaterial.get(), white.get(), error);
            SampleResourceFile resources;
            resources.path = kResourcesFile;
            resources.objects = screen.Numbered(1);
            for (const auto& entry : box.Numbered(SInt64(resources.objects.size()) + 1))
                resources.objects.push_back(entry);
            // The labels' font after the prefab, with what it draws with,
            // and the picture's material and shader.
            SInt64 next = SInt64(resources.objects.size()) + 1;
            for (Object* part : {static_cast<Object*>(font.font), static_cast<Object*>(font.texture),
                                 static_cast<Object*>(font.material), static_cast<Object*>(fontShader),
                                 static_cast<Object*>(pictureMaterial.get()), static_cast<Object*>(pictureShader),
                                 static_cast<Object*>(white.get())})
                if (part != nullptr)
                    resources.objects.push_back({next++, part});
            resources.entries.push_back({LoadingScreen::kPrefabPath, screen.Root()});
            resources.entries.push_back({MessageBox::kPrefabPath, box.Root()});
            const std::string resourcesPath = dataFolder + "/" + kResourcesFile;
            if (ok && !(ok = WriteSampleObjectsFileWithStoredShaders(resourcesPath, resources.objects, assets)))
                error = "cannot write " + resourcesPath;
            ok = ok && sample_data_builder::WriteGlobalManagers(dataFolder + "/globalgamemanagers", project, error,
                                                                &resources);
        }
        if (ok)
        {
            const std::string raw = dataFolder + "/Raw";
            std::error_code ec;
            fs::create_directories(raw, ec);
            WriteShippedIndex(raw);
            ok = WriteLoadingPictures(project, road, raw, error) &&
                 WriteRootBundles(road, game, contentFolder + "/" + road.assetFolder, error) &&
                 WriteSampleSounds(game.level0, dataFolder, error);
        }
    }
    catch (const ro2ded::ManagedException& e)
    {
        error = "the road's content does not write: " + U(e.GetException()->get_Message());
        ok = false;
    }
    DeviceServices::platformSource = platform;
    scripting.reset();
    sample_data_builder::TearDownWriterWorld();
    return ok;
}
} // namespace sample_road_content

namespace road = sample_road_content;

bool ReadSampleRoad(const std::string& roadFolder, SampleRoad& road, std::string& error)
{
    namespace fs = std::filesystem;
    road.folder = roadFolder;
    std::string settingsText, sceneText;
    if (!sample_data_builder::ReadProjectFile(roadFolder + "/Road.txt", settingsText, error) ||
        !sample_data_builder::ReadProjectFile(roadFolder + "/Scenes/level0.txt", sceneText, error))
        return false;
    std::map<std::string, std::string> settings;
    if (!ParseProjectSettings(settingsText, settings, error))
    {
        const std::string settingsFile = "ProjectSettings.txt";
        const size_t at = error.find(settingsFile);
        if (at != std::string::npos)
            error.replace(at, settingsFile.size(), "Road.txt");
        return false;
    }
    for (const auto& [key, value] : settings)
    {
        if (key == "startupScripts")
            road.startupScripts = sample_data_builder::SplitList(value);
        else if (key == "assetFolder")
            road.assetFolder = value;
        else if (key == "loadingPictures")
            road.loadingPictures = sample_data_builder::SplitList(value);
        else
        {
            error = "Road.txt: unknown setting '" + key + "'";
            return false;
        }
    }
    // The folder is joined below the content folder: it stays inside.
    const fs::path asset(road.assetFolder);
    if (road.assetFolder.empty() || asset.is_absolute() ||
        std::any_of(asset.begin(), asset.end(), [](const fs::path& part) { return part == ".."; }))
    {
        error = "Road.txt: 'assetFolder' must name a folder inside the content folder";
        return false;
    }
    if (road.startupScripts.empty())
    {
        error = "Road.txt: 'startupScripts' lists no script";
        return false;
    }
    for (const std::string& picture : road.loadingPictures)
        if (picture.find('/') != std::string::npos || picture.find("..") != std::string::npos)
        {
            error = "Road.txt: the loading picture '" + picture + "' is not a file of the project's Textures";
            return false;
        }
    return ParseSceneText(sceneText, road.scene, error);
}

bool WriteSampleRoad(const SampleProject& project, const SampleRoad& road, const std::string& dataFolder,
                     const std::string& contentFolder, const std::string& contentHost, const SampleDataFiles& files,
                     std::string& error)
{
    // The host goes into JSON texts and URLs: a name or address and a port.
    if (contentHost.empty() || contentHost.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789.-:") != std::string::npos)
    {
        error = "the content host '" + contentHost + "' is no host name or address with an optional port";
        return false;
    }
    // The sample with the road's scene and scripts; the game root's host
    // runs the scripts, so the scene gets none.
    SampleProject roadProject = project;
    roadProject.level0 = road.scene;
    // The road's own first scene; the game's scene comes as a bundle.
    roadProject.settings["scenes"] = "Assets/Scenes/Road.dazaz";
    roadProject.startupScripts.clear();
    roadProject.scriptsFolder = road.folder + "/Scripts";
    SampleDataFiles dataFiles = files;
    dataFiles.globalManagers = false;
    dataFiles.archive = false;
    std::error_code ec;
    std::filesystem::create_directories(contentFolder, ec);
    std::filesystem::create_directories(dataFolder, ec);
    // The content's texts first: the bundle index takes its revision from
    // the version record.
    return WriteSampleData(roadProject, dataFolder, error, dataFiles) &&
           road::CopyWithHost(road.folder + "/Raw", dataFolder + "/Raw", contentHost, error) &&
           road::CopyWithHost(road.folder + "/Content", contentFolder, contentHost, error) &&
           road::WriteRoadObjects(roadProject, project, road, dataFolder, contentFolder, error) &&
           sample_data_builder::WriteScriptsFolder(project, dataFiles, dataFolder, error) &&
           sample_data_builder::WriteScriptsFolder(roadProject, dataFiles, dataFolder, error);
}
