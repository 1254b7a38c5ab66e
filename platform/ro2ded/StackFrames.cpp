#include "platform/ro2ded/StackFrames.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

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
// The exported symbols of one loaded object, sorted by address, for the
// lookup dladdr makes. dladdr walks the object's whole symbol table on every
// call, and the player exports tens of thousands of symbols: the first
// messages logged at start-up, each with new return addresses, paid for a
// full walk per frame.
struct ObjectSymbols
{
    // An entry is the symbol's place in the object's symbol table, which
    // holds its value (an offset in the object, which spans less than 4 GiB:
    // an object that does not is left to dladdr) in the object's own
    // read-only pages.
    using Entry = std::uint32_t;

    ElfW(Addr) ValueOf(Entry entry) const { return symbols[entry].st_value; }
    ElfW(Xword) SizeOf(Entry entry) const { return symbols[entry].st_size; }

    ElfW(Addr) base = 0;
    // The object's loaded segments, absolute [first, second), and those of
    // them that hold code.
    std::vector<std::pair<uintptr_t, uintptr_t>> segments;
    std::vector<std::pair<uintptr_t, uintptr_t>> code;
    const ElfW(Sym) * symbols = nullptr;
    const char* strings = nullptr;
    // Indexed on the first code address that falls in the object.
    const ElfW(Dyn) * dynamic = nullptr;
    bool looked = false;
    // False when the object has no GNU hash table to enumerate its symbols:
    // dladdr answers for it.
    bool indexed = false;
    // By value, then symbol index (the order dladdr visits them in); only
    // the symbols whose extent meets the object's code, as the index names
    // code addresses (return addresses) alone: a symbol that holds a code
    // address meets the code, so the others never decide a look-up.
    PackedEntries entries;
    // The highest end address of the entries up to the end of each run of
    // kReachRun entries, to stop a backward search.
    static constexpr size_t kReachRun = 64;
    std::vector<ElfW(Addr)> reach;
};

bool InSegments(const std::vector<std::pair<uintptr_t, uintptr_t>>& segments, uintptr_t at)
{
    for (const auto& segment : segments)
        if (at >= segment.first && at < segment.second)
            return true;
    return false;
}

// Where a dynamic-section pointer points: the loader adjusts them in place
// by the load base, except in objects whose dynamic section is read-only.
template <typename T> const T* DynamicPointer(ElfW(Addr) value, ElfW(Addr) base)
{
    return reinterpret_cast<const T*>(value < base ? value + base : value);
}

