#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/core/log/LogMessage.h"
#include "game/JsBinding/JsbAheadCompile.h"
#include "game/JsBinding/JsbSelfHostedCache.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBindSupport.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/Loader/AssetLoader.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/GC.h"

namespace js_script_loader
{
constexpr const char* kScriptSuffix = ".js";
constexpr const char* kPrecompiledSuffix = ".jsc";
// The self-hosted code's stored form beside precompiled scripts.
constexpr const char* kSelfHostedFile = "SelfHosted.cache";

void LogError(const std::string& text)
{
    GameLog::LogError(System::String::New(text));
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads a whole script file with plain POSIX calls: a stream would throw on a
// folder's read error, and a FIFO or device must not be opened at all. The
// bytes go straight into the managed array when the file has the size it had
// when it was opened (the glue is half a megabyte: fresh buffers cost more
// than reading it); one that grew meanwhile is read on in chunks.
System::ArrayOf<uint8_t>* ReadRegularFile(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
    {
        LogError("JsRuntime: cannot read " + path);
        return nullptr;
    }
    if (S_ISDIR(status.st_mode))
    {
        LogError("JsRuntime: " + path + " is a folder, not a script file");
        return nullptr;
    }
    if (!S_ISREG(status.st_mode))
    {
        LogError("JsRuntime: " + path + " is not a regular file");
        return nullptr;
    }
    if (status.st_size > static_cast<off_t>(INT32_MAX))
    {
        LogError("JsRuntime: script too large: " + path);
        return nullptr;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        if (descriptor >= 0)
            close(descriptor);
        LogError("JsRuntime: cannot read " + path);
        return nullptr;
    }
    // The file may have been replaced between the two looks.
    if (status.st_size > static_cast<off_t>(INT32_MAX))
    {
        close(descriptor);
        LogError("JsRuntime: script too large: " + path);
        return nullptr;
    }
    // Fills buffer up to its end or the file's; false on a read error.
    auto readInto = [descriptor](char* buffer, size_t size, size_t& got)
    {
        got = 0;
        while (got < size)
        {
            const ssize_t n = read(descriptor, buffer + got, size - got);
            if (n == 0)
                break;
            if (n < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            got += static_cast<size_t>(n);
        }
        return true;
    };
    const size_t expected = static_cast<size_t>(status.st_size);
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(expected));
    size_t got = 0;
    bool ok = readInto(reinterpret_cast<char*>(bytes->Data()), expected, got);
    std::vector<char> data;
    if (ok && got == expected)
    {
        // Whatever the file holds past the size it had: read on.
        char chunk[65536];
        size_t more = 0;
        while ((ok = readInto(chunk, sizeof(chunk), more)) && more > 0)
        {
            if (data.empty())
                data.assign(bytes->Data(), bytes->Data() + got);
            if (data.size() + more > static_cast<size_t>(INT32_MAX))
            {
                close(descriptor);
                LogError("JsRuntime: script too large: " + path);
                return nullptr;
            }
            data.insert(data.end(), chunk, chunk + more);
            if (more < sizeof(chunk))
                break;
        }
    }
    else if (ok)
        data.assign(bytes->Data(), bytes->Data() + got);
    close(descriptor);
    if (!ok)
    {
        LogError("JsRuntime: cannot read " + path);
        return nullptr;
    }
    if (data.empty() && got == expected)
        return bytes;
    auto* resized = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(data.size()));
    if (!data.empty())
        std::memcpy(resized->Data(), data.data(), data.size());
    return resized;
}

struct Queue
{
    std::mutex lock;
    std::vector<std::function<void()>> actions;
    bool hasActions = false;
};

Queue& TheQueue()
{
    static auto* queue = new Queue();
    return *queue;
}
} // namespace js_script_loader

void JsMainThreadQueue::QueueOnMainThread(std::function<void()> action)
{
    auto& q = js_script_loader::TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.actions.push_back(std::move(action));
    q.hasActions = true;
}

