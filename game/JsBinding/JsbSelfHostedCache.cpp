/*
 * Encodes the engine's self-hosted code into a stored form (magic, id length, build id, engine
 * bytes), and reads such a form from a file, checks it and holds it for the process. The encoder
 * and the opener must keep the same layout in step; the encoder only reserves room for the
 * signature the opener asks for. One accepted form is published through two atomics, which readers
 * load without taking the lock.
 */
#include "game/JsBinding/JsbSelfHostedCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <js/BuildId.h>
#include <jsapi.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "Runtime/CodeSigning/verify/CodeSignature.h"
#include "game/JsBinding/JsbValueTable.h"

namespace jsb_self_hosted_detail
{
constexpr char kMagic[] = "dazaz-jsb-selfhosted";
// Without the terminating zero: the form starts with the 20 characters alone.
constexpr size_t kMagicSize = sizeof(kMagic) - 1;

// What the writer callback receives lasts only for the call.
thread_local std::vector<uint8_t>* tWritten = nullptr;

bool KeepWritten(JSContext*, JS::SelfHostedCache cache)
{
    // The callback has no parameter for a caller's own data, so the vector to fill reaches it
    // through the thread's pointer.
    if (tWritten != nullptr)
        tWritten->assign(cache.begin(), cache.end());
    return true;
}

// The id every encoding of this engine build carries (the binding layer's
// build-id operation installed first, as for precompiled scripts).
std::string BuildId()
{
    jsb::InstallBuildIdOp();
    JS::BuildIdCharVector id;
    if (!JS::GetScriptTranscodingBuildId(&id))
        return std::string();
    return std::string(id.begin(), id.end());
}

struct CacheInUse
{
    // Held by the one function that stores a form, so two callers cannot both find the slot empty.
    std::mutex lock;
    std::atomic<const uint8_t*> data{nullptr};
    std::atomic<size_t> length{0};
};

CacheInUse& InUse()
{
    // Never deleted, so a thread still running at exit does not meet a destroyed object.
    static auto* inUse = new CacheInUse();
    return *inUse;
}
} // namespace jsb_self_hosted_detail

namespace jsb
{
std::vector<uint8_t> EncodeSelfHostedCode()
{
    using namespace jsb_self_hosted_detail;
    InstallBuildIdOp();
    std::vector<uint8_t> encoded;
    JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (cx == nullptr)
        return encoded;
    std::vector<uint8_t> engineBytes;
    // Set around this one call only: the vector is a local, and a pointer left behind would
    // dangle.
    tWritten = &engineBytes;
    const bool made = JS::InitSelfHostedCode(cx, nullptr, &KeepWritten);
    tWritten = nullptr;
    // Destroyed before the outcome is looked at, so the refusing return below does not leak it.
    JS_DestroyContext(cx);
    const std::string id = BuildId();
    if (!made || engineBytes.empty() || id.empty() || id.size() > UINT32_MAX)
        return encoded;
    const uint32_t idLength = static_cast<uint32_t>(id.size());
    encoded.reserve(kMagicSize + 4 + id.size() + engineBytes.size() + codesign::kSignatureBytes);
    encoded.insert(encoded.end(), kMagic, kMagic + kMagicSize);
    // Low byte first, as the opener puts it together again.
    for (int shift = 0; shift < 32; shift += 8)
        encoded.push_back(static_cast<uint8_t>(idLength >> shift));
    encoded.insert(encoded.end(), id.begin(), id.end());
    encoded.insert(encoded.end(), engineBytes.begin(), engineBytes.end());
    return encoded;
}

JS::SelfHostedCache OpenSignedSelfHosted(const uint8_t* bytes, size_t length)
{
    using namespace jsb_self_hosted_detail;
    // The signature first: nothing of a form this build did not sign is read.
    const size_t body = codesign::SignedBodyLength(bytes, length);
    // The size test comes first, so a body of 0 ends here before any byte is compared.
    if (body < kMagicSize + 4 || std::memcmp(bytes, kMagic, kMagicSize) != 0)
        return JS::SelfHostedCache();
    uint32_t idLength = 0;
    for (int i = 0; i < 4; ++i)
        idLength |= static_cast<uint32_t>(bytes[kMagicSize + i]) << (8 * i);
    const size_t idStart = kMagicSize + 4;
    if (idLength > body - idStart)
        return JS::SelfHostedCache();
    const size_t engineStart = idStart + idLength;
    const std::string id = BuildId();
    if (engineStart == body || id.size() != idLength || std::memcmp(bytes + idStart, id.data(), idLength) != 0)
        return JS::SelfHostedCache();
    // The result points into the caller's bytes, which must outlive it.
    return JS::SelfHostedCache(bytes + engineStart, body - engineStart);
}

bool UseSelfHostedCache(const char* path)
{
    using namespace jsb_self_hosted_detail;
    CacheInUse& inUse = InUse();
    std::lock_guard<std::mutex> guard(inUse.lock);
    // Failed attempts leave the pointer null, so another path may still be tried after one.
    if (path == nullptr || inUse.data.load() != nullptr)
        return false;
    // Without O_NONBLOCK, opening a pipe that has no writer would hang here; the regular-file test
    // below then turns it away.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Read, not mapped: a mapping of a file cut short while the engine runs
    // faults the process at the first page past the new end, where a read
    // that comes up short is refused here.
    struct stat status;
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    bool whole = false;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    {
        size = static_cast<size_t>(status.st_size);
        bytes.reset(new (std::nothrow) uint8_t[size]);
        size_t done = 0;
        // Short reads add up and an interrupted one is repeated. An early end of file or an error
        // leaves done below size, which counts as not whole.
        while (bytes != nullptr && done < size)
        {
            const ssize_t got = read(descriptor, bytes.get() + done, size - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        whole = bytes != nullptr && done == size;
    }
    close(descriptor);
    if (!whole)
        return false;
    const JS::SelfHostedCache cache = OpenSignedSelfHosted(bytes.get(), size);
    if (cache.empty())
        return false;
    // Runtimes borrow the bytes until the library ends: they stay.
    bytes.release();
    // The length is stored before the pointer: a reader that sees the pointer set then finds its
    // length in place.
    inUse.length.store(cache.size());
    inUse.data.store(cache.data());
    return true;
}

JS::SelfHostedCache SelfHostedCacheInUse()
{
    using namespace jsb_self_hosted_detail;
    CacheInUse& inUse = InUse();
    const uint8_t* data = inUse.data.load();
    return data != nullptr ? JS::SelfHostedCache(data, inUse.length.load()) : JS::SelfHostedCache();
}

} // namespace jsb