void IndexSymbols(ObjectSymbols& object, const ElfW(Dyn) * dynamic)
{
    const Elf32_Word* gnuHash = nullptr;
    ElfW(Xword) stringBytes = 0;
    for (const ElfW(Dyn)* entry = dynamic; entry != nullptr && entry->d_tag != DT_NULL; ++entry)
    {
        if (entry->d_tag == DT_SYMTAB)
            object.symbols = DynamicPointer<ElfW(Sym)>(entry->d_un.d_ptr, object.base);
        else if (entry->d_tag == DT_STRTAB)
            object.strings = DynamicPointer<char>(entry->d_un.d_ptr, object.base);
        else if (entry->d_tag == DT_STRSZ)
            stringBytes = entry->d_un.d_val;
        else if (entry->d_tag == DT_GNU_HASH)
            gnuHash = DynamicPointer<Elf32_Word>(entry->d_un.d_ptr, object.base);
    }
    if (gnuHash == nullptr || object.symbols == nullptr || object.strings == nullptr)
        return;
    // The GNU hash table: bucket count, first hashed symbol, Bloom filter
    // words and shift, the filter, the buckets, then one chain word per
    // hashed symbol whose low bit ends its bucket's chain.
    const Elf32_Word bucketCount = gnuHash[0];
    const Elf32_Word firstHashed = gnuHash[1];
    const Elf32_Word bloomWords = gnuHash[2];
    const Elf32_Word* buckets =
        reinterpret_cast<const Elf32_Word*>(reinterpret_cast<const ElfW(Addr)*>(gnuHash + 4) + bloomWords);
    const Elf32_Word* chains = buckets + bucketCount - firstHashed;
    // Whether the symbol's extent (its own address when it has no size)
    // overlaps a code segment.
    auto meetsCode = [&object](const ElfW(Sym) & symbol)
    {
        const uintptr_t start = object.base + symbol.st_value;
        const uintptr_t end = start + (symbol.st_size > 0 ? symbol.st_size : 1);
        for (const auto& segment : object.code)
            if (start < segment.second && end > segment.first)
                return true;
        return false;
    };
    // The symbols dladdr considers, visited in its order; false when one
    // lies beyond the 32-bit offsets or the symbol places the entries hold.
    auto forEachConsidered = [&](auto&& visit)
    {
        for (Elf32_Word bucket = 0; bucket < bucketCount; ++bucket)
        {
            Elf32_Word index = buckets[bucket];
            if (index == 0)
                continue;
            const Elf32_Word* chain = &chains[index];
            do
            {
                const ElfW(Sym)& symbol = object.symbols[index];
                if ((symbol.st_shndx != SHN_UNDEF || symbol.st_value != 0) && symbol.st_shndx != SHN_ABS &&
                    ELF64_ST_TYPE(symbol.st_info) != STT_TLS && symbol.st_name < stringBytes && meetsCode(symbol))
                {
                    if (symbol.st_value > 0xFFFFFFFFu || index >= PackedEntries::kLimit)
                        return false;
                    visit(static_cast<Elf32_Word>(symbol.st_value), index);
                }
                ++index;
            } while ((*chain++ & 1u) == 0);
        }
        return true;
    };
    bool fits = true;
    object.entries = SortedByValue([&](auto&& visit) { fits = fits && forEachConsidered(visit); },
                                   [&object](std::uint32_t entry) { return object.ValueOf(entry); });
    if (!fits)
    {
        object.entries = PackedEntries();
        return;
    }
    object.reach.resize((object.entries.size() + ObjectSymbols::kReachRun - 1) / ObjectSymbols::kReachRun);
    ElfW(Addr) reach = 0;
    for (size_t i = 0; i < object.entries.size(); ++i)
    {
        const ElfW(Xword) size = object.SizeOf(object.entries[i]);
        const ElfW(Addr) end = object.ValueOf(object.entries[i]) + (size > 0 ? size : 1);
        reach = end > reach ? end : reach;
        object.reach[i / ObjectSymbols::kReachRun] = reach;
    }
    object.indexed = true;
}

// dladdr's choice of symbol: of those whose extent holds the address (a
// symbol without size holds its own address alone), the one
// with the highest address, the first visited on a tie.
const ElfW(Sym) * FindSymbol(const ObjectSymbols& object, ElfW(Addr) relative)
{
    // The first entry above the address.
    size_t low = 0, high = object.entries.size();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (relative < object.ValueOf(object.entries[middle]))
            high = middle;
        else
            low = middle + 1;
    }
    for (size_t i = low; i-- > 0;)
    {
        // Nothing up to the end of this entry's run reaches the address, so
        // nothing before it does.
        if (object.reach[i / ObjectSymbols::kReachRun] <= relative)
            return nullptr;
        // The first entry of this address: later ones at the same address
        // were visited after it.
        size_t first = i;
        const ElfW(Addr) at = object.ValueOf(object.entries[i]);
        while (first > 0 && object.ValueOf(object.entries[first - 1]) == at)
            --first;
        for (size_t j = first; j <= i; ++j)
        {
            // An undefined symbol with a size holds its own address through
            // its extent too, as the address is not below it.
            const ObjectSymbols::Entry entry = object.entries[j];
            const ElfW(Xword) size = object.SizeOf(entry);
            const ElfW(Addr) value = object.ValueOf(entry);
            if (size == 0 ? relative == value : relative < value + size)
                return &object.symbols[entry];
        }
        i = first;
    }
    return nullptr;
}

