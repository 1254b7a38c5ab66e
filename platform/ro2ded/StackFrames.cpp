#include "platform/ro2ded/StackFrames.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace ro2ded
{
namespace StackFramesDetail
{
// Splits text at separator where no bracket of any kind is open.
std::vector<std::string> SplitTopLevel(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '(' || c == '<' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == '>' || c == ']' || c == '}')
            --depth;
        else if (depth == 0 && text.compare(i, separator.size(), separator) == 0)
        {
            parts.push_back(text.substr(start, i - start));
            i += separator.size() - 1;
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// C++ scope separators become managed dots.
std::string Dotted(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare(i, 2, "::") == 0)
        {
            result += '.';
            ++i;
        }
        else
            result += text[i];
    }
    return result;
}
} // namespace StackFramesDetail

StackFrameInfo ParseFunctionName(const std::string& demangled)
{
    using namespace StackFramesDetail;
    StackFrameInfo frame;
    // The parameter list is the last top-level parenthesis; qualifiers
    // ("const", "&") may follow it.
    size_t close = demangled.rfind(')');
    if (close == std::string::npos)
    {
        frame.method = demangled;
        return frame;
    }
    int depth = 0;
    size_t open = std::string::npos;
    for (size_t i = close + 1; i-- > 0;)
    {
        if (demangled[i] == ')')
            ++depth;
        else if (demangled[i] == '(' && --depth == 0)
        {
            open = i;
            break;
        }
    }
    if (open == std::string::npos)
    {
        frame.method = demangled;
        return frame;
    }
    const std::string parameters = demangled.substr(open + 1, close - open - 1);
    if (!Trimmed(parameters).empty() && Trimmed(parameters) != "void")
    {
        for (const std::string& parameter : SplitTopLevel(parameters, ","))
            frame.parameterTypes.push_back(Dotted(Trimmed(parameter)));
    }
    std::vector<std::string> scopes = SplitTopLevel(demangled.substr(0, open), "::");
    frame.method = Trimmed(scopes.back());
    scopes.pop_back();
    if (!scopes.empty())
    {
        frame.className = Trimmed(scopes.back());
        scopes.pop_back();
    }
    for (const std::string& scope : scopes)
        frame.namespaze += (frame.namespaze.empty() ? "" : ".") + Trimmed(scope);
    return frame;
}

namespace StackFramesDetail
{
StackFrameInfo DescribeReturnAddress(void* address)
{
    Dl_info info{};
    void* entry = nullptr;
    // A return address may sit just past its function's end.
    char* inside = static_cast<char*>(address) - 1;
    // dladdr names the nearest exported symbol below the address; a
    // function of its own that is not exported lies outside that symbol's
    // extent and stays unnamed.
    const bool named =
        dladdr1(inside, &info, &entry, RTLD_DL_SYMENT) != 0 && info.dli_sname != nullptr && entry != nullptr;
    if (!named || inside >= static_cast<char*>(info.dli_saddr) + static_cast<const ElfW(Sym)*>(entry)->st_size)
        return StackFrameInfo();
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    StackFrameInfo frame = ParseFunctionName(status == 0 && demangled != nullptr ? demangled : info.dli_sname);
    std::free(demangled);
    return frame;
}

// Names of return addresses already looked up: dladdr walks a symbol table
// on every call, and logged messages capture the same few stacks over and
// over. The names hold while no object is loaded or unloaded; the loader's
// counts of both tell when they change, and the cache starts afresh.
struct FrameNameCache
{
    std::mutex mutex;
    unsigned long long loads = 0;
    unsigned long long unloads = 0;
    std::unordered_map<void*, StackFrameInfo> frames;
};

FrameNameCache& GetFrameNameCache()
{
    static FrameNameCache* cache = new FrameNameCache();
    return *cache;
}

int ReadLoaderCounts(dl_phdr_info* info, size_t size, void* counts)
{
    if (size < offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs))
        return 1;
    static_cast<unsigned long long*>(counts)[0] = info->dlpi_adds;
    static_cast<unsigned long long*>(counts)[1] = info->dlpi_subs;
    // The counts are the same in every entry: the first will do.
    return 1;
}
} // namespace StackFramesDetail

std::vector<StackFrameInfo> CaptureStackFrames(int skipFrames)
{
    using namespace StackFramesDetail;
    constexpr int kMaxFrames = 64;
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    std::vector<StackFrameInfo> frames;
    // This function and its caller are not part of the trace, nor what lies
    // above this function's own frame (a sanitizer's wrapper of backtrace).
    // Where that frame sits is a property of the build: it is looked up once,
    // since each lookup walks the whole exported symbol table.
    static const int self = [&addresses, count]
    {
        for (int i = 0; i < count && i < 4; ++i)
        {
            Dl_info info{};
            if (dladdr(addresses[i], &info) != 0 && info.dli_saddr == reinterpret_cast<void*>(&CaptureStackFrames))
                return i;
        }
        return 0;
    }();
    const int first = self + 2 + (skipFrames > 0 ? skipFrames : 0);
    if (first < count)
        frames.reserve(size_t(count - first));
    unsigned long long counts[2] = {0, 0};
    dl_iterate_phdr(&ReadLoaderCounts, counts);
    FrameNameCache& cache = GetFrameNameCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (counts[0] != cache.loads || counts[1] != cache.unloads)
        {
            cache.frames.clear();
            cache.loads = counts[0];
            cache.unloads = counts[1];
        }
    }
    for (int i = first; i < count; ++i)
    {
        void* address = addresses[i];
        {
            std::lock_guard<std::mutex> lock(cache.mutex);
            auto found = cache.frames.find(address);
            if (found != cache.frames.end())
            {
                frames.push_back(found->second);
                continue;
            }
        }
        StackFrameInfo frame = DescribeReturnAddress(address);
        std::lock_guard<std::mutex> lock(cache.mutex);
        frames.push_back(cache.frames.emplace(address, std::move(frame)).first->second);
    }
    return frames;
}
} // namespace ro2ded
