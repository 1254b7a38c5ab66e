/*
 * Reads a sample project from its folder and writes the data files a player starts from.
 * ReadSampleProject parses settings, scene, animators, materials and shaders into a SampleProject,
 * CheckSampleScripts compares its scripts with its scene, and WriteSampleData builds the files in
 * a staging folder and then moves them into place. Engine objects are made between
 * SetUpWriterWorld and TearDownWriterWorld, which fill and empty registries shared by the whole
 * process. Steps return false with a message in error, and the first failure ends the work.
 */
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleSceneSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Text/Font.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/NameDistance.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "Runtime/serialize/json/JsonDocument.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SamplePhysicsParticles.h"
#include "tools/SampleDataBuilder/builder/SampleResourceFile.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"
#include "tools/SampleDataBuilder/builder/SampleShaderTable.h"
#include "tools/SampleDataBuilder/builder/SampleSound.h"
#include "tools/SampleDataBuilder/builder/SampleUIAtlas.h"

namespace sample_data_builder
{
// Shared by ParseSceneText and ApplyNodeAttribute, so a malformed line gets the same message
// wherever the fault is found.
constexpr const char* kNodeLineError = "expected 'Name x y z [ScriptClass|Camera] [key=value]...'";

// The carriage return is among the trimmed characters, so text with Windows line ends reads like
// any other. A blank text gives an empty one.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Empty items are dropped: "a, ,b," gives "a" and "b". Callers that count items count the filled
// ones.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
    {
        item = Trim(item);
        if (!item.empty())
            items.push_back(item);
    }
    return items;
}

// Takes a whole decimal number within the range of a 32-bit int and leaves value untouched on
// failure. "12px" stops at the "p" and is refused.
bool ParseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The range test is needed where long has 64 bits: 3000000000 converts without an error there
    // but does not fit an int. The lowest int is written as a subtraction because its positive
    // form would not fit a 32-bit long.
    if (*end != 0 || errno != 0 || parsed < -2147483647L - 1 || parsed > 2147483647L)
        return false;
    value = int(parsed);
    return true;
}

// Accepts "inf" and "nan", so callers that need a finite number test for it themselves. value is
// overwritten even when trailing text makes the result false.
bool ParseFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return *end == 0;
}

// Takes exactly "true", "1", "false" and "0". Other texts, "True" and the empty one included, are
// refused and leave value alone.
bool ParseBool(const std::string& text, bool& value)
{
    if (text == "true" || text == "1")
        value = true;
    else if (text == "false" || text == "0")
        value = false;
    else
        return false;
    return true;
}

// Binary mode keeps the bytes as they are, which the font file and the files to be archived need.
// An empty file gives true with an empty text.
bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// The same, with "cannot read <path>" as the error.
bool ReadProjectFile(const std::string& path, std::string& text, std::string& error)
{
    if (ReadFile(path, text))
        return true;
    error = "cannot read " + path;
    return false;
}

// The settings the player reads, applied from the project's keys.
bool ApplySettings(const std::map<std::string, std::string>& settings, PlayerSettings& player, BuildSettings& build,
                   GraphicsSettings& graphics, QualitySettings& quality, std::string& error)
{
    // These defaults are set before the loop so that the project's own keys can replace them.
    player.GetSplashScreen().m_ShowDazazSplashScreen = false;
    build.m_Version = "5.6.6f2";
    // Set on the level chosen, whatever order the keys come in.
    std::string shadows;
    for (const auto& [key, value] : settings)
    {
        // Starts true because keys such as productName take any text and never set it.
        bool ok = true;
        if (key == "productName")
            player.productName = value.c_str();
        else if (key == "companyName")
            player.companyName = value.c_str();
        else if (key == "defaultScreenOrientation")
            ok = ParseInt(value, player.defaultScreenOrientation);
        else if (key == "allowedAutorotateToPortrait")
            ok = ParseBool(value, player.allowedAutorotateToPortrait);
        else if (key == "allowedAutorotateToPortraitUpsideDown")
            ok = ParseBool(value, player.allowedAutorotateToPortraitUpsideDown);
        else if (key == "allowedAutorotateToLandscapeRight")
            ok = ParseBool(value, player.allowedAutorotateToLandscapeRight);
        else if (key == "allowedAutorotateToLandscapeLeft")
            ok = ParseBool(value, player.allowedAutorotateToLandscapeLeft);
        else if (key == "accelerometerFrequency")
            ok = ParseInt(value, player.accelerometerFrequency);
        else if (key == "iosAppInBackgroundBehavior")
            ok = ParseInt(value, player.iosAppInBackgroundBehavior);
        else if (key == "runInBackground")
            ok = ParseBool(value, player.runInBackground);
        else if (key == "showSplashScreen")
            ok = ParseBool(value, player.GetSplashScreen().m_ShowDazazSplashScreen);
        else if (key == "version")
            build.m_Version = value.c_str();
        else if (key == "renderingPath")
        {
            // Every graphics tier's path: 0 vertex lit, 1 forward.
            int path = 0;
            ok = ParseInt(value, path) && (path == 0 || path == 1);
            for (int tier = 0; ok && tier < GraphicsSettings::kTierCount; ++tier)
                graphics.GetTierSettings(tier).renderingPath = path;
        }
        else if (key == "qualityLevel")
        {
            // The level the player starts with, by its name.
            const std::vector<core::string> names = quality.GetQualityNames();
            // The position in this list is the index that gets stored, so the level is chosen by
            // name but kept as a number.
            const auto found = std::find(names.begin(), names.end(), core::string(value.c_str()));
            if ((ok = found != names.end()))
                quality.SetStoredIndex(int(found - names.begin()));
        }
        else if (key == "shadows")
            shadows = value;
        else if (key == "stackTraceTypes")
        {
            // One per log type in the engine's order (error, assert,
            // warning, log, exception and the sixth entry), by name.
            const std::vector<std::string> items = SplitList(value);
            const char* const names[] = {"None", "ScriptOnly", "Full"};
            // The count must match exactly, since each item belongs to the log type at its
            // position.
            ok = items.size() == size_t(PlayerSettings::kStackTraceTypeCount);
            if (player.m_StackTraceTypes.size() != size_t(PlayerSettings::kStackTraceTypeCount))
                player.m_StackTraceTypes.resize_initialized(PlayerSettings::kStackTraceTypeCount,
                                                            kStackTraceLogScriptOnly);
            // Ends at the first unknown name. The array already has its full size here, so writing
            // at i stays in range.
            for (size_t i = 0; ok && i < items.size(); ++i)
            {
                // The place in names is the stored value: "None" is 0, "ScriptOnly" 1 and "Full"
                // 2.
                const auto found = std::find(std::begin(names), std::end(names), items[i]);
                if ((ok = found != std::end(names)))
                    player.m_StackTraceTypes[i] = SInt32(found - std::begin(names));
            }
        }
        else if (key == "scenes")
        {
            for (const std::string& scene : SplitList(value))
                build.scenes.push_back(core::string(scene.c_str()));
        }
        else if (key == "graphicsAPIs")
        {
            for (const std::string& item : SplitList(value))
            {
                int api = 0;
                // Without the break, a good item after a bad one would set ok to true again and
                // hide the fault.
                if (!(ok = ParseInt(item, api)))
                    break;
                build.m_GraphicsAPIs.push_back(api);
            }
        }
        else
        {
            // A misspelt key is refused rather than passed over, as it would otherwise leave a
            // default in force unnoticed.
            error = "unknown setting '" + key + "'";
            return false;
        }
        if (!ok)
        {
            error = "bad value '" + value + "' for setting '" + key + "'";
            return false;
        }
    }
    // Checked after the loop, so a missing "scenes" key and one with an empty list are refused
    // alike.
    if (build.scenes.empty())
    {
        error = "the setting 'scenes' lists no scene";
        return false;
    }
    // An empty value counts as a key not given and leaves the chosen level's own shadows.
    if (!shadows.empty())
    {
        const char* const levels[] = {"Disable", "HardOnly", "All"};
        const auto found = std::find(std::begin(levels), std::end(levels), shadows);
        if (found == std::end(levels))
        {
            error = "bad value '" + shadows + "' for setting 'shadows'";
            return false;
        }
        quality.SetShadows(int(found - std::begin(levels)));
    }
    return true;
}

// The stored scripting manager and the one that runs while writing both take this list, so the two
// name the same assemblies in the same order.
dynamic_array<core::string> BuildAssemblyNames()
{
    dynamic_array<core::string> names(kMemScriptManager);
    for (const std::string& name : SampleAssemblyNames())
        names.push_back(core::string(name.c_str()));
    return names;
}