int AddObject(dl_phdr_info* info, size_t, void* objects)
{
    ObjectSymbols object;
    object.base = info->dlpi_addr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD)
        {
            const std::pair<uintptr_t, uintptr_t> segment(info->dlpi_addr + header.p_vaddr,
                                                          info->dlpi_addr + header.p_vaddr + header.p_memsz);
            object.segments.push_back(segment);
            if ((header.p_flags & PF_X) != 0)
                object.code.push_back(segment);
        }
        else if (header.p_type == PT_DYNAMIC)
            object.dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + header.p_vaddr);
    }
    static_cast<std::vector<ObjectSymbols>*>(objects)->push_back(std::move(object));
    return 0;
}

// The loaded objects' symbol indexes, made on first use after the set of
// loaded objects changed (the caller holds the frame name cache's lock).
struct SymbolIndex
{
    bool built = false;
    std::vector<ObjectSymbols> objects;
};

SymbolIndex& GetSymbolIndex()
{
    static SymbolIndex* index = new SymbolIndex();
    return *index;
}

bool NameAddress(const void* address, const char** name, const void** start, size_t* size)
{
    SymbolIndex& index = GetSymbolIndex();
    if (!index.built)
    {
        std::vector<ObjectSymbols> kept;
        kept.swap(index.objects);
        dl_iterate_phdr(&AddObject, &index.objects);
        // An object loaded before stays where it was, with its symbols: its
        // index holds (the kept ones are those of objects loaded since, as
        // an unload drops them all).
        for (ObjectSymbols& object : index.objects)
        {
            for (ObjectSymbols& old : kept)
            {
                if (old.looked && old.base == object.base && old.dynamic == object.dynamic &&
                    old.segments == object.segments)
                {
                    object = std::move(old);
                    break;
                }
            }
        }
        index.built = true;
    }
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    for (ObjectSymbols& object : index.objects)
    {
        if (!InSegments(object.segments, at))
            continue;
        // The index holds what can name code; dladdr names the rest.
        if (!InSegments(object.code, at))
            break;
        if (!object.looked && object.dynamic != nullptr)
            IndexSymbols(object, object.dynamic);
        object.looked = true;
        if (!object.indexed)
            break;
        const ElfW(Sym)* symbol = FindSymbol(object, at - object.base);
        if (symbol == nullptr)
            return false;
        *name = object.strings + symbol->st_name;
        *start = reinterpret_cast<const void*>(object.base + symbol->st_value);
        *size = symbol->st_size;
        return true;
    }
    // Outside every indexed object: as dladdr says.
    Dl_info info{};
    void* entry = nullptr;
    if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || info.dli_sname == nullptr || entry == nullptr)
        return false;
    *name = info.dli_sname;
    *start = info.dli_saddr;
    *size = static_cast<const ElfW(Sym)*>(entry)->st_size;
    return true;
}

// With keepLoaded the objects' indexes are kept for the next look (only
// loads happened since: every object indexed is still there).
void ForgetSymbolIndex(bool keepLoaded)
{
    SymbolIndex& index = GetSymbolIndex();
    if (!keepLoaded)
        index.objects.clear();
    index.built = false;
}