bool JsMainThreadQueue::HasQueuedActions()
{
    auto& q = js_script_loader::TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    return q.hasActions;
}

void JsMainThreadQueue::RunQueuedActions()
{
    auto& q = js_script_loader::TheQueue();
    std::vector<std::function<void()>> taken;
    {
        // Swapped out under the lock and run outside it: an action that
        // throws neither blocks other threads nor runs the others twice.
        std::lock_guard<std::mutex> guard(q.lock);
        if (!q.hasActions)
            return;
        taken.swap(q.actions);
        q.hasActions = false;
    }
    for (auto& action : taken)
    {
        if (!action)
            continue;
        try
        {
            action();
        }
        catch (const std::exception& e)
        {
            js_script_loader::LogError(std::string("JsMainThreadQueue: a queued action failed: ") + e.what());
        }
    }
}

std::string JsScriptPaths::ScriptRoot()
{
    if (!dataPath.empty())
        return dataPath + "/Scripts";
    System::String* appData = DazazEngine::Application::get_dataPath();
    return (appData ? appData->ToUtf8() : std::string(".")) + "/Scripts";
}

void JsScriptPaths::CompileSourcesAhead(const std::string& scriptRoot)
{
    // The self-hosted code's stored form, when the build made one beside the
    // scripts: refused unless this build signed it and this engine build made
    // it, and parsed then.
    const std::string selfHosted = scriptRoot + "/" + js_script_loader::kSelfHostedFile;
    struct stat status;
    if (stat(selfHosted.c_str(), &status) == 0 && !jsb::UseSelfHostedCache(selfHosted.c_str()))
        ErrorString(
            ("JsRuntime: " + selfHosted +
             " was refused (not signed by this build, or not this script engine's self-hosted code); the engine "
             "compiles its own")
                .c_str());
    std::vector<std::string> paths;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(scriptRoot, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string path = it->path().string();
        if (js_script_loader::EndsWith(path, js_script_loader::kScriptSuffix))
            paths.push_back(path);
    }
    jsb::CompileSourcesAhead(std::move(paths));
}

std::unordered_map<std::string, bool>& JsRuntime::loadedScripts()
{
    static auto* map = new std::unordered_map<std::string, bool>();
    return *map;
}

void JsRuntime::Init(void (*done)(bool success))
{
    if (initialized)
    {
        js_script_loader::LogError("JsRuntime: the script engine was already started");
        return;
    }
    initialized = true;
    shuttingDown = false;
    scriptThread = std::this_thread::get_id();
    JsNativeApi::functionHandleResolver = &FunctionHandleFor;
    const int32_t result = JsNativeApi::InitEngine(&OnErrorReport, &OnCsCall, &OnRequire, &OnFinalize, &OnPrint);
    firstIdOfSession = JsNativeApi::GetFirstId();
    GameLog::Log(System::String::New("JsRuntime: first value id " + std::to_string(firstIdOfSession)));
    if (result != 0)
    {
        js_script_loader::LogError("JsRuntime: the script engine failed to start: " + std::to_string(result));
        done(false);
        return;
    }
    RegisterAllBindings();
    // A type list that cannot be read or parsed used to leave start-up
    // without a result: a dead binding that never reported failure.
    if (!JsTypeInfo::LoadTypeLists())
    {
        done(false);
        return;
    }
    done(true);
}

System::String* JsRuntime::NormalizeScriptName(System::String* name)
{
    std::string text = name ? name->ToUtf8() : std::string();
    // A bundle names its text assets by file name alone: a directory or an
    // extension in the name would find nothing there.
    if (ScriptsFromBundle())
        return System::String::New(std::filesystem::path(text).filename().stem().string());
    if (js_script_loader::EndsWith(text, js_script_loader::kScriptSuffix) ||
        js_script_loader::EndsWith(text, js_script_loader::kPrecompiledSuffix) ||
        js_script_loader::EndsWith(text, ".json"))
        return name;
    const std::string base = JsScriptPaths::ScriptRoot() + "/" + text;
    const std::string first =
        base + (usePrecompiledScripts ? js_script_loader::kPrecompiledSuffix : js_script_loader::kScriptSuffix);
    std::error_code missing;
    if (std::filesystem::exists(first, missing))
        return System::String::New(first);
    return System::String::New(
        base + (usePrecompiledScripts ? js_script_loader::kScriptSuffix : js_script_loader::kPrecompiledSuffix));
}