// The script mapper names the sample's shader table and the graphics
// settings carry their built-in shaders, all stored with the managers; with
// resources, the resource table also lists that file's objects (the start-up
// road's data, whose game draws the same shaders from its fetched bundles).
bool WriteGlobalManagers(const std::string& path, const SampleProject& project, std::string& error,
                         const SampleResourceFile* resources = nullptr)
{
    const std::map<std::string, std::string>& settings = project.settings;
    std::vector<std::pair<SInt64, Object*>> objects;
    // A manager's identifier in the file is its slot plus one, so slot 0 is stored as 1. The order
    // of the calls does not matter for the identifiers.
    auto add = [&objects](int slot, Object* object) { objects.push_back({SInt64(slot + 1), object}); };
    PlayerSettings* player = CreateSampleObject<PlayerSettings>();
    BuildSettings* build = CreateSampleObject<BuildSettings>();
    add(kPlayerSettings, player);
    add(kInputManager, CreateSampleObject<InputManager>());
    add(kTagManager, CreateSampleObject<TagManager>());
    GraphicsSettings* graphics = CreateSampleObject<GraphicsSettings>();
    add(kGraphicsSettings, graphics);
    add(kTimeManager, CreateSampleObject<TimeManager>());
    add(kDelayedCallManager, CreateSampleObject<DelayedCallManager>());
    // The physics world: the crates fall in it, and the interface camera's
    // touches find widgets by ray.
    add(kPhysicsManager, CreateSamplePhysicsManager());
    add(kBuildSettings, build);
    // The six default levels, "Fastest" to "Fantastic".
    QualitySettings* quality = CreateSampleObject<QualitySettings>();
    quality->Reset();
    add(kQualitySettings, quality);
    ResourceManager* table = CreateSampleObject<ResourceManager>();
    add(kResourceManager, table);
    add(kRuntimeInitializeOnLoadManager, CreateSampleObject<RuntimeInitializeOnLoadManager>());
    // The legacy network layer's managers: the player loop's network hooks
    // update whatever sits in their slots every frame.
    add(kNetworkManager, CreateSampleObject<NetworkManager>());
    add(kMasterServerInterface, CreateSampleObject<MasterServerInterface>());
    // The audio hook may be unset; the file then has no audio manager.
    if (GetSampleAudioObjectMaker().makeAudioManager != nullptr)
        add(kAudioManager, GetSampleAudioObjectMaker().makeAudioManager());
    ScriptMapper* mapper = CreateSampleObject<ScriptMapper>();
    add(kScriptMapper, mapper);
    MonoManager* scripting = CreateSampleObject<MonoManager>();
    scripting->SetAssemblyNames(BuildAssemblyNames());
    add(kMonoManager, scripting);
    // Marks the end of the managers in objects. Entries before it are deleted by this function and
    // those after it belong to assets, so managers must be added above this line and shaders below
    // it.
    const size_t managers = objects.size();
    SampleSceneAssets assets(project);
    // From here on a failure is carried in written and the later steps are skipped. The function
    // does not return early, because the managers still have to be deleted at the end.
    bool written = ApplySettings(settings, *player, *build, *graphics, *quality, error);
    written = written && AddSampleShaderTable(assets, *mapper, kManagerCount + 1, objects, error);
    // The graphics settings' built-in shaders, stored with them: the
    // screen-space shadow collector and the deferred paths' lights.
    const std::pair<int, const char*> builtins[] = {
        {GraphicsSettings::kScreenSpaceShadows, "Shaders/Internal-ScreenSpaceShadows.shader"},
        {GraphicsSettings::kDeferredShading, "Shaders/Internal-DeferredShading.shader"},
        {GraphicsSettings::kDeferredReflections, "Shaders/Internal-DeferredReflections.shader"},
        {GraphicsSettings::kLegacyDeferredLighting, "Shaders/Internal-PrePassLighting.shader"}};
    for (const std::pair<int, const char*>& builtin : builtins)
    {
        // A null shader with an empty error means that the project does not have the file. The
        // setting is then left alone and the build goes on.
        Shader* shader = written ? assets.GetShaderOfFile(builtin.second, error) : nullptr;
        written = written && error.empty();
        if (shader == nullptr)
            continue;
        graphics->GetBuiltinShaderSetting(builtin.first).m_Shader = shader;
        // Continues the identifiers after the managers by counting the objects stored since: with
        // three shaders already there, the next one gets kManagerCount + 4.
        objects.push_back({SInt64(kManagerCount + 1 + (objects.size() - managers)), shader});
    }
    if (written)
        written = resources != nullptr ? WriteSampleObjectsFile(path, objects, *resources, *table, assets)
                                       : WriteSampleObjectsFileWithStoredShaders(path, objects, assets);
    // A message from an earlier step is kept, as it says more than this general one.
    if (!written && error.empty())
        error = "cannot write " + path;
    // The shaders belong to the assets.
    for (size_t i = 0; i < managers; ++i)
        Object::Delete(objects[i].second);
    return written;
}

// The object world the writer needs: classes registered, messages resolved.
void SetUpWriterWorld()
{
    // The order matters: the registry is fetched after InitializeObjectCore because the earlier
    // one has been destroyed, and the message handler takes it after the classes are registered
    // and indexed. The classes are initialized before the callbacks are resolved.
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.BuildTypeIndices();
    MessageHandler& handler = GetMessageHandler();
    handler.Initialize(&registry, Object::GetClassTypeRecord());
    registry.InitializeAllClasses();
    handler.ResolveCallbacks();
    ManagerTable::InitializeClasses();
}

// Script components are written with their managed fields: the managed
// runtime (once per process) and a scripting manager over the assemblies the
// player opens.
std::unique_ptr<MonoManager> StartWriterScripting(std::string& error)
{
    const char* argv[] = {"dazaz-sample-data"};
    // A static local runs its initializer once, so a second build in the same process reuses the
    // running runtime. A failed start is remembered too and is not tried again.
    static const bool started = InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
    if (!started)
    {
        error = "the managed runtime does not start";
        return nullptr;
    }
    // The managed-field tables store GUI styles only with the GUI module's
    // interface in place when the scripting manager builds them.
    static IMGUIModule gui;
    // An interface that the process has already set is kept. The module is static because its
    // address stays registered after this function returns.
    if (GetIMGUIModule() == nullptr)
        SetIMGUIModule(&gui);
    // The manager is made the current one and given its assembly names before it awakes. The
    // caller owns it and must release it before TearDownWriterWorld.
    auto manager = std::make_unique<MonoManager>();
    SetScriptingManager(manager.get());
    manager->SetAssemblyNames(BuildAssemblyNames());
    manager->AwakeAfterLoad();
    manager->RebuildNativeTypeTables();
    return manager;
}

// The data folder's "Scripts": the project's script files (their sources
// unless precompiled ones are used) and the extra files.
bool WriteScriptsFolder(const SampleProject& project, const SampleDataFiles& files, const std::string& dataFolder,
                        std::string& error)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(dataFolder) / "Scripts";
    std::error_code ec;
    fs::create_directories(target, ec);
    std::vector<fs::path> sources;
    // With precompiled scripts the ".js" sources are passed over, and the other regular files of
    // the folder are still copied. Subfolders are not entered.
    for (const fs::directory_entry& entry : fs::directory_iterator(project.scriptsFolder, ec))
        if (entry.is_regular_file() && !(files.precompiledScripts && entry.path().extension() == ".js"))
            sources.push_back(entry.path());
    if (ec)
    {
        error = "cannot read " + project.scriptsFolder;
        return false;
    }
    // Extra scripts come after the folder's own, and copying overwrites, so an extra one replaces
    // a folder script of the same file name.
    for (const std::string& extra : files.extraScripts)
        sources.emplace_back(extra);
    for (const fs::path& source : sources)
    {
        if (!fs::copy_file(source, target / source.filename(), fs::copy_options::overwrite_existing, ec))
        {
            error = "cannot copy " + source.string() + " into " + target.string();
            return false;
        }
    }
    // The scene's script settings, for the host that runs the project's
    // scripts (a project without start-up scripts has no such host).
    if (project.startupScripts.empty())
        return true;
    // Precompiled scripts run only as the build signed them, so the settings
    // come precompiled with the others: a source here would be the one
    // script of the folder that runs unsigned.
    if (files.precompiledScripts)
    {
        // Looked for in the target folder after the copying, so it may come from the project's
        // scripts or from the extra ones.
        const std::string name = std::string(kSampleSceneSettingsScript) + ".jsc";
        if (fs::is_regular_file(target / name, ec))
            return true;
        error = "the precompiled scripts lack the scene's settings: give --script <folder>/" + name +
                ", made by dazaz-jsprecompile from the Scripts/" + kSampleSceneSettingsScript +
                ".js the data builder writes with the scripts as sources";
        return false;
    }
    const fs::path settings = target / (std::string(kSampleSceneSettingsScript) + ".js");
    std::ofstream out(settings, std::ios::binary | std::ios::trunc);
    // The explicit flush brings out a failed write, such as one on a full disk, while it can still
    // be reported; the stream's destructor would drop it.
    if (!(out << SampleSceneSettingsScript(project.level0)) || !out.flush())
    {
        error = "cannot write " + settings.string();
        return false;
    }
    return true;
}

// Back to a bare object core, which an engine start in the same process
// fills again.
void TearDownWriterWorld()
{
    // The objects are gathered into a list first, so that the map is not being walked while they
    // are deleted.
    std::vector<Object*> live;
    for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
        live.push_back(it->value);
    for (Object* object : live)
        Object::DeleteLocked(object);
    // The classes are cleaned up while their registry still exists. Only then is it destroyed and
    // a bare core put in its place.
    GetTypeRegistry()->CleanupAllClasses();
    GetMessageHandler().Cleanup();
    DestroyTypeRegistry();
    InitializeObjectCore();
}

// Splits at spaces; a double-quoted stretch (in a value) keeps its spaces and
// loses the quotes. False for an unclosed quote.
bool SplitFields(const std::string& line, std::vector<std::string>& fields)
{
    std::string field;
    // any records that a field has begun, even if it has no characters yet. It tells an empty
    // quoted field from the gap between two blanks.
    bool quoted = false, any = false;
    for (char c : line)
    {
        if (c == '"')
        {
            quoted = !quoted;
            // A lone pair of quotes therefore gives an empty field. Quotes may also start in the
            // middle: text="Hello there" becomes the single field text=Hello there.
            any = true;
        }
        else if ((c == ' ' || c == '\t') && !quoted)
        {
            if (any)
                fields.push_back(field);
            // In a run of blanks the second one finds any false and adds nothing.
            field.clear();
            any = false;
        }
        else
        {
            field += c;
            any = true;
        }
    }
    // The last field has no blank after it and is added here.
    if (any)
        fields.push_back(field);
    return !quoted;
}

