#include "game/JsBinding/JsbAheadCompile.h"

#include <js/CompilationAndEvaluation.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/experimental/JSStencil.h>
#include <jsapi.h>

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbSelfHostedCache.h"
#include "game/JsBinding/JsbValueTable.h"

namespace jsb_ahead_detail
{
// A source's compiled form is held until taken (with the source's bytes
// beside it when the form does not carry them): larger ones, and those past
// the total, compile on the main path.
constexpr off_t kMaxSourceBytes = 16 << 20;
constexpr off_t kMaxQueuedBytes = 32 << 20;

enum class Stage
{
    kQueued,
    kCompiled,
    kFailed,
    kTaken,
};

struct Source
{
    std::string path;
    std::string fileName;
    off_t size = 0;
    Stage stage = Stage::kQueued;
    // The bytes compiled, kept only when the encoded form does not carry
    // them as they are (it carries the source text): a take compares the
    // bytes it is given with those at sourceAt.
    std::vector<char> bytes;
    // The engine's own buffer, handed on as it is: a copy of a large
    // script's form would be held beside it.
    JS::TranscodeBuffer encoded;
    size_t sourceAt = kNoOffset;
    static constexpr size_t kNoOffset = SIZE_MAX;
};

struct AheadState
{
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool selfHostedDone = true;
    // Set once the sessions that wanted sources have them: the helper
    // compiles no more, and what nobody took is freed.
    bool stopped = false;
    std::vector<uint8_t> selfHosted;
    std::vector<Source> sources;
    std::thread helper;
};

// Never destroyed: the helper may still run while statics end at exit.
AheadState& State()
{
    static auto* state = new AheadState();
    return *state;
}

const JSClass kHelperGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr,
                                    nullptr};

bool KeepSelfHosted(JSContext*, JS::SelfHostedCache cache)
{
    AheadState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.selfHosted.assign(cache.begin(), cache.end());
    return true;
}

// Reads a regular file of the size it had when it was queued.
bool ReadSource(const Source& source, std::vector<char>& bytes)
{
    FILE* file = std::fopen(source.path.c_str(), "rb");
    if (!file)
        return false;
    bytes.resize(static_cast<size_t>(source.size));
    const bool ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fgetc(file) == EOF;
    std::fclose(file);
    return ok;
}

bool CompileAndEncode(JSContext* cx, const Source& source, const std::vector<char>& bytes, JS::TranscodeBuffer& encoded)
{
    // The same options as the main path's compile (JsbCalls.cpp).
    JS::CompileOptions options(cx);
    options.setFileAndLine(source.fileName.c_str(), 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    if (!text.init(cx, bytes.data(), bytes.size(), JS::SourceOwnership::Borrowed))
        return false;
    RefPtr<JS::Stencil> stencil = JS::CompileGlobalScriptToStencil(cx, options, text);
    if (!stencil)
        return false;
    return JS::EncodeStencil(cx, stencil, encoded) == JS::TranscodeResult::Ok;
}

void Finish(size_t index, Stage stage, std::vector<char>&& bytes, JS::TranscodeBuffer&& encoded)
{
    AheadState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Source& source = s.sources[index];
    source.stage = s.stopped ? Stage::kFailed : stage;
    if (source.stage == Stage::kCompiled)
    {
        // Where the encoded form holds exactly the bytes compiled, those are
        // what a take compares against, and no second copy is kept.
        const void* found = memmem(encoded.begin(), encoded.length(), bytes.data(), bytes.size());
        source.sourceAt = found != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(found) - encoded.begin())
                                           : Source::kNoOffset;
        if (found == nullptr)
            source.bytes = std::move(bytes);
        source.encoded = std::move(encoded);
    }
    s.changed.notify_all();
}

void RunHelper()
{
    pthread_setname_np(pthread_self(), "JsAheadCompile");
    AheadState& s = State();
    JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    // With a form made at build time the helper decodes it as the session
    // will, and keeps no copy.
    const JS::SelfHostedCache made = jsb::SelfHostedCacheInUse();
    const bool selfHosted =
        cx && (made.empty() ? JS::InitSelfHostedCode(cx, nullptr, &KeepSelfHosted) : JS::InitSelfHostedCode(cx, made));
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.selfHostedDone = true;
        s.changed.notify_all();
    }
    size_t count = 0;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        count = s.sources.size();
    }
    if (selfHosted)
    {
        JS::RealmOptions realmOptions;
        JS::RootedObject global(
            cx, JS_NewGlobalObject(cx, &kHelperGlobalClass, nullptr, JS::DontFireOnNewGlobalHook, realmOptions));
        if (global)
        {
            JSAutoRealm realm(cx, global);
            for (size_t i = 0; i < count; ++i)
            {
                {
                    std::lock_guard<std::mutex> guard(s.lock);
                    if (s.stopped)
                        break;
                }
                std::vector<char> bytes;
                JS::TranscodeBuffer encoded;
                // The entry's path and size do not change once queued.
                const bool ok = ReadSource(s.sources[i], bytes) && CompileAndEncode(cx, s.sources[i], bytes, encoded);
                // The main path reports whatever went wrong here itself.
                JS_ClearPendingException(cx);
                Finish(i, ok ? Stage::kCompiled : Stage::kFailed, std::move(bytes), std::move(encoded));
            }
        }
    }
    {
        std::lock_guard<std::mutex> guard(s.lock);
        for (Source& source : s.sources)
            if (source.stage == Stage::kQueued)
                source.stage = Stage::kFailed;
        s.changed.notify_all();
    }
    if (cx)
        JS_DestroyContext(cx);
}