bool JsRuntime::ScriptsFromBundle()
{
    AssetLoader* loader = AssetLoader::instance;
    return AssetLoader::bundleMode != 0 && loader != nullptr && DazazEngine::Object::ObjectToBool(loader) &&
           loader->index != nullptr &&
           loader->index->GetEntry(System::String::New(AssetLoader::kScriptBundle)) != nullptr;
}

void JsRuntime::ReleaseScriptBundle()
{
    // Without a script bundle nothing is released, and reading script files
    // later is no mistake.
    if (!ScriptsFromBundle())
        return;
    AssetLoader::ReleaseScriptBundle();
    scriptBundleReleased = true;
}

System::ArrayOf<uint8_t>* JsRuntime::ReadScriptBytes(System::String* name)
{
    if (scriptBundleReleased)
        js_script_loader::LogError("JsRuntime: a script is read after the script bundle was released");
    if (ScriptsFromBundle())
    {
        // Bundled scripts are asked for by their bare name.
        System::String* bare = NormalizeScriptName(name);
        const std::string text = bare->ToUtf8();
        System::ArrayOf<uint8_t>* bytes = AssetLoader::ReadScript(bare);
        if (bytes == nullptr)
            js_script_loader::LogError("JsRuntime: the script " + text + " is not in the script bundle");
        return bytes;
    }
    return js_script_loader::ReadRegularFile(NormalizeScriptName(name)->ToUtf8());
}

bool JsRuntime::VerifyInsideScriptRoot(System::String* path, System::ArrayOf<uint8_t>*)
{
    std::error_code ec;
    const auto root = std::filesystem::weakly_canonical(JsScriptPaths::ScriptRoot(), ec);
    const auto file = std::filesystem::weakly_canonical(path ? path->ToUtf8() : std::string(), ec);
    if (ec)
        return false;
    auto rel = file.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

bool JsRuntime::RequireScript(System::String* name)
{
    const std::string key = name ? name->ToUtf8() : std::string();
    if (loadedScripts().count(key) != 0)
        return true;
    System::ArrayOf<uint8_t>* bytes = ReadScriptBytes(name);
    if (bytes == nullptr)
    {
        js_script_loader::LogError(key + ": the script could not be read");
        return false;
    }
    if (bytes->get_Length() == 0)
    {
        js_script_loader::LogError(key + ": the script is empty");
        return false;
    }
    const bool bundled = ScriptsFromBundle();
    System::String* path = bundled
                               ? System::String::New(key + (usePrecompiledScripts ? js_script_loader::kPrecompiledSuffix
                                                                                  : js_script_loader::kScriptSuffix))
                               : NormalizeScriptName(name);
    if (bundled && (js_script_loader::EndsWith(key, js_script_loader::kScriptSuffix) ||
                    js_script_loader::EndsWith(key, js_script_loader::kPrecompiledSuffix)))
        path = name;
    // Bundled scripts are checked against the digest the index gives their
    // bundle.
    JsScriptVerifier verify =
        scriptVerifier ? scriptVerifier : (bundled ? &AssetLoader::VerifyScriptBundle : &VerifyInsideScriptRoot);
    if (!verify(path, bytes))
    {
        js_script_loader::LogError(key + ": the script failed its digest check and is not run");
        return false;
    }
    const bool precompiled = js_script_loader::EndsWith(path->ToUtf8(), js_script_loader::kPrecompiledSuffix);
    // Source errors name the script's file ("main.js:12: SyntaxError ...").
    const std::string file = std::filesystem::path(path->ToUtf8()).filename().string();
    const int32_t result = precompiled
                               ? JsNativeApi::ExecuteBytecode(bytes, bytes->get_Length(), name)
                               : JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New(file));
    // A file's bytes were read for this run alone: the glue's are two
    // megabytes, which the next allocations take over.
    if (!bundled && !scriptVerifier)
        ro2ded::FreeUnshared(bytes);
    // Recorded only once it ran, so a missing or failing script fails on
    // every require instead of reporting success after the first.
    if (result != 1)
        return false;
    loadedScripts()[key] = true;
    return true;
}