// "a,b,c" into between min and max numbers.
bool ParseFloats(const std::string& text, float* values, size_t min, size_t max)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    // The count is tested before anything is written, so a list of the wrong length leaves values
    // as it was. A shorter list within the limits leaves the remaining entries alone, which is how
    // an optional alpha or clearance keeps its default.
    if (parts.size() < min || parts.size() > max)
        return false;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!ParseFloat(parts[i], values[i]))
            return false;
    return true;
}

// "w,d,cell[,clearance]": positive sizes, a clearance of zero or more.
bool ParseSamplePathGrid(const std::string& text, SampleSceneNode& node)
{
    // The last zero is the clearance used when the text gives three numbers: "10,8,0.5" means no
    // clearance.
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!ParseFloats(text, values, 3, 4))
        return false;
    // isfinite also refuses NaN, which a test for below zero alone would let through.
    for (float value : values)
        if (!std::isfinite(value) || value < 0.0f)
            return false;
    if (values[0] <= 0.0f || values[1] <= 0.0f || values[2] <= 0.0f)
        return false;
    // The node is changed only after all tests have passed.
    node.pathGrid = SamplePathGrid{values[0], values[1], values[2], values[3]};
    node.hasPathGrid = true;
    return true;
}

// "radius,maxSpeed[,avoidsLayers]": a positive radius and speed; the layer
// mask a whole number (0: the agent avoids no one).
bool ParseSamplePathAgent(const std::string& text, SampleSceneNode& node)
{
    // The default layer mask is -1, which as an int has all its bits set, so an agent that names
    // no layers avoids those on every layer.
    float values[3] = {0.0f, 0.0f, -1.0f};
    if (!ParseFloats(text, values, 2, 3))
        return false;
    // Only radius and speed have to be positive; the mask is left out of this loop because it may
    // be zero or negative.
    for (float value : {values[0], values[1]})
        if (!std::isfinite(value) || value <= 0.0f)
            return false;
    // The range is tested before the conversion below, since converting a float that does not fit
    // an int is undefined. Written as a negated range, the test refuses NaN too. A mask of 1.5
    // fails the comparison with its floor.
    if (!(values[2] >= -2147483648.0f && values[2] < 2147483648.0f) || values[2] != std::floor(values[2]))
        return false;
    node.pathAgent = SamplePathAgent{values[0], values[1], int(values[2])};
    node.hasPathAgent = true;
    return true;
}

// Walks the "key = value" lines of a text, passing over blank lines and '#'
// comments. A line with no key (or, when a value is required, no value) is
// refused as "<file>:<line>: expected 'key = value'"; onPair(key, value,
// where) refuses a pair by returning false with the error set.
template <typename OnPair>
bool ForEachKeyValue(const std::string& text, const std::string& file, bool valueRequired, std::string& error,
                     OnPair onPair)
{
    std::stringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line))
    {
        ++number;
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        // The first "=" splits the line, so a value may contain further ones: "a = b=c" gives the
        // key "a" and the value "b=c".
        const size_t equals = trimmed.find('=');
        const std::string key = equals == std::string::npos ? std::string() : Trim(trimmed.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : Trim(trimmed.substr(equals + 1));
        const std::string where = file + ":" + std::to_string(number) + ": ";
        if (key.empty() || (valueRequired && value.empty()))
        {
            error = where + "expected 'key = value'";
            return false;
        }
        // onPair has set the error itself, so nothing is added here and the walk ends at once.
        if (!onPair(key, value, where))
            return false;
    }
    return true;
}

// These lists serve both as the test of a value and as the valid choices printed when it is
// refused.
const std::vector<std::string> kMeshNames = {"Cube", "Plane", "Cylinder"};
const std::vector<std::string> kLightNames = {"Directional"};
// In the order of the light's shadow types.
const std::vector<std::string> kShadowNames = {"None", "Hard", "Soft"};

// Every attribute a scene line takes by its own name (the rest are the
// "...Rect" and "...SpriteName" fields of a component's interface), for the
// nearest one to a misspelt name.
const std::vector<std::string> kAttributeNames = {
    "rotation", "scale",          "mesh",       "material",     "light",      "color",          "intensity",
    "shadows",  "shadowStrength", "background", "orthographic", "terrain",    "splat",          "text",
    "size",     "fontSize",       "pathGrid",   "pathObstacle", "pathSeeker", "pathAgent",      "component",
    "sound",    "skeleton",       "skin",       "animation",    "animator",   "atlas",          "on",
    "collider", "boxSize",        "boxCenter",  "rigidbody",    "particles",  "collisionPlane", "active"};

bool IsOneOf(const std::string& value, const std::vector<std::string>& names)
{
    return std::find(names.begin(), names.end(), value) != names.end();
}

// A number list's form, for the line that refuses a value.
struct NumberListForm
{
    const char* text;
    // Both ends are allowed: the colour form with 3 and 4 takes three or four numbers.
    size_t min, max;
};

// What a number list's value lacks: its first part that is no finite number,
// else its count when that is not the form's ("" when it has the form, and
// only a range was missed).
std::string NumberListFault(const std::string& value, const NumberListForm& form)
{
    size_t count = 0;
    // The test is "<=" so that an empty value, or the place after a trailing comma, is looked at
    // as a part and reported as empty.
    for (size_t start = 0; start <= value.size(); ++count)
    {
        // The last part has no comma after it, so its end is cut to the length of the value. start
        // then becomes one more than the length, which ends the loop.
        const size_t comma = std::min(value.find(',', start), value.size());
        const std::string part = value.substr(start, comma - start);
        float number = 0.0f;
        if (part.empty())
            return "an empty part";
        // "1,x,3" gives "'x' is not a number", while "1,inf,3" gives "'inf' is not a finite
        // number", because "inf" does convert.
        if (!ParseFloat(part, number) || !std::isfinite(number))
            return "'" + part + "' is not a " + (ParseFloat(part, number) ? "finite " : "") + "number";
        start = comma + 1;
    }
    // Reached when each part is a finite number: "1,2" for a form of three gives "2 numbers".
    if (count < form.min || count > form.max)
        return std::to_string(count) + (count == 1 ? " number" : " numbers");
    return "";
}

// These forms are used for messages only. The tests themselves stand in the branches of
// ApplyNodeAttribute and in the path parsers, so a changed range or count must be changed in both
// places.
const NumberListForm kThreeNumbers{"three numbers x,y,z", 3, 3};
const NumberListForm kColour{"three or four numbers r,g,b[,a]", 3, 4};
const NumberListForm kOrthographic{"three numbers size,near,far, size above 0 and near below far", 3, 3};
const NumberListForm kTerrain{"two numbers size,height, size above 0 and height not below 0", 2, 2};
const NumberListForm kHalfSizes{"three numbers hx,hy,hz, each above 0", 3, 3};
const NumberListForm kPathGrid{"three or four numbers w,d,cell[,clearance], the sizes above 0 and the clearance not "
                               "below 0",
                               3, 4};
const NumberListForm kPathAgent{
    "two or three numbers radius,speed[,layers], radius and speed above 0 and the layer mask whole", 2, 3};
const NumberListForm kRect{"four numbers x,y,w,h, the width and height not below 0", 4, 4};