void JoinHelper()
{
    AheadState& s = State();
    if (s.helper.joinable())
        s.helper.join();
}

// A process that quits before a session ended the engine (a refused
// option) would otherwise end with the engine's own threads still running
// while its statics go.
void EndAtExit()
{
    jsb::StopCompileAhead();
    JoinHelper();
    if (!jsb::Context())
        jsb_ShutdownEngine(1);
}
} // namespace jsb_ahead_detail

namespace jsb
{
void CompileSourcesAhead(std::vector<std::string> paths)
{
    using namespace jsb_ahead_detail;
    AheadState& s = State();
    if (s.started || !InitLibraryOnce())
        return;
    s.started = true;
    for (std::string& path : paths)
    {
        struct stat entry;
        if (stat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_size <= 0 ||
            entry.st_size > kMaxSourceBytes)
            continue;
        Source source;
        const size_t slash = path.find_last_of('/');
        source.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
        source.path = std::move(path);
        source.size = entry.st_size;
        s.sources.push_back(std::move(source));
    }
    // The largest is the one start-up waits for longest.
    std::stable_sort(s.sources.begin(), s.sources.end(),
                     [](const Source& a, const Source& b) { return a.size > b.size; });
    off_t queued = 0;
    std::vector<Source> kept;
    for (Source& source : s.sources)
        if (queued + source.size <= kMaxQueuedBytes)
        {
            queued += source.size;
            kept.push_back(std::move(source));
        }
    s.sources.swap(kept);
    // Nothing to do for a helper when the self-hosted code comes decoded
    // from its stored form and no source is queued.
    if (s.sources.empty() && !SelfHostedCacheInUse().empty())
    {
        std::atexit(&EndAtExit);
        return;
    }
    s.selfHostedDone = false;
    try
    {
        s.helper = std::thread(&RunHelper);
    }
    catch (const std::system_error&)
    {
        s.selfHostedDone = true;
        s.sources.clear();
        return;
    }
    std::atexit(&EndAtExit);
}

bool TakeCompiledAhead(const char* fileName, const char* bytes, size_t length, JS::TranscodeBuffer& encoded)
{
    using namespace jsb_ahead_detail;
    AheadState& s = State();
    if (!fileName || !bytes)
        return false;
    std::unique_lock<std::mutex> guard(s.lock);
    if (s.stopped)
        return false;
    for (Source& source : s.sources)
    {
        if (source.fileName != fileName || source.stage == Stage::kTaken || source.stage == Stage::kFailed ||
            static_cast<size_t>(source.size) != length)
            continue;
        s.changed.wait(guard, [&source] { return source.stage != Stage::kQueued; });
        if (source.stage != Stage::kCompiled)
            continue;
        const void* compiled = source.sourceAt != Source::kNoOffset
                                   ? static_cast<const void*>(source.encoded.begin() + source.sourceAt)
                                   : static_cast<const void*>(source.bytes.data());
        if (std::memcmp(compiled, bytes, length) != 0)
            continue;
        encoded = std::move(source.encoded);
        source.stage = Stage::kTaken;
        std::vector<char>().swap(source.bytes);
        source.encoded.clearAndFree();
        return true;
    }
    return false;
}

const std::vector<uint8_t>& SelfHostedAhead()
{
    using namespace jsb_ahead_detail;
    AheadState& s = State();
    std::unique_lock<std::mutex> guard(s.lock);
    s.changed.wait(guard, [&s] { return s.selfHostedDone; });
    return s.selfHosted;
}

void StopCompileAhead()
{
    using namespace jsb_ahead_detail;
    AheadState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.stopped = true;
    for (Source& source : s.sources)
        if (source.stage == Stage::kCompiled)
        {
            source.stage = Stage::kFailed;
            std::vector<char>().swap(source.bytes);
            source.encoded.clearAndFree();
        }
    s.changed.notify_all();
}

void EndCompileAhead()
{
    using namespace jsb_ahead_detail;
    // The helper ends after the source it is compiling: what it would
    // compile next nobody takes any more.
    StopCompileAhead();
    JoinHelper();
    AheadState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.sources.clear();
    std::vector<uint8_t>().swap(s.selfHosted);
}
} // namespace jsb