StackFrameInfo DescribeReturnAddress(void* address)
{
    // A return address may sit just past its function's end.
    char* inside = static_cast<char*>(address) - 1;
    // The nearest exported symbol below the address names it; a function of
    // its own that is not exported lies outside that symbol's extent and
    // stays unnamed.
    const char* name = nullptr;
    const void* start = nullptr;
    size_t size = 0;
    if (!NameAddress(inside, &name, &start, &size) || inside >= static_cast<const char*>(start) + size)
        return StackFrameInfo();
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    StackFrameInfo frame = ParseFunctionName(status == 0 && demangled != nullptr ? demangled : name);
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
    // Demangled symbol names by address (NameCodeAddress).
    std::unordered_map<const void*, std::string> names;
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
// Starts the names afresh when an object was loaded or unloaded since they
// were taken (the caller holds the cache's lock).
void RefreshFrameNameCache(FrameNameCache& cache)
{
    unsigned long long counts[2] = {0, 0};
    dl_iterate_phdr(&ReadLoaderCounts, counts);
    if (counts[0] != cache.loads || counts[1] != cache.unloads)
    {
        cache.frames.clear();
        cache.names.clear();
        ForgetSymbolIndex(counts[1] == cache.unloads);
        cache.loads = counts[0];
        cache.unloads = counts[1];
    }
}

struct AheadIndexer
{
    std::mutex mutex;
    std::thread thread;
    bool started = false;
};

AheadIndexer& GetAheadIndexer()
{
    static AheadIndexer* indexer = new AheadIndexer();
    return *indexer;
}

void JoinAheadIndexer()
{
    AheadIndexer& indexer = GetAheadIndexer();
    std::lock_guard<std::mutex> lock(indexer.mutex);
    if (indexer.thread.joinable())
        indexer.thread.join();
}
} // namespace StackFramesDetail

void IndexStackFrameNamesAhead()
{
    using namespace StackFramesDetail;
    AheadIndexer& indexer = GetAheadIndexer();
    std::lock_guard<std::mutex> lock(indexer.mutex);
    if (indexer.started)
        return;
    indexer.started = true;
    indexer.thread = std::thread(
        []
        {
            // Under the cache's lock, as a capture indexes: one that comes
            // meanwhile waits for the index instead of making its own.
            FrameNameCache& cache = GetFrameNameCache();
            std::lock_guard<std::mutex> lock(cache.mutex);
            RefreshFrameNameCache(cache);
            const char* name = nullptr;
            const void* start = nullptr;
            size_t size = 0;
            NameAddress(reinterpret_cast<const void*>(&CaptureStackFrames), &name, &start, &size);
        });
    std::atexit(&JoinAheadIndexer);
}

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
    // in the symbol index (which names addresses as dladdr does, without
    // walking the whole exported symbol table).
    FrameNameCache& cache = GetFrameNameCache();
    static int self = -1;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        RefreshFrameNameCache(cache);
        for (int i = 0; self < 0 && i < count && i < 4; ++i)
        {
            const char* name = nullptr;
            const void* start = nullptr;
            size_t size = 0;
            if (NameAddress(addresses[i], &name, &start, &size) &&
                start == reinterpret_cast<const void*>(&CaptureStackFrames))
                self = i;
        }
        if (self < 0)
            self = 0;
    }
    const int first = self + 2 + (skipFrames > 0 ? skipFrames : 0);
    if (first < count)
        frames.reserve(size_t(count - first));
    for (int i = first; i < count; ++i)
    {
        void* address = addresses[i];
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto found = cache.frames.find(address);
        if (found == cache.frames.end())
            found = cache.frames.emplace(address, DescribeReturnAddress(address)).first;
        frames.push_back(found->second);
    }
    return frames;
}

std::string NameCodeAddress(const void* address)
{
    using namespace StackFramesDetail;
    FrameNameCache& cache = GetFrameNameCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    RefreshFrameNameCache(cache);
    auto found = cache.names.find(address);
    if (found != cache.names.end())
        return found->second;
    const char* name = nullptr;
    const void* start = nullptr;
    size_t size = 0;
    std::string text;
    if (NameAddress(address, &name, &start, &size) && name != nullptr && name[0] != '\0')
    {
        int status = 0;
        char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        text = status == 0 && demangled != nullptr ? demangled : name;
        std::free(demangled);
    }
    return cache.names.emplace(address, std::move(text)).first->second;
}
} // namespace ro2ded