// Applies one "key=value" field to the node. Exact names are tried first, then the "Rect" and
// "SpriteName" endings, then the physics and particle attributes; a key that none of them takes is
// unknown. On false the node may be half changed, and ParseSceneText drops it.
bool ApplyNodeAttribute(const std::string& field, SampleSceneNode& node, std::string& problem)
{
    const size_t equals = field.find('=');
    // A field that starts with "=" has no key and is refused like one without the sign.
    if (equals == std::string::npos || equals == 0)
    {
        problem = kNodeLineError;
        return false;
    }
    const std::string key = field.substr(0, equals);
    const std::string value = field.substr(equals + 1);
    bool ok = true;
    // The valid values of an attribute that takes one of a few names, or
    // the form of one that takes a list of numbers.
    const std::vector<std::string>* choices = nullptr;
    const NumberListForm* form = nullptr;
    // A script object's setting before the object's own attributes, whose
    // names may end as a setting's does ("set.spawnRect", "set.iconSpriteName").
    if (key.rfind(kSampleSettingPrefix, 0) == 0)
        return ApplySampleSceneSetting(key, value, node, problem);
    // In these lines the comma operator comes last in rank: ok takes the result of the test alone,
    // and the assignments after it run whether the test passed or not.
    if (key == "rotation")
        ok = ParseFloats(value, node.rotation, 3, 3), form = &kThreeNumbers;
    else if (key == "scale")
        ok = ParseFloats(value, node.scale, 3, 3), form = &kThreeNumbers;
    else if (key == "mesh")
        ok = IsOneOf(value, kMeshNames), node.mesh = value, choices = &kMeshNames;
    else if (key == "material")
        ok = !value.empty(), node.material = value;
    else if (key == "light")
        ok = IsOneOf(value, kLightNames), node.light = value, choices = &kLightNames;
    else if (key == "color")
        ok = ParseFloats(value, node.color, 3, 4), form = &kColour;
    else if (key == "intensity")
        ok = ParseFloat(value, node.intensity);
    else if (key == "shadows")
    {
        // The position in kShadowNames is stored as the shadow type, so "Soft" gives 2. For an
        // unknown name the position is past the list, but ok is then false and the node is not
        // kept.
        const auto found = std::find(kShadowNames.begin(), kShadowNames.end(), value);
        ok = found != kShadowNames.end(), node.shadows = int(found - kShadowNames.begin()), choices = &kShadowNames;
    }
    else if (key == "shadowStrength")
        ok = ParseFloat(value, node.shadowStrength) && node.shadowStrength >= 0.0f && node.shadowStrength <= 1.0f;
    else if (key == "background")
        ok = ParseFloats(value, node.background, 3, 4), node.solidClear = true, form = &kColour;
    else if (key == "orthographic")
    {
        float* view = node.orthographicView;
        // The three numbers are size, near and far. near may be negative as long as it is below
        // far.
        ok = ParseFloats(value, view, 3, 3) && std::isfinite(view[0]) && std::isfinite(view[1]) &&
             std::isfinite(view[2]) && view[0] > 0.0f && view[1] < view[2];
        node.orthographic = true;
        form = &kOrthographic;
    }
    else if (key == "terrain")
        ok = ParseFloats(value, node.terrain, 2, 2) && std::isfinite(node.terrain[0]) &&
             std::isfinite(node.terrain[1]) && node.terrain[0] > 0.0f && node.terrain[1] >= 0.0f,
        form = &kTerrain;
    else if (key == "splat")
        ok = !value.empty(), node.splat = value;
    else if (key == "text")
        node.text = value, node.hasText = true;
    else if (key == "size")
        ok = ParseFloat(value, node.characterSize);
    else if (key == "fontSize")
        // Any size a script may set: past the largest, glyphs are made at it.
        ok = ParseInt(value, node.fontSize) && node.fontSize >= 0;
    else if (key == "pathGrid")
        ok = ParseSamplePathGrid(value, node), form = &kPathGrid;
    else if (key == "pathObstacle")
        ok = ParseFloats(value, node.pathObstacle, 3, 3) && node.pathObstacle[0] > 0.0f &&
             node.pathObstacle[1] > 0.0f && node.pathObstacle[2] > 0.0f && std::isfinite(node.pathObstacle[0]) &&
             std::isfinite(node.pathObstacle[1]) && std::isfinite(node.pathObstacle[2]),
        node.hasPathObstacle = true, form = &kHalfSizes;
    else if (key == "pathSeeker")
        ok = value == "true", node.pathSeeker = ok;
    else if (key == "pathAgent")
        ok = ParseSamplePathAgent(value, node), form = &kPathAgent;
    else if (key == "component")
        // A script class names its own component class.
        ok = !value.empty() && node.scriptClass.empty(), node.componentClass = value;
    else if (key == "sound")
        ok = IsSampleSoundName(value), node.sound = value, choices = &SampleSoundNames();
    else if (key == "skeleton")
        ok = !value.empty(), node.skeleton = value;
    else if (key == "skin")
        ok = !value.empty(), node.skin = value;
    else if (key == "animation")
        ok = !value.empty(), node.animation = value;
    else if (key == "animator")
        ok = !value.empty(), node.animator = value;
    else if (key == "atlas")
        ok = SampleUIAtlasExists(value), node.atlas = value;
    else if (key == "on")
    {
        // Cleared first, so a second "on" on the same line replaces the first one instead of
        // adding to it.
        node.onFields.clear();
        size_t start = 0;
        while (ok && start <= value.size())
        {
            // An empty part has its comma at its own start and makes ok false. "a,b" gives two
            // names, while "a,,b", "a," and an empty value are refused.
            const size_t comma = std::min(value.find(',', start), value.size());
            ok = comma > start;
            node.onFields.push_back(value.substr(start, comma - start));
            start = comma + 1;
        }
    }
    else if (key.size() > 4 && key.compare(key.size() - 4, 4, "Rect") == 0)
    {
        // The key keeps its ending when stored, so "iconRect" is found under that full name. A key
        // that is just "Rect" is too short for this branch.
        std::array<float, 4> rect{};
        // The position may be negative, the width and height may not.
        ok = ParseFloats(value, rect.data(), 4, 4) && rect[2] >= 0.0f && rect[3] >= 0.0f &&
             std::all_of(rect.begin(), rect.end(), [](float v) { return std::isfinite(v); });
        node.rects[key] = rect;
        form = &kRect;
    }
    else if (key.size() > 10 && key.compare(key.size() - 10, 10, "SpriteName") == 0)
        ok = !value.empty(), node.spriteNames[key] = value;
    else if (ApplySamplePhysicsParticlesAttribute(key, value, node, ok))
    {
    }
    else
    {
        // The advice to write a script setting is added only when no known attribute is near the
        // key, so that a plain misspelling gets one suggestion and not two.
        problem = "unknown attribute '" + key + "'" + SampleDidYouMean(key, kAttributeNames);
        // A script object keeps nothing of the scene but its class: its
        // settings live where its script reads them.
        if (!node.scriptClass.empty() && problem.find("did you mean") == std::string::npos)
            problem += "; a setting of the script object of class '" + node.scriptClass + "' is written \"" +
                       kSampleSettingPrefix + key + "=" + value +
                       "\" (docs/ScriptReference.md, \"Writing a script component\")";
        return false;
    }
    if (!ok)
    {
        // A short list shows how the message is put together: "scale=1,2" gives "bad value '1,2'
        // for 'scale' (three numbers x,y,z): 2 numbers".
        problem = "bad value '" + value + "' for '" + key + "'";
        if (choices != nullptr)
            problem += " (valid: " + SampleJoinNames(*choices) + ")" + SampleDidYouMean(value, *choices);
        if (form != nullptr)
        {
            // An empty fault means that the list was well formed and missed a range, which the
            // text of the form already states.
            const std::string fault = NumberListFault(value, *form);
            problem += std::string(" (") + form->text + ")" + (fault.empty() ? "" : ": " + fault);
        }
    }
    return ok;
}
} // namespace sample_data_builder

bool ParseProjectSettings(const std::string& text, std::map<std::string, std::string>& settings, std::string& error,
                          std::map<std::string, std::string>* where)
{
    // A key given twice would silently keep one of the two values: the
    // settings are refused, naming both lines.
    std::map<std::string, std::string> firstLine;
    return sample_data_builder::ForEachKeyValue(
        text, "ProjectSettings.txt", false, error,
        [&](const std::string& key, const std::string& value, const std::string& at)
        {
            // emplace keeps the first entry and reports through added whether the key was new, so
            // first points at the earlier line when it was not.
            auto [first, added] = firstLine.emplace(key, at);
            if (!added)
            {
                // The last two characters, a colon and a space, are cut off to put the first place
                // in brackets: "ProjectSettings.txt:4: " becomes "ProjectSettings.txt:4".
                error = at + "'" + key + "' is given twice (first at " +
                        first->second.substr(0, first->second.size() - 2) + ")";
                return false;
            }
            settings[key] = value;
            if (where != nullptr)
                (*where)[key] = at;
            return true;
        });
}

// The tree is stored as a flat list in the order of the lines, each node with its depth. A node's
// parent is the nearest earlier node one level up, so the list must not be reordered.
bool ParseSceneText(const std::string& text, std::vector<SampleSceneNode>& nodes, std::string& error)
{
    std::stringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line))
    {
        ++number;
        const std::string where = "level0.txt:" + std::to_string(number) + ": ";
        const std::string trimmed = sample_data_builder::Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        // Measured on the untrimmed line, where four spaces give depth 2. Only spaces count, so a
        // tab ends the indent.
        const size_t indent = line.find_first_not_of(' ');
        if (indent % 2 != 0)
        {
            error = where + "indent by two spaces per level";
            return false;
        }
        SampleSceneNode node;
        node.depth = int(indent / 2);
        // The first node has to be at depth 0, and a later one may go at most one level below the
        // node before it. Coming back up by several levels at once is allowed.
        const int deepest = nodes.empty() ? 0 : nodes.back().depth + 1;
        if (node.depth > deepest)
        {
            error = where + "a child must directly follow its parent's level";
            return false;
        }
        std::vector<std::string> fields;
        // A line needs at least the name and three coordinates; an unclosed quote gets the same
        // message.
        if (!sample_data_builder::SplitFields(trimmed, fields) || fields.size() < 4)
        {
            error = where + sample_data_builder::kNodeLineError;
            return false;
        }
        node.name = fields[0];
        node.line = number;
        // The index of the first "key=value" field: 4, or 5 when a class stands before the
        // attributes.
        size_t next = 4;
        // The engine's camera is named like a script class would be.
        if (fields.size() > 4 && fields[4].find('=') == std::string::npos)
        {
            node.scriptClass = fields[4];
            // The class is cleared for a camera, so the later checks of script classes pass it by.
            node.camera = node.scriptClass == "Camera";
            if (node.camera)
                node.scriptClass.clear();
            next = 5;
        }
        if (!sample_data_builder::ParseFloat(fields[1], node.position[0]) ||
            !sample_data_builder::ParseFloat(fields[2], node.position[1]) ||
            !sample_data_builder::ParseFloat(fields[3], node.position[2]))
        {
            error = where + sample_data_builder::kNodeLineError;
            return false;
        }
        // The class is already set here, which the "component" attribute depends on: it is refused
        // on a node that has a script class.
        for (; next < fields.size(); ++next)
        {
            std::string problem;
            if (!sample_data_builder::ApplyNodeAttribute(fields[next], node, problem))
            {
                error = where + problem;
                return false;
            }
        }
        nodes.push_back(node);
    }
    if (nodes.empty())
    {
        error = "level0.txt: the scene has no game object";
        return false;
    }
    // Runs on the complete list, after each line has been read.
    return CheckSampleSceneSettings(nodes, error);
}