void JsRuntime::Shutdown()
{
    shuttingDown = true;
    std::vector<int32_t> ids;
    // Once their entries are erased the weak references are held only here.
    ro2ded::gc_vector<System::Object*> targets;
    for (auto& [id, entry] : objectsById())
    {
        if (!entry.weak)
            continue;
        System::Object* alive = static_cast<System::WeakReference*>(entry.target)->get_Target();
        if (alive != nullptr && ro2ded::As<JsObjectHandle>(alive) != nullptr)
        {
            ids.push_back(id);
            targets.push_back(entry.target);
        }
    }
    for (int32_t id : ids)
        objectsById().erase(id);
    for (System::Object* target : targets)
        objectIds().erase(target);
    System::GC::Collect();
    const size_t before = objectsById().size();
    JsNativeApi::ShutdownEngine(engineShutdownMode);
    std::string report = "JsRuntime: shut down\nid map " + std::to_string(before) + " before, " +
                         std::to_string(objectsById().size()) + " after engine shut-down";
    // Appended piece by piece: building the line as "\n" + text makes gcc 12
    // see the prefix insert as an overlapping copy (-Wrestrict) at -O2.
    for (auto& [id, entry] : objectsById())
    {
        if (entry.target == nullptr)
            continue;
        report += '\n';
        report += std::to_string(id);
        report += " : ";
        report += ro2ded::GetObjectClass(entry.target)->fullName;
    }
    GameLog::Log(System::String::New(report));
    registeredClasses().clear();
    ResetObjectMaps();
    ClearFunctionDelegates();
    loadedScripts().clear();
    // The answers came from this session's scripts; the next ones may differ.
    JsTypeInfo::kindAnswers().clear();
    JsObjectHandle::liveObjectHandles = 0;
    JsObjectHandle::liveFunctionHandles = 0;
    ++sessionId;
}

int32_t JsRuntime::OnErrorReport(JSContext*, const char* message, JSErrorReport* report)
{
    System::String* file = JsNativeApi::GetErrorFileName(reinterpret_cast<intptr_t>(report));
    const std::string text = (file ? file->ToUtf8() : std::string("no_file_name")) + ":" +
                             std::to_string(JsNativeApi::GetErrorLine(reinterpret_cast<intptr_t>(report))) + ": " +
                             (message ? message : "");
    GameLog::LogError(System::String::New(text));
    return 1;
}

bool JsRuntime::OnRequire(JSContext*, uint32_t, JS::Value* vp)
{
    const auto args = reinterpret_cast<intptr_t>(vp);
    bool ok = false;
    try
    {
        ok = RequireScript(JsNativeApi::GetNativeArgString(args, 0));
    }
    catch (const std::exception& e)
    {
        js_script_loader::LogError(std::string("JsRuntime: require failed: ") + e.what());
    }
    JsNativeApi::SetNativeReturnBool(args, ok);
    return true;
}

void JsRuntime::OnFinalize(int32_t id)
{
    RemoveObjectMapping(id, 0);
}

bool JsRuntime::OnPrint(JSContext*, uint32_t, JS::Value* vp)
{
    GameLog::Log(JsNativeApi::GetNativeArgString(reinterpret_cast<intptr_t>(vp), 0));
    return true;
}