namespace sample_data_builder
{
// The script component class of each scene node with a script class, from
// the project's script-class map; the plain script component when the map
// has no entry, as at run time.
bool ResolveComponentClasses(SampleProject& project, std::string& error)
{
    bool any = false;
    for (const SampleSceneNode& node : project.level0)
        any = any || !node.scriptClass.empty();
    // A scene without script classes needs no map, so its absence is no error then.
    if (!any)
        return true;
    const std::string path = project.scriptsFolder + "/ScriptClassMap.json";
    std::string text;
    JsonDocument map;
    if (!ReadFile(path, text) || ParseJsonDocument(map, text.data(), false) != 0 || !map.IsObject())
    {
        error = "cannot read the script-class map " + path;
        return false;
    }
    // Fills componentClass from the map. CheckSampleScripts later reads the message groups out of
    // that name, so this has to run before it.
    for (SampleSceneNode& node : project.level0)
    {
        if (node.scriptClass.empty())
            continue;
        // Read through a const view: the library's member iterators compare
        // unambiguously only as const ones.
        auto found = std::as_const(map).FindMember(node.scriptClass.c_str());
        node.componentClass = found != std::as_const(map).MemberEnd() && found->value.IsString()
                                  ? found->value.GetString()
                                  : "JsBehaviour";
    }
    return true;
}

// The typeface the built-in font carries.
const char* const kBuiltinFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace sample_data_builder

// Deletes the font first and takes its material away before that, since it refers to the other two
// objects. Each pointer may be null: the material is when no shader was given, and all three are
// when the font file could not be read.
SampleFontObjects::~SampleFontObjects()
{
    if (font != nullptr)
    {
        font->SetDefaultMaterial(PPtr<Material>());
        Object::Delete(font);
    }
    for (Object* object : {static_cast<Object*>(texture), static_cast<Object*>(material)})
        if (object != nullptr)
            Object::Delete(object);
}

// made owns the objects created here, while the shader stays the caller's. The font file is read
// before the first object is made, so a failure leaves made empty.
bool MakeSampleFont(SampleFontObjects& made, Shader* fontShader, std::string& error)
{
    std::string bytes;
    if (!sample_data_builder::ReadFile(sample_data_builder::kBuiltinFontFile, bytes) || bytes.empty())
    {
        error = std::string("cannot read ") + sample_data_builder::kBuiltinFontFile;
        return false;
    }
    made.font = CreateSampleObject<TextRendering::Font>();
    made.texture = CreateSampleObject<Texture2D>();
    // Reset comes before the setters, so that the names, size and references given below are not
    // replaced by defaults.
    made.font->Reset();
    made.texture->Reset();
    made.font->SetName("Arial");
    made.texture->SetName("Font Texture");
    made.font->SetFontSize(16);
    made.font->SetTexture(PPtr<Texture>(made.texture));
    // Without a shader the font is made with its texture but no material.
    if (fontShader != nullptr)
    {
        made.material = CreateSampleObject<Material>();
        made.material->Reset();
        made.material->SetName("Font Material");
        made.material->SetShader(fontShader);
        made.material->m_SavedProperties.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = PPtr<Object>(made.texture);
        made.font->SetDefaultMaterial(PPtr<Material>(made.material));
    }
    TextRendering::FontImpl& impl = made.font->GetImpl();
    impl.SetConvertCase(TextRendering::kDynamicFont);
    // char may be signed, and the cast keeps bytes above 127 at their value.
    for (char byte : bytes)
        impl.GetFontData().push_back(static_cast<UInt8>(byte));
    impl.GetFontNames().push_back(core::string("Arial"));
    return true;
}

namespace sample_data_builder
{
// The engine's built-in resources the player looks up by name (local
// identifiers of the built-in resource table): the dynamic font "Arial.ttf"
// over the bytes of DejaVu Sans with the texture its glyphs go to, its
// material over "Font.shader" (also written as "Font.mat", the material of
// text that has neither material nor font), the error shader
// "Internal-ErrorShader.shader", the GUI texture shader
// "Internal-GUITexture.shader" (the project's shader sources of those names,
// compiled), the soft halo texture "Soft.psd" and, with the managed runtime
// up, the GUI skin "GameSkin/GameSkin.guiskin".
bool WriteDefaultResources(const SampleProject& project, const std::string& path, std::string& error, bool withScripts)
{
    // Owns the shaders and must live until the file is written, since the objects below refer to
    // them.
    SampleSceneAssets assets(project);
    Shader* fontShader = assets.GetShaderOfFile("Shaders/Font.shader", error);
    // After a failed shader the next one is not tried, so the error stays that of the first. A
    // null shader with an empty error means the project lacks the file, which is only warned about
    // below.
    Shader* errorShader =
        error.empty() ? assets.GetShaderOfFile("Shaders/Internal-ErrorShader.shader", error) : nullptr;
    Shader* guiTextureShader =
        error.empty() ? assets.GetShaderOfFile("Shaders/Internal-GUITexture.shader", error) : nullptr;
    if (!error.empty())
        return false;
    for (const std::string& warning : assets.GetWarnings())
        PrintSampleDataWarning(warning);
    if (fontShader == nullptr)
        PrintSampleDataWarning("Shaders/Font.shader is missing: the built-in font is written without a material, "
                               "so its text is not drawn");
    if (errorShader == nullptr)
        PrintSampleDataWarning("Shaders/Internal-ErrorShader.shader is missing: objects whose shader fails are not "
                               "drawn");
    if (guiTextureShader == nullptr)
        PrintSampleDataWarning("Shaders/Internal-GUITexture.shader is missing: textures drawn without a material "
                               "are not drawn");
    // Its destructor frees the font, its texture and its material when the function returns, so
    // these are not among the deletions at the end.
    SampleFontObjects builtinFont;
    if (!MakeSampleFont(builtinFont, fontShader, error))
        return false;
    TextRendering::Font* font = builtinFont.font;
    Texture2D* texture = builtinFont.texture;
    // A second material with the same name as the font's own, stored under an identifier of its
    // own. It is written only when the font shader exists.
    Material* textMaterial = CreateSampleObject<Material>();
    Texture2D* soft = CreateSampleObject<Texture2D>();
    textMaterial->Reset();
    soft->Reset();
    textMaterial->SetName("Font Material");
    soft->SetName("Soft");
    // Each object is paired with its identifier in the file. The player's table refers to these
    // numbers, so they cannot be given out afresh.
    std::vector<std::pair<SInt64, Object*>> objects = {{10100, font}, {10103, texture}, {10001, soft}};
    if (fontShader != nullptr)
    {
        objects.push_back({10101, fontShader});
        objects.push_back({10102, builtinFont.material});
        textMaterial->SetShader(fontShader);
        textMaterial->m_SavedProperties.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = PPtr<Object>(texture);
        objects.push_back({10104, textMaterial});
    }
    if (errorShader != nullptr)
        objects.push_back({17, errorShader});
    if (guiTextureShader != nullptr)
        objects.push_back({9, guiTextureShader});
    // A 16 x 16 round fall-off in alpha.
    ImageReference image;
    if (soft->InitTexture(16, 16, kTexFormatAlpha8, 0, 1) && soft->GetImageReference(image, 0, 0))
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                // Takes the centre of the pixel to the range -1 to 1: x = 0 gives -0.9375 and x =
                // 15 gives 0.9375, so the spot is symmetric.
                const float dx = (x + 0.5f) / 8.0f - 1.0f, dy = (y + 0.5f) / 8.0f - 1.0f;
                // The corners are about 1.33 from the middle and would go negative, hence the
                // limit at zero. Beside the middle, at x = y = 7, the distance is about 0.088 and
                // the stored alpha 232.
                const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                // Rows are stepped by rowBytes, which need not be the 16 bytes that the pixels of
                // a row take up.
                image.data[y * image.rowBytes + x] = UInt8(fall * 255.0f + 0.5f);
            }
    // The engine logo of the splash screen, "DazazSplash-cube.png": a white
    // square in three bands of opacity on transparency, as a texture and the
    // full-rectangle sprite over all of it.
    Texture2D* logoTexture = CreateSampleObject<Texture2D>();
    Sprite* logo = CreateSampleObject<Sprite>();
    logoTexture->Reset();
    logo->Reset();
    logoTexture->SetName("DazazSplash-cube");
    logo->SetName("DazazSplash-cube");
    const int kLogoSize = 128;
    if (logoTexture->InitTexture(kLogoSize, kLogoSize, kTexFormatRGBA32, 0, 1))
    {
        // Each pixel starts white and fully transparent; the loop changes the alpha alone.
        std::vector<ColorRGBA32> pixels(size_t(kLogoSize) * kLogoSize, ColorRGBA32(255, 255, 255, 0));
        for (int y = 16; y < 112; ++y)
            for (int x = 16; x < 112; ++x)
            {
                // Rows 16 to 79 are opaque. Rows 80 to 111 have alpha 200 to the left of column 64
                // and 150 from there on. The 16 pixels along each edge stay transparent.
                const UInt8 alpha = y < 80 ? 255 : (x < 64 ? 200 : 150);
                pixels[size_t(y) * kLogoSize + x].a = alpha;
            }
        logoTexture->SetAllPixels32(0, pixels.data(), int(pixels.size()));
        logo->Initialize(logoTexture, Rectf(0, 0, float(kLogoSize), float(kLogoSize)), Vector2f(0.5f, 0.5f), 0,
                         Sprite::kSpriteMeshFullRect, Vector4f(0, 0, 0, 0), false, 100.0f, -1.0f, nullptr);
        objects.push_back({10403, logoTexture});
        objects.push_back({10404, logo});
    }
    // The GUI's default skin, when the managed runtime is up to make it.
    SampleGameSkin skin;
    // The skin is declared outside this test so that the objects it adds live until the file has
    // been written.
    if (withScripts)
        skin.AddTo(objects);
    const bool written = WriteSampleObjectsFileWithStoredShaders(path, objects, assets);
    if (!written)
        error = "cannot write " + path;
    // The sprite goes before the texture it shows. The deletions run whether or not the file was
    // written.
    Object::Delete(logo);
    Object::Delete(logoTexture);
    Object::Delete(textMaterial);
    Object::Delete(soft);
    return written;
}
} // namespace sample_data_builder

// Sorts each pair by the form of its value: "_Color = 1 0 0 1" is stored under values and
// "_MainTex = wall.png" under textures. The caller sets the material's name.
bool ParseMaterialText(const std::string& text, const std::string& file, SampleMaterial& material, std::string& error)
{
    const bool read = sample_data_builder::ForEachKeyValue(
        text, file, true, error,
        [&](const std::string& key, const std::string& value, const std::string& where)
        {
            if (key == "shader")
            {
                material.shader = value;
                return true;
            }
            std::vector<float> numbers;
            std::stringstream fields(value);
            std::string field;
            bool numeric = true;
            while (fields >> field)
            {
                float number = 0.0f;
                // Once a word is no number, numeric stays false for the rest. A number is added
                // for each word all the same, so the size is the count of words.
                numeric = numeric && sample_data_builder::ParseFloat(field, number);
                numbers.push_back(number);
            }
            // Two or three numbers fit neither branch and are refused. A picture's path may not
            // hold ".." or start with "/", which keeps it under Textures/. The value is not empty
            // here, because ForEachKeyValue was asked to require one.
            if (numeric && (numbers.size() == 1 || numbers.size() == 4))
                material.values[key] = numbers;
            else if (!numeric && value.size() > 4 && value.substr(value.size() - 4) == ".png" &&
                     value.find("..") == std::string::npos && value[0] != '/')
            {
                material.textures[key] = value;
                // where is "<file>:<line>: ".
                material.textureLines[key] = std::atoi(where.c_str() + file.size() + 1);
            }
            else
            {
                error = where + "expected one number, four numbers or a PNG file under Textures/";
                return false;
            }
            return true;
        });
    if (!read)
        return false;
    // Tested after the walk, because the shader line may stand anywhere in the file. The message
    // therefore names the file without a line.
    if (material.shader.empty())
    {
        error = file + ": the material names no shader";
        return false;
    }
    return true;
}

namespace sample_data_builder
{
// The ".txt" materials and ".shader" sources of the project, in name order;
// a missing folder holds none.
bool ReadProjectAssets(SampleProject& project, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const char* folder : {"Materials", "Shaders"})
    {
        const fs::path path = fs::path(project.folder) / folder;
        if (!fs::is_directory(path, ec))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(path, ec))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }
    // A directory is listed in no fixed order; sorting gives the same order of materials and
    // shaders, and the same first error, on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files)
    {
        // The name is the folder and the file, such as "Shaders/Font.shader", the same form that
        // is passed to GetShaderOfFile.
        const std::string relative = path.parent_path().filename().string() + "/" + path.filename().string();
        std::string text;
        if (!ReadFile(path.string(), text))
        {
            error = "cannot read " + path.string();
            return false;
        }
        // The extension decides, not the folder the file is in. Files with other extensions are
        // read and then ignored.
        if (path.extension() == ".shader")
            project.shaders.push_back({relative, text});
        else if (path.extension() == ".txt")
        {
            SampleMaterial material;
            material.name = path.stem().string();
            if (!ParseMaterialText(text, relative, material, error))
                return false;
            project.materials.push_back(material);
        }
    }
    return true;
}
} // namespace sample_data_builder

namespace sample_data_builder
{
// One switch for the whole process, without a lock.
bool gPrintWarnings = true;
} // namespace sample_data_builder

void PrintSampleDataWarning(const std::string& text)
{
    if (sample_data_builder::gPrintWarnings)
        std::fprintf(stderr, "dazaz-sample-data: warning: %s\n", text.c_str());
}

// Stays in force until the next call, for later builds in the same process too.
void SetSampleDataWarnings(bool print)
{
    sample_data_builder::gPrintWarnings = print;
}

// The result ends in ": " so that a message can be put straight behind it.
std::string SampleNodeWhere(const SampleSceneNode& node)
{
    // A node made by code has no line: its name alone.
    return node.line > 0 ? "level0.txt:" + std::to_string(node.line) + ": " + node.name + ": " : node.name + ": ";
}

std::string SampleJoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// Returns the nearest choice as a text to append to a message, or an empty one when none is near
// enough. Between two equally near choices the earlier in the list wins.
std::string SampleDidYouMean(const std::string& given, const std::vector<std::string>& choices)
{
    const std::string* best = nullptr;
    size_t bestDistance = 0;
    for (const std::string& choice : choices)
    {
        if (choice == given)
            continue;
        const size_t d = NameEditDistance(given, choice);
        if (IsNearMisspelling(d, given.size()) && (best == nullptr || d < bestDistance))
            bestDistance = d, best = &choice;
    }
    return best != nullptr ? "; did you mean '" + *best + "'?" : std::string();
}

namespace sample_data_builder
{
// "$" and "_" may be part of a JavaScript name. The cast is needed because isalnum is undefined
// for negative values, which a char above 127 may have.
bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The text without its "//" comments (a "//" inside a string is rare enough
// in a script's line that it only hides the rest of that line).
std::string WithoutLineComments(const std::string& text)
{
    std::string code;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        code += line.substr(0, line.find("//")) + "\n";
    return code;
}

// Looks for the word standing by itself: "Player" is found in "new Player()" but not in
// "PlayerState" or "MyPlayer". The ends of the text count as borders.
bool NamesWord(const std::string& code, const std::string& word)
{
    for (size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1))
        if ((at == 0 || !IsWordCharacter(code[at - 1])) &&
            (at + word.size() == code.size() || !IsWordCharacter(code[at + word.size()])))
            return true;
    return false;
}

// The functions a script defines on a class's prototype
// ("Class.prototype.Name = ...").
std::set<std::string> PrototypeFunctions(const std::string& code, const std::string& className)
{
    std::set<std::string> names;
    const std::string head = className + ".prototype.";
    for (size_t at = code.find(head); at != std::string::npos; at = code.find(head, at + 1))
    {
        // Without this test, "MyPlayer.prototype.jump" would count as a function of the class
        // "Player".
        if (at > 0 && IsWordCharacter(code[at - 1]))
            continue;
        size_t end = at + head.size();
        while (end < code.size() && IsWordCharacter(code[end]))
            ++end;
        size_t next = end;
        while (next < code.size() && (code[next] == ' ' || code[next] == '\t'))
            ++next;
        // The name must be followed by a single "=". "Player.prototype.jump = function" gives
        // "jump", while a call such as "Player.prototype.jump.call(x)" and a comparison with "=="
        // give nothing.
        if (end > at + head.size() && next < code.size() && code[next] == '=' &&
            (next + 1 == code.size() || code[next + 1] != '='))
            names.insert(code.substr(at + head.size(), end - at - head.size()));
    }
    return names;
}

// The message groups a forwarding class's name gives ("JsBehaviour" and its
// groups' tags in group order); 0 for the plain one.
uint32_t ForwardedGroups(const std::string& componentClass)
{
    const std::string plain = "JsBehaviour";
    if (componentClass.compare(0, plain.size(), plain) != 0)
        return 0;
    const auto& groups = SampleForwardedMessageGroups();
    uint32_t mask = 0;
    size_t at = plain.size();
    // One pass over the groups, so tags are understood only in group order:
    // "JsBehaviourGuiPhysics" sets bits 0 and 3 and gives 9. In "JsBehaviourPhysicsGui" the tag
    // "Gui" is left over.
    for (size_t group = 0; group < groups.size() && at < componentClass.size(); ++group)
    {
        const std::string& tag = groups[group].first;
        if (componentClass.compare(at, tag.size(), tag) == 0)
            mask |= 1u << group, at += tag.size();
    }
    // Something left over after the tags means that this is no forwarding class name, and no group
    // counts.
    return at == componentClass.size() ? mask : 0;
}

// What a function a script class defines is for, when the engine calls no
// such function of its objects: empty when it is called (or is the class's
// own).
std::string UncalledFunctionProblem(const std::string& name, uint32_t groups)
{
    // Tested before the groups, since no forwarding component passes these names on.
    if (name == "Update" || name == "LateUpdate" || name == "FixedUpdate")
        return "per-frame work goes through jsOnFrame, jsOnLateFrame and jsOnFixedStep "
               "(docs/ScriptReference.md, \"Writing a script component\")";
    const auto& table = SampleForwardedMessageGroups();
    // A group whose bit is set does call its functions, so only the groups the component lacks are
    // searched. "OnGUI" with no groups gives the message about the Gui group.
    for (size_t group = 0; group < table.size(); ++group)
        if ((groups & (1u << group)) == 0 &&
            std::find(table[group].second.begin(), table[group].second.end(), name) != table[group].second.end())
            return "a forwarding component of the " + table[group].first +
                   " group calls it (Scripts/ScriptClassMap.json names one for the class)";
    return std::string();
}

// The words of the code that start with a capital: what a script class may
// be called.
void CollectClassLikeWords(const std::string& code, std::set<std::string>& words)
{
    // Moves on by whole words, so the capital inside "myPlayer" does not make "Player" a class.
    // The words serve only as suggestions for a misspelt class name.
    for (size_t at = 0; at < code.size();)
    {
        if (!IsWordCharacter(code[at]))
        {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < code.size() && IsWordCharacter(code[end]))
            ++end;
        if (std::isupper(static_cast<unsigned char>(code[at])))
            words.insert(code.substr(at, end - at));
        at = end;
    }
}
} // namespace sample_data_builder

// Finds faults that would otherwise show up only when the game runs. What cannot work returns
// false with an error; what merely looks unintended is added to warnings. Warnings collected
// before a later error stay in the list.
bool CheckSampleScripts(const SampleProject& project, const std::vector<std::string>& extraScripts,
                        std::vector<std::string>& warnings, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The folder's scripts by name, with their code.
    std::map<std::string, std::string> scripts;
    for (const fs::directory_entry& entry : fs::directory_iterator(project.scriptsFolder, ec))
    {
        std::string text;
        // The code is stored without its line comments, so a class or a require that is only
        // mentioned in such a comment does not count. A file that cannot be read is passed over.
        if (entry.is_regular_file() && entry.path().extension() == ".js" &&
            sample_data_builder::ReadFile(entry.path().string(), text))
            scripts[entry.path().stem().string()] = sample_data_builder::WithoutLineComments(text);
    }
    // The builder writes the scene's settings under that name.
    if (scripts.count(kSampleSceneSettingsScript) != 0)
    {
        error = "Scripts/" + std::string(kSampleSceneSettingsScript) +
                ".js: the data builder writes a script of that name (the scene's settings); rename this one";
        return false;
    }
    // Extra scripts count as available for startupScripts, but their code is not read. The class
    // checks below look only at the scripts of the project's folder.
    std::vector<std::string> available;
    for (const auto& script : scripts)
        available.push_back(script.first);
    for (const std::string& extra : extraScripts)
        available.push_back(fs::path(extra).stem().string());
    // binary_search needs a sorted list, and an extra script may share its name with one of the
    // folder.
    std::sort(available.begin(), available.end());
    available.erase(std::unique(available.begin(), available.end()), available.end());
    // A project put together in code has no line for the key, so the bare file name stands in for
    // it.
    const std::string where =
        project.startupScriptsWhere.empty() ? std::string("ProjectSettings.txt: ") : project.startupScriptsWhere;
    for (const std::string& name : project.startupScripts)
    {
        if (std::binary_search(available.begin(), available.end(), name))
            continue;
        error = where + "startupScripts: no script '" + name + "' in " + project.scriptsFolder +
                " (scripts: " + SampleJoinNames(available) + ")" + SampleDidYouMean(name, available);
        return false;
    }
    std::set<std::string> classLike;
    for (const SampleSceneNode& node : project.level0)
    {
        if (node.scriptClass.empty())
            continue;
        bool named = false;
        for (const auto& script : scripts)
            named = named || sample_data_builder::NamesWord(script.second, node.scriptClass);
        if (named)
            continue;
        // Collected only once a class was not found, since the words are needed for nothing but
        // this message.
        if (classLike.empty())
            for (const auto& script : scripts)
                sample_data_builder::CollectClassLikeWords(script.second, classLike);
        error = SampleNodeWhere(node) + "the script class '" + node.scriptClass + "' is named in no script of " +
                project.scriptsFolder +
                SampleDidYouMean(node.scriptClass, std::vector<std::string>(classLike.begin(), classLike.end()));
        return false;
    }
    // A script no list names runs only when another one requires it.
    std::set<std::string> notRunning;
    for (const auto& script : scripts)
    {
        if (std::find(project.startupScripts.begin(), project.startupScripts.end(), script.first) !=
            project.startupScripts.end())
            continue;
        bool required = false;
        // The closing quote is not looked for, so require('Util') and require('Util.js') both
        // count. Either kind of quote is accepted.
        for (const auto& other : scripts)
            for (const char* quote : {"'", "\""})
                required = required || other.second.find("require(" + (quote + script.first)) != std::string::npos;
        if (!required)
        {
            // The last two characters of where, a colon and a space, are cut off because it stands
            // in brackets here.
            warnings.push_back("Scripts/" + script.first + ".js is named by no startupScripts list (" +
                               where.substr(0, where.size() - 2) + ") and required by no script: it does not run");
            notRunning.insert(script.first);
        }
    }
    // A function of a scene's script class that nothing calls is said once
    // per class and function: the class was likely written for another road.
    std::set<std::string> toldClasses;
    for (const SampleSceneNode& node : project.level0)
    {
        // insert reports false for a class seen before, so the first node with a class is the one
        // the warning names.
        if (node.scriptClass.empty() || !toldClasses.insert(node.scriptClass).second)
            continue;
        std::set<std::string> functions;
        // The functions of a class may be spread over several scripts, so they are gathered from
        // all of them before being judged.
        for (const auto& script : scripts)
            functions.merge(sample_data_builder::PrototypeFunctions(script.second, node.scriptClass));
        const uint32_t groups = sample_data_builder::ForwardedGroups(node.componentClass);
        for (const std::string& name : functions)
        {
            const std::string problem = sample_data_builder::UncalledFunctionProblem(name, groups);
            if (!problem.empty())
                warnings.push_back(SampleNodeWhere(node) + node.scriptClass + " defines " + name +
                                   ", but its object has no forwarding component that calls " + name + "; " + problem);
        }
    }
    // A scene's script class whose scripts all stay unrun makes no object:
    // the game would start with the object's component unbound.
    for (const SampleSceneNode& node : project.level0)
    {
        if (node.scriptClass.empty())
            continue;
        // One script that names the class and runs is enough. This is a loop of its own because
        // notRunning has to be complete first.
        std::vector<std::string> naming;
        bool runs = false;
        for (const auto& script : scripts)
            if (sample_data_builder::NamesWord(script.second, node.scriptClass))
            {
                naming.push_back("Scripts/" + script.first + ".js");
                runs = runs || notRunning.count(script.first) == 0;
            }
        if (runs || naming.empty())
            continue;
        error = SampleNodeWhere(node) + "the script class '" + node.scriptClass + "' is named only in " +
                SampleJoinNames(naming) + ", which does not run: add it to startupScripts (" +
                where.substr(0, where.size() - 2) + ")";
        return false;
    }
    return true;
}

// A group's position is its bit in ForwardedGroups and also the order in which tags are read from
// a class name. Moving a group therefore changes which component names are understood.
const std::vector<std::pair<std::string, std::vector<std::string>>>& SampleForwardedMessageGroups()
{
    static const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
        {"Gui", {"OnGUI"}},
        {"Transform", {"OnTransformChildrenChanged", "OnTransformParentChanged"}},
        {"App", {"OnApplicationFocus", "OnApplicationPause", "OnApplicationQuit"}},
        {"Physics",
         {"OnCollisionEnter", "OnCollisionExit", "OnCollisionStay", "OnTriggerEnter", "OnTriggerExit", "OnTriggerStay",
          "OnControllerColliderHit", "OnCollisionEnter2D", "OnCollisionExit2D", "OnCollisionStay2D", "OnTriggerEnter2D",
          "OnTriggerExit2D", "OnTriggerStay2D"}},
        {"Render", {"OnPostRender", "OnPreCull", "OnPreRender", "OnRenderObject", "OnWillRenderObject"}},
        {"Visibility", {"OnBecameInvisible", "OnBecameVisible"}},
    };
    return groups;
}

const std::vector<std::string>& SampleAssemblyNames()
{
    // The engine's and the game's, the plug-in libraries and the interface
    // library whose components a shipped scene places.
    static const std::vector<std::string> names = {"DazazEngine.dll", "Assembly-CSharp.dll", "Pathfinding.dll",
                                                   "SkeletalAnimation.dll", "DazazEngine.UI.dll"};
    return names;
}

// The settings and the scene are read first, because the animators, the component classes and the
// folders to look in depend on them.
bool ReadSampleProject(const std::string& sampleFolder, SampleProject& project, std::string& error)
{
    std::string settingsText, sceneText;
    if (!sample_data_builder::ReadProjectFile(sampleFolder + "/ProjectSettings.txt", settingsText, error) ||
        !sample_data_builder::ReadProjectFile(sampleFolder + "/Scenes/level0.txt", sceneText, error))
        return false;
    std::map<std::string, std::string> settingWhere;
    if (!ParseProjectSettings(settingsText, project.settings, error, &settingWhere) ||
        !ParseSceneText(sceneText, project.level0, error))
        return false;
    auto scripts = project.settings.find("startupScripts");
    if (scripts != project.settings.end())
    {
        // The place is kept for CheckSampleScripts. The key then leaves the map, as ApplySettings
        // would refuse it as an unknown setting.
        project.startupScriptsWhere = settingWhere["startupScripts"];
        project.startupScripts = sample_data_builder::SplitList(scripts->second);
        project.settings.erase(scripts);
    }
    auto statistics = project.settings.find("scriptStatistics");
    if (statistics != project.settings.end())
    {
        // Read here and taken out of the map for the same reason as the start-up scripts.
        if (!sample_data_builder::ParseBool(statistics->second, project.scriptStatistics))
        {
            error = settingWhere["scriptStatistics"] + "bad value '" + statistics->second +
                    "' for setting 'scriptStatistics'";
            return false;
        }
        project.settings.erase(statistics);
    }
    project.scriptsFolder = sampleFolder + "/Scripts";
    project.folder = sampleFolder;
    // Several nodes may share a controller; the count test makes sure its text is read once. The
    // map entry is created by the read itself, and a failed read ends the function.
    for (const SampleSceneNode& node : project.level0)
        if (!node.animator.empty() && !project.animators.count(node.animator) &&
            !sample_data_builder::ReadProjectFile(sampleFolder + "/Animators/" + node.animator + ".txt",
                                                  project.animators[node.animator], error))
        {
            // The scene line that names it, and what the folder holds.
            std::vector<std::string> names;
            std::error_code failed;
            // A folder that does not exist sets failed and lists nothing, and the message then
            // says "none".
            for (const auto& entry : std::filesystem::directory_iterator(sampleFolder + "/Animators", failed))
                if (entry.path().extension() == ".txt")
                    names.push_back(entry.path().stem().string());
            std::sort(names.begin(), names.end());
            error = SampleNodeWhere(node) + "animator=" + node.animator + ": no animator controller Animators/" +
                    node.animator + ".txt (animators: " + (names.empty() ? "none" : SampleJoinNames(names)) + ")" +
                    SampleDidYouMean(node.animator, names);
            return false;
        }
    // ResolveComponentClasses needs level0 and scriptsFolder, both of which are set by now.
    return sample_data_builder::ReadProjectAssets(project, error) &&
           sample_data_builder::ResolveComponentClasses(project, error);
}

namespace sample_data_builder
{
// The files the player data archive holds.
const char* const kArchivedFiles[] = {"globalgamemanagers", "globalgamemanagers.assets", "level0",
                                      "sharedassets0.assets"};

// Moves every file of from into to (made when missing), over the files of
// the same names, folder by folder; what to holds beside them stays.
bool MoveFilesInto(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Succeeds without change when the folder is already there.
    fs::create_directories(to, ec);
    if (ec)
    {
        error = "cannot create " + to.string();
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec))
    {
        const fs::path target = to / entry.path().filename();
        // Folders are merged file by file, since a folder cannot be renamed onto one that has
        // files in it.
        if (entry.is_directory())
        {
            if (!MoveFilesInto(entry.path(), target, error))
                return false;
            continue;
        }
        // Replaces a file of the same name. A rename works only within one file system, which
        // holds here because the staging folder lies beside the data folder.
        fs::rename(entry.path(), target, ec);
        if (ec)
        {
            error = "cannot write " + target.string();
            return false;
        }
    }
    if (ec)
    {
        error = "cannot read " + from.string();
        return false;
    }
    return true;
}

bool WriteSampleDataInto(const SampleProject& project, const std::string& dataFolder, std::string& error,
                         const SampleDataFiles& files);
} // namespace sample_data_builder

// The files are written into a folder of their own beside the data folder
// and moved into it only when every one was written: a build that fails part
// of the way leaves the data folder as it was.
bool WriteSampleData(const SampleProject& project, const std::string& dataFolder, std::string& error,
                     const SampleDataFiles& files)
{
    namespace fs = std::filesystem;
    // For a data folder "Data" this is "Data.building". What an interrupted build left there is
    // removed first, because mkdir fails on an existing folder.
    const std::string staging = dataFolder + ".building";
    std::error_code ec;
    fs::remove_all(staging, ec);
    // Makes a single level, so the folder that holds the data folder must exist already.
    if (mkdir(staging.c_str(), 0755) != 0)
    {
        error = "cannot create " + staging;
        return false;
    }
    bool ok = sample_data_builder::WriteSampleDataInto(project, staging, error, files);
    // The names are noted before packing, since PackSampleDataArchive removes the loose files from
    // the staging folder.
    std::vector<std::string> packed;
    if (ok && files.archive)
    {
        for (const char* name : sample_data_builder::kArchivedFiles)
            if (fs::exists(fs::path(staging) / name))
                packed.push_back(name);
        ok = PackSampleDataArchive(staging, error);
    }
    // The archive holds the loose files it packed: their older copies go.
    if (ok)
        for (const std::string& name : packed)
            fs::remove(fs::path(dataFolder) / name, ec);
    // Precompiled scripts bring the scene's settings as a form: the source an
    // earlier build wrote would run unsigned beside them.
    if (ok && files.precompiledScripts)
        fs::remove(fs::path(dataFolder) / "Scripts" / (std::string(kSampleSceneSettingsScript) + ".js"), ec);
    if (ok)
        ok = sample_data_builder::MoveFilesInto(staging, dataFolder, error);
    // Runs after success and failure alike; after a complete move just the empty folders are left
    // in it.
    fs::remove_all(staging, ec);
    return ok;
}

// Writes the wanted files in turn and carries a failure in ok instead of returning, so that the
// object world is torn down on each path.
bool sample_data_builder::WriteSampleDataInto(const SampleProject& project, const std::string& dataFolder,
                                              std::string& error, const SampleDataFiles& files)
{
    sample_data_builder::SetUpWriterWorld();
    bool ok = true;
    if (files.globalManagers)
        ok = sample_data_builder::WriteGlobalManagers(dataFolder + "/globalgamemanagers", project, error);
    // Does nothing once a step has failed or when the file is not wanted, so the calls below need
    // no tests of their own.
    auto write = [&](bool wanted, const std::string& name, const std::function<bool(const std::string&)>& writer)
    {
        if (!ok || !wanted)
            return;
        const std::string path = dataFolder + "/" + name;
        if (!(ok = writer(path)))
            error = "cannot write " + path;
    };
    write(files.globalManagersAssets, "globalgamemanagers.assets", &WriteSamplePreloadList);
    // Filled in any case, but handed to the scene writer only when the project has start-up
    // scripts.
    SampleScriptHost host{SampleHostScripts(project), files.precompiledScripts, project.scriptStatistics};
    const bool hasHost = files.level0 && !project.startupScripts.empty();
    // Components placed by class are written with their managed fields too.
    const bool placesComponents =
        files.level0 && std::any_of(project.level0.begin(), project.level0.end(),
                                    [](const SampleSceneNode& node)
                                    {
                                        // Counts components placed by their own class, path
                                        // components and skeletons. A node with a script class
                                        // gets its componentClass from the map and is not meant by
                                        // the first test.
                                        return (node.scriptClass.empty() && !node.componentClass.empty()) ||
                                               node.hasPathGrid || node.pathSeeker || node.hasPathAgent ||
                                               !node.skeleton.empty();
                                    });
    std::unique_ptr<MonoManager> scripting;
    // The managed runtime is started only when something with managed fields will be written.
    if (ok && (hasHost || placesComponents) && !(scripting = sample_data_builder::StartWriterScripting(error)))
        ok = false;
    if (ok && files.level0)
    {
        // The record lives for this block only; WriteDefaultResources makes one of its own.
        SampleSceneAssets assets(project);
        ok = WriteSampleScene(dataFolder + "/level0", project.level0, assets, error, hasHost ? &host : nullptr);
        for (const std::string& warning : assets.GetWarnings())
            PrintSampleDataWarning(warning);
    }
    write(files.level0, "sharedassets0.assets", &WriteSamplePreloadList);
    if (ok && files.level0)
        ok = WriteSampleSounds(project.level0, dataFolder, error);
    // Written while the scripting manager still exists, since the GUI skin is made only with the
    // managed runtime up.
    if (ok && files.defaultResources)
        ok = sample_data_builder::WriteDefaultResources(project, dataFolder + "/dazaz default resources", error,
                                                        scripting != nullptr);
    // Released before the world goes: TearDownWriterWorld deletes the objects still in the
    // instance map and destroys the type registry the manager was made under.
    scripting.reset();
    sample_data_builder::TearDownWriterWorld();
    // Scripts are plain files and need no engine objects, so they are copied after the world is
    // torn down.
    if (ok && hasHost)
        ok = sample_data_builder::WriteScriptsFolder(project, files, dataFolder, error);
    return ok;
}

// Packs the loose files of the folder into one archive beside them and then removes them. Files
// that are not there are left out, so a partial build can be packed too.
bool PackSampleDataArchive(const std::string& dataFolder, std::string& error)
{
    const std::string archivePath = dataFolder + "/data.dazaz3d";
    ArchiveStorageWriter writer;
    if (!writer.Initialize(archivePath.c_str(), true) || !writer.BeginBlock(false, kCompressionLz4, 1, 131072))
    {
        error = "cannot write " + archivePath;
        return false;
    }
    std::vector<std::string> packed;
    // Each node's place in the joined, uncompressed data: files of 100 and 50 bytes get the
    // offsets 0 and 100. It must grow by exactly what AddData was given.
    UInt64 offset = 0;
    for (const char* name : sample_data_builder::kArchivedFiles)
    {
        std::string bytes;
        if (!sample_data_builder::ReadFile(dataFolder + "/" + name, bytes))
            continue;
        if (!writer.AddData(bytes.data(), bytes.size()) ||
            !writer.AddNode(name, kArchiveNodeSerializedFile, offset, bytes.size()))
        {
            error = "cannot write " + archivePath;
            return false;
        }
        offset += bytes.size();
        packed.push_back(dataFolder + "/" + name);
    }
    if (!writer.Finalise(nullptr))
    {
        error = "cannot write " + archivePath;
        return false;
    }
    // The loose files go only after the archive has been finished, so a failure on the way leaves
    // them in place.
    for (const std::string& path : packed)
        remove(path.c_str());
    return true;
}
