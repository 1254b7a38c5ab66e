#include "platform/ro2ded/ClassRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/core/containers/OpenHashTable.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/RuntimeInternal.h"

namespace ro2ded
{
using detail::ClassUse;

namespace detail
{
// Everything the registry knows of one class, from its listing to its built
// record: one per C++ type that was listed or built (found from its use), and
// one per generic definition the registry makes itself (found by name).
struct ClassEntry
{
    // A class's build stages, in order (platform/ro2ded/README.md says what
    // each allows).
    enum class Stage : uint8_t
    {
        Unbuilt,
        Building, // its record is being read: asked for again, it is that record
        Read,     // read and entered by name; waits for the outermost building
                  // to end, which builds its nested classes and publishes it
        Built,    // published in the slot
    };
    // Its slot, getter and registration; null for generic definitions.
    const ClassUse* use = nullptr;
    Stage stage = Stage::Unbuilt;
    // Listed (or being listed): its name, and those of the classes it uses,
    // are in their images. Stays set when a building fails.
    bool listed = false;
    RuntimeClass* record = nullptr; // while building or built
    // Few classes have nested classes or listed generic instances: the
    // lists are made for those that do, so that the thousands of entries
    // stay small.
    struct Lists
    {
        // Classes listed as nested in this one, built with it.
        std::vector<ClassEntry*> nested;
        // A generic definition: its listed instances not built yet.
        std::vector<ClassEntry*> instances;
    };
    std::unique_ptr<Lists> lists;

    Lists& MadeLists()
    {
        if (lists == nullptr)
            lists = std::make_unique<Lists>();
        return *lists;
    }
    size_t NestedCount() const { return lists != nullptr ? lists->nested.size() : 0; }
};
} // namespace detail

// Named (not anonymous) because the image holds them.
namespace image_detail
{
using detail::ClassEntry;

// A top-level class of an image by name (null marks a free table slot).
struct NamedClass
{
    uint64_t hash;
    const char* namespaze; // interned
    const char* name;      // interned
    ClassEntry* entry;
};

struct ClassKey
{
    std::string_view namespaze;
    std::string_view name;
};

struct NamedClassTraits : LinearProbing
{
    using Key = ClassKey;
    using Storage = std::unique_ptr<NamedClass[]>;
    static uint64_t Hash(const ClassKey& key)
    {
        const std::hash<std::string_view> hash;
        return hash(key.namespaze) * 0x9E3779B97F4A7C15ull ^ hash(key.name);
    }
    static Storage Make(size_t capacity, const Storage&) { return Storage(new NamedClass[capacity]()); }
    static uint64_t StoredHash(const Storage& slots, size_t at) { return slots[at].hash; }
    static bool IsEmpty(const Storage& slots, size_t at) { return slots[at].name == nullptr; }
    static bool IsDeleted(const Storage&, size_t) { return false; }
    static bool Matches(const Storage& slots, size_t at, const ClassKey& key, uint64_t hash)
    {
        const NamedClass& entry = slots[at];
        return entry.hash == hash && key.name == entry.name && key.namespaze == entry.namespaze;
    }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into) { to[into] = from[at]; }
    // At most seven tenths full; 64 slots at first.
    static bool NeedsRoom(size_t live, size_t, size_t capacity) { return live * 10 > capacity * 7; }
    static size_t CapacityFor(size_t, size_t capacity) { return capacity == 0 ? 64 : capacity * 2; }
};
typedef OpenHashTable<NamedClassTraits> NamedClassTable;

void ListUsedClass(const ClassUse& use);

// A reading of a registration that keeps only where the class is found: its
// name, nesting, generic arity and flags. Listing, it lists the classes
// whose records the building builds first (parent, interfaces, outer class,
// generic arguments, a value type's field types), so that their names are
// found as soon as it is listed; visiting statics, it tells of each static
// field with storage. Nothing is allocated and no class is built.
struct ClassProbe final : ClassDescriptionReader
{
    const char* imageName = nullptr;
    const char* namespaze = nullptr;
    const char* name = nullptr;
    const ClassUse* outer = nullptr;
    int genericCount = -1;
    uint32_t flags = 0;
    bool listUsed = false;
    StaticFieldVisitor staticField = nullptr;
    void* context = nullptr;

    void Name(const char* image, const char* ns, const char* className) override
    {
        imageName = image;
        namespaze = ns;
        name = className;
    }
    void NestedIn(const ClassUse& outerClass, const char* nestedName) override
    {
        Uses(outerClass);
        outer = &outerClass;
        name = nestedName;
    }
    void Parent(const ClassUse& parent) override { Uses(parent); }
    void Interface(const ClassUse& itf) override { Uses(itf); }
    void UsedClass(const ClassUse& used) override { Uses(used); }
    void Flags(uint32_t added) override { flags |= added; }
    void GenericArguments(const ClassUse* const* arguments, int count) override
    {
        for (int i = 0; i < count; ++i)
            Uses(*arguments[i]);
        genericCount = count;
    }
    void Field(const char*, ClassGetter type, int32_t, uint16_t attributes, void* staticAddress, uint32_t size,
               bool) override
    {
        if ((attributes & kFieldStatic) != 0 && staticAddress != nullptr && staticField != nullptr)
            staticField(context, type, staticAddress, size);
    }

private:
    void Uses(const ClassUse& used)
    {
        if (listUsed)
            ListUsedClass(used);
    }
};
} // namespace image_detail
using namespace image_detail;

struct Image
{
    const char* name;         // file name, "DazazEngine.dll"
    const char* assemblyName; // "DazazEngine"
    std::vector<void (*)()> defineFunctions;
    bool opened = false;
    // Top-level classes by namespace and name, built or only listed.
    NamedClassTable classes;
    // The records built, in building order.
    std::vector<RuntimeClass*> all;
    // The classes listed for it and not built when listed, in listing order
    // (some may be built since).
    std::vector<ClassEntry*> listed;
};

namespace
{
std::vector<Image*>& Images()
{
    static std::vector<Image*>* images = new std::vector<Image*>();
    return *images;
}

std::vector<Image*>& OpenedImages()
{
    static std::vector<Image*>* images = new std::vector<Image*>();
    return *images;
}

// The entries, never freed: each class type holds its own beside its slot,
// and the images the generic definitions'. They are made in runs of one
// block each, which spares the thousands of them a C-library block apiece.
class EntryBlocks
{
public:
    ClassEntry* Make()
    {
        if (m_Used == kRun)
        {
            m_Blocks.push_back(std::make_unique<ClassEntry[]>(kRun));
            m_Used = 0;
        }
        return &m_Blocks.back()[m_Used++];
    }

private:
    static constexpr size_t kRun = 128;
    std::vector<std::unique_ptr<ClassEntry[]>> m_Blocks;
    size_t m_Used = kRun;
};

// Made under the definition lock, as every entry.
ClassEntry* NewEntry()
{
    static auto* blocks = new EntryBlocks();
    return blocks->Make();
}

ClassEntry& EntryOf(const ClassUse& use)
{
    ClassEntry*& entry = *use.entry;
    if (entry == nullptr)
    {
        entry = NewEntry();
        entry->use = &use;
    }
    return *entry;
}

// The entry of that name, or null.
NamedClass* FindNamed(const Image* image, std::string_view namespaze, std::string_view name)
{
    const NamedClassTable& table = image->classes;
    const size_t at = table.Find(ClassKey{namespaze, name});
    return at == table.Capacity() ? nullptr : const_cast<NamedClass*>(&table.Slots()[at]);
}

// Enters a new name (known to be absent).
void AddNamed(Image* image, const char* namespaze, const char* name, ClassEntry* entry)
{
    NamedClassTable& table = image->classes;
    if (table.Capacity() == 0)
        table.Rebuild(NamedClassTraits::CapacityFor(1, 0));
    const ClassKey key{namespaze, name};
    const uint64_t hash = NamedClassTraits::Hash(key);
    table.InsertAbsent(hash,
                       [&](NamedClassTraits::Storage& slots, size_t at) {
                           slots[at] = NamedClass{hash, namespaze, name, entry};
                       });
    table.GrowAfterInsert();
}

// The record of a named class, built now when it was only listed.
RuntimeClass* RecordOf(const ClassEntry& entry)
{
    if (entry.record != nullptr)
        return entry.record;
    return entry.use != nullptr ? entry.use->get() : nullptr;
}

// A plain walk back: the set search looks the set through for every
// character, and each class declaration names its image file.
std::string_view FileName(std::string_view path)
{
    for (size_t at = path.size(); at > 0; --at)
    {
        if (path[at - 1] == '/' || path[at - 1] == '\\')
            return path.substr(at);
    }
    return path;
}

std::string_view WithoutExtension(std::string_view name)
{
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && (name.substr(dot) == ".dll" || name.substr(dot) == ".exe"))
        return name.substr(0, dot);
    return name;
}

Image* FindImageLocked(std::string_view requested)
{
    std::string_view file = FileName(requested);
    std::string_view bare = WithoutExtension(file);
    for (Image* image : Images())
    {
        if (file == image->name || bare == image->assemblyName)
            return image;
    }
    return nullptr;
}

RuntimeClass* ClassFromNameLocked(const Image* image, std::string_view namespaze, std::string_view name)
{
    if (image == nullptr)
        return nullptr;
    size_t slash = name.find('/');
    const NamedClass* found = FindNamed(image, namespaze, name.substr(0, slash));
    if (found == nullptr)
        return nullptr;
    RuntimeClass* klass = RecordOf(*found->entry);
    while (slash != std::string_view::npos && klass != nullptr)
    {
        name = name.substr(slash + 1);
        slash = name.find('/');
        std::string segment(name.substr(0, slash));
        klass = GetNestedClass(klass, segment.c_str());
    }
    return klass;
}

RuntimeClass* FindInOpenedLocked(std::string_view namespaze, std::string_view name)
{
    if (RuntimeClass* klass = ClassFromNameLocked(FindImageLocked("mscorlib.dll"), namespaze, name))
        return klass;
    for (Image* image : OpenedImages())
    {
        if (RuntimeClass* klass = ClassFromNameLocked(image, namespaze, name))
            return klass;
    }
    return nullptr;
}

// Reflection type names: Ns.Outer+Inner, generic arguments in brackets
// (plain or [[assembly qualified]]), array suffixes, ", Assembly" last.
class TypeNameParser
{
public:
    explicit TypeNameParser(std::string_view text) : m_Text(text) {}

    RuntimeClass* ParseTop()
    {
        RuntimeClass* klass = ParseType(true);
        SkipSpaces();
        return m_Failed || m_Pos != m_Text.size() ? nullptr : klass;
    }

private:
    void SkipSpaces()
    {
        while (m_Pos < m_Text.size() && m_Text[m_Pos] == ' ')
            ++m_Pos;
    }
    bool Peek(char c) const { return m_Pos < m_Text.size() && m_Text[m_Pos] == c; }

    // Generic arguments nest no deeper than this: a name from a file or a
    // script that nests further is refused rather than parsed recursively
    // to the end of the stack.
    static constexpr int kMaxNesting = 64;

    RuntimeClass* ParseType(bool allowAssembly)
    {
        if (m_Depth >= kMaxNesting)
        {
            m_Failed = true;
            return nullptr;
        }
        ++m_Depth;
        RuntimeClass* klass = ParseNestedType(allowAssembly);
        --m_Depth;
        return klass;
    }

    RuntimeClass* ParseNestedType(bool allowAssembly)
    {
        SkipSpaces();
        size_t start = m_Pos;
        while (m_Pos < m_Text.size() && strchr("[],", m_Text[m_Pos]) == nullptr)
            ++m_Pos;
        std::string_view name = m_Text.substr(start, m_Pos - start);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name.empty())
        {
            m_Failed = true;
            return nullptr;
        }
        std::vector<RuntimeClass*> arguments;
        bool generic = false;
        if (Peek('[') && m_Pos + 1 < m_Text.size() && m_Text[m_Pos + 1] != ']' && m_Text[m_Pos + 1] != ',')
        {
            generic = true;
            ++m_Pos;
            for (;;)
            {
                SkipSpaces();
                if (Peek('['))
                {
                    ++m_Pos;
                    arguments.push_back(ParseType(true));
                    if (!Peek(']'))
                        m_Failed = true;
                    ++m_Pos;
                }
                else
                    arguments.push_back(ParseType(false));
                SkipSpaces();
                if (Peek(','))
                {
                    ++m_Pos;
                    continue;
                }
                if (Peek(']'))
                {
                    ++m_Pos;
                    break;
                }
                m_Failed = true;
                return nullptr;
            }
        }
        std::vector<int> ranks;
        while (Peek('['))
        {
            size_t close = m_Text.find(']', m_Pos);
            if (close == std::string_view::npos)
            {
                m_Failed = true;
                return nullptr;
            }
            std::string_view inside = m_Text.substr(m_Pos + 1, close - m_Pos - 1);
            if (inside.empty())
                ranks.push_back(1);
            else if (inside == ",")
                ranks.push_back(2);
            else
            {
                m_Failed = true;
                return nullptr;
            }
            m_Pos = close + 1;
        }
        const Image* assembly = nullptr;
        SkipSpaces();
        if (allowAssembly && Peek(','))
        {
            ++m_Pos;
            SkipSpaces();
            size_t assemblyStart = m_Pos;
            while (m_Pos < m_Text.size() && strchr(",]", m_Text[m_Pos]) == nullptr)
                ++m_Pos;
            std::string_view assemblyName = m_Text.substr(assemblyStart, m_Pos - assemblyStart);
            while (!assemblyName.empty() && assemblyName.back() == ' ')
                assemblyName.remove_suffix(1);
            assembly = FindImageLocked(assemblyName);
            if (assembly == nullptr)
                m_Failed = true;
            // Version, culture and key parts are accepted and ignored.
            while (Peek(','))
            {
                ++m_Pos;
                while (m_Pos < m_Text.size() && strchr(",]", m_Text[m_Pos]) == nullptr)
                    ++m_Pos;
            }
        }
        if (m_Failed)
            return nullptr;

        RuntimeClass* klass = Resolve(name, assembly);
        if (klass != nullptr && generic)
        {
            for (RuntimeClass* argument : arguments)
            {
                if (argument == nullptr)
                    return nullptr;
            }
            klass = MakeGenericClass(klass, arguments.data(), static_cast<int>(arguments.size()));
        }
        for (int rank : ranks)
        {
            if (klass != nullptr)
                klass = GetArrayClass(klass, rank);
        }
        return klass;
    }

    static RuntimeClass* Resolve(std::string_view name, const Image* assembly)
    {
        size_t plus = name.find('+');
        std::string_view outer = name.substr(0, plus);
        size_t dot = outer.rfind('.');
        std::string_view namespaze = dot == std::string_view::npos ? std::string_view() : outer.substr(0, dot);
        std::string_view className = dot == std::string_view::npos ? outer : outer.substr(dot + 1);
        RuntimeClass* klass = assembly != nullptr ? ClassFromNameLocked(assembly, namespaze, className)
                                                  : FindInOpenedLocked(namespaze, className);
        while (plus != std::string_view::npos && klass != nullptr)
        {
            name = name.substr(plus + 1);
            plus = name.find('+');
            std::string nested(name.substr(0, plus));
            klass = GetNestedClass(klass, nested.c_str());
        }
        return klass;
    }

    std::string_view m_Text;
    size_t m_Pos = 0;
    int m_Depth = 0;
    bool m_Failed = false;
};
} // namespace

Image* GetOrCreateImage(const char* imageName)
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    std::string_view file = FileName(imageName != nullptr ? imageName : "");
    for (Image* image : Images())
    {
        if (file == image->name)
            return image;
    }
    Image* image = new Image();
    std::string name(file);
    if (WithoutExtension(name) == name)
        name += ".dll";
    image->name = InternName(name.c_str());
    image->assemblyName = InternName(std::string(WithoutExtension(name)).c_str());
    Images().push_back(image);
    return image;
}

Image* FindImage(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return FindImageLocked(name);
}

Image* GetCorlib()
{
    return GetOrCreateImage("mscorlib.dll");
}

const char* GetImageName(const Image* image)
{
    return image != nullptr ? image->name : "";
}

const char* GetImageAssemblyName(const Image* image)
{
    return image != nullptr ? image->assemblyName : "";
}

std::vector<RuntimeClass*> GetImageClasses(const Image* image)
{
    if (image == nullptr)
        return std::vector<RuntimeClass*>();
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    Image* listing = const_cast<Image*>(image);
    while (!listing->listed.empty())
    {
        std::vector<ClassEntry*> listed;
        listed.swap(listing->listed);
        for (const ClassEntry* entry : listed)
            entry->use->get();
    }
    return image->all;
}

void ForEachStaticField(const Image* image, StaticFieldVisitor visit, void* context)
{
    if (image == nullptr || visit == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    // Visiting may build classes (a static's type) and so add to both lists.
    for (size_t i = 0; i < image->listed.size(); ++i)
    {
        const ClassEntry* entry = image->listed[i];
        if (entry->stage == ClassEntry::Stage::Built)
            continue;
        ClassProbe probe;
        probe.staticField = visit;
        probe.context = context;
        entry->use->describe(probe);
    }
    for (size_t i = 0; i < image->all.size(); ++i)
    {
        const RuntimeClass* klass = image->all[i];
        if (klass->IsGenericDefinition())
            continue;
        for (size_t f = 0; f < klass->fields.size(); ++f)
        {
            const FieldInfo* field = klass->fields[f];
            if ((field->attributes & kFieldStatic) == 0 || (field->attributes & kFieldLiteral) != 0 ||
                field->staticAddress == nullptr)
                continue;
            visit(context, field->type, field->staticAddress, 0);
        }
    }
}

size_t GetDefinedClassCount()
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    size_t count = 0;
    for (const Image* image : Images())
        count += image->all.size();
    return count;
}

namespace
{
// Enters a built record into its image, its outer class or its generic
// definition, and its name into the image.
void RegisterDefinedClass(ClassEntry& entry, RuntimeClass* klass)
{
    if (klass->name == nullptr || klass->image == nullptr)
    {
        ErrorString("RO2DED: a class was defined without a name");
        klass->name = "<unnamed>";
        klass->namespaze = "";
        klass->image = GetCorlib();
    }
    Image* image = klass->image;
    image->all.push_back(klass);
    if (klass->IsGenericInstance())
    {
        if (klass->genericDefinition != nullptr)
            klass->genericDefinition->genericInstances.push_back(klass);
        return;
    }
    if (klass->declaringClass != nullptr)
    {
        klass->declaringClass->nestedClasses.push_back(klass);
        return;
    }
    if ((klass->flags & kClassAnonymous) != 0)
        return;
    if (const NamedClass* named = FindNamed(image, klass->namespaze, klass->name))
    {
        // The listed class of that name, now built, or another one.
        if (named->entry != &entry)
        {
            std::string text = std::string("RO2DED: two classes are named ") + klass->fullName + " in " + image->name;
            ErrorString(text.c_str());
        }
        return;
    }
    AddNamed(image, klass->namespaze, klass->name, &entry);
}

// The entries the outermost building under way made, in the order their
// buildings began (the outermost first): each is Building or Read, none is
// published. Null when no building is under way; the definition lock is
// held across one.
std::vector<ClassEntry*>*& BuildingUnderWay()
{
    static std::vector<ClassEntry*>* made = nullptr;
    return made;
}

// What each stage holds (platform/ro2ded/README.md's table), checked where
// an entry enters it in debug builds and in the sanitizer tree.
#if !defined(NDEBUG) || defined(DAZAZ_SANITIZE)
void CheckStage(const ClassEntry& entry)
{
    const std::vector<ClassEntry*>* made = BuildingUnderWay();
    const bool inBuilding = made != nullptr && std::find(made->begin(), made->end(), &entry) != made->end();
    const RuntimeClass* published = entry.use != nullptr ? entry.use->slot->load(std::memory_order_relaxed) : nullptr;
    const char* fault = nullptr;
    switch (entry.stage)
    {
    case ClassEntry::Stage::Unbuilt:
        if (entry.record != nullptr || published != nullptr || inBuilding)
            fault = "an unbuilt class keeps a record, a slot or its place in a building";
        break;
    case ClassEntry::Stage::Building:
        if (entry.record == nullptr || published != nullptr || !inBuilding)
            fault = "a class being read is published or outside the building under way";
        break;
    case ClassEntry::Stage::Read:
        if (entry.record == nullptr || entry.record->name == nullptr || published != nullptr || !inBuilding)
            fault = "a read class is unnamed, published or outside the building under way";
        break;
    case ClassEntry::Stage::Built:
        if (entry.record == nullptr || (entry.use != nullptr && published != entry.record) || entry.NestedCount() != 0)
            fault = "a built class is not the one published or has nested classes left to build";
        break;
    }
    if (fault != nullptr)
    {
        ErrorString((std::string("RO2DED: class registry: ") + fault).c_str());
        std::abort();
    }
}
#else
void CheckStage(const ClassEntry&) {}
#endif

// Takes the entries a building made since it began (made[first] on) back
// out as unbuilt, their records out of their images, outer classes and
// generic definitions, so that the next use builds them all. One loop over
// the building's own list: no other entry is looked at.
void RollBack(std::vector<ClassEntry*>& made, size_t first)
{
    auto drop = [](auto& list, const RuntimeClass* record)
    { list.erase(std::remove(list.begin(), list.end(), record), list.end()); };
    while (made.size() > first)
    {
        ClassEntry& entry = *made.back();
        made.pop_back();
        if (RuntimeClass* klass = entry.record; klass != nullptr && klass->image != nullptr)
        {
            drop(klass->image->all, klass);
            if (klass->declaringClass != nullptr)
                drop(klass->declaringClass->nestedClasses, klass);
            if (klass->IsGenericInstance() && klass->genericDefinition != nullptr)
                drop(klass->genericDefinition->genericInstances, klass);
        }
        entry.stage = ClassEntry::Stage::Unbuilt;
        entry.record = nullptr;
        CheckStage(entry);
    }
}

// The one place a class moves from listed (or only named by its C++ type)
// to built, under one rule: a building publishes nothing until every class
// it made is whole. A class asked for again while it is built (by its own
// members) gets the record in the making. A class read inside another's
// building (its parent's outer class, say) stays Read until the outermost
// building ends: its nested classes may derive from the very class still in
// the making, whose members they copy. The outermost building then builds
// the nested classes listed in every class it made (they join its list) and
// publishes them all. A building that fails (out of memory) takes back the
// entries made since it began, and the next use builds them again.
RuntimeClass* BuildEntry(ClassEntry& entry)
{
    if (entry.stage != ClassEntry::Stage::Unbuilt)
        return entry.record;
    std::vector<ClassEntry*>*& underWay = BuildingUnderWay();
    std::vector<ClassEntry*> own;
    const bool outermost = underWay == nullptr;
    if (outermost)
        underWay = &own;
    std::vector<ClassEntry*>& made = *underWay;
    const size_t first = made.size();
    try
    {
        made.push_back(&entry);
        entry.record = NewClassRecord();
        entry.stage = ClassEntry::Stage::Building;
        CheckStage(entry);
        ReadClassRecord(entry.record, entry.use->describe);
        RegisterDefinedClass(entry, entry.record);
        entry.stage = ClassEntry::Stage::Read;
        CheckStage(entry);
        if (!outermost)
            return entry.record;
        // Building one may read more classes (they join the list) or list
        // more nested classes of one already passed: until a pass builds none.
        for (bool builtSome = true; builtSome;)
        {
            builtSome = false;
            for (size_t i = 0; i < made.size(); ++i)
                for (size_t n = 0; n < made[i]->NestedCount(); ++n)
                    if (made[i]->lists->nested[n]->stage == ClassEntry::Stage::Unbuilt)
                    {
                        made[i]->lists->nested[n]->use->get();
                        builtSome = true;
                    }
        }
        for (ClassEntry* whole : made)
        {
            if (whole->lists != nullptr)
                whole->lists->nested.clear();
            whole->stage = ClassEntry::Stage::Built;
            whole->use->slot->store(whole->record, std::memory_order_release);
        }
        for (const ClassEntry* whole : made)
            CheckStage(*whole);
        underWay = nullptr;
    }
    catch (...)
    {
        RollBack(made, first);
        if (outermost)
            underWay = nullptr;
        throw;
    }
    return entry.record;
}
} // namespace

void image_detail::ListUsedClass(const ClassUse& use)
{
    // Array classes are made by the runtime, not registered by name.
    if (use.describe != nullptr && use.slot->load(std::memory_order_acquire) == nullptr)
        detail::ListClass(use);
}

namespace detail
{
RuntimeClass* BuildClass(const ClassUse& use)
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    if (RuntimeClass* klass = use.slot->load(std::memory_order_acquire))
        return klass;
    return BuildEntry(EntryOf(use));
}

void ListClass(const ClassUse& use)
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    if (use.slot->load(std::memory_order_acquire) != nullptr)
        return;
    ClassEntry& entry = EntryOf(use);
    // Listed once: the classes that each listed class uses are listed with
    // it, so most are asked for again. A class that the classes it uses use
    // in turn (Node : Base<Node>) is listed by its outermost listing.
    if (entry.listed)
        return;
    entry.listed = true;
    ClassProbe probe;
    probe.listUsed = true;
    use.describe(probe);
    // A nested class is listed in its outermost class's image.
    ClassProbe outermost = probe;
    while (outermost.outer != nullptr)
    {
        const ClassUse* outer = outermost.outer;
        outermost = ClassProbe();
        outer->describe(outermost);
    }
    if (probe.name == nullptr || outermost.imageName == nullptr)
    {
        // Unnamed: its building reports it.
        use.get();
        return;
    }
    Image* image = GetOrCreateImage(outermost.imageName);
    if (probe.outer != nullptr)
    {
        // The outer class's nested list is complete once it is seen.
        if (probe.outer->slot->load(std::memory_order_acquire) != nullptr)
        {
            use.get();
            return;
        }
        EntryOf(*probe.outer).MadeLists().nested.push_back(&entry);
        image->listed.push_back(&entry);
        return;
    }
    const char* namespaze = probe.namespaze != nullptr ? probe.namespaze : "";
    if (probe.genericCount >= 0)
    {
        RuntimeClass* definition = GetOrCreateGenericDefinition(image, namespaze, probe.name, probe.genericCount);
        if (definition == nullptr)
        {
            use.get();
            return;
        }
        FindNamed(image, definition->namespaze, definition->name)->entry->MadeLists().instances.push_back(&entry);
        image->listed.push_back(&entry);
        return;
    }
    if ((probe.flags & kClassAnonymous) != 0)
    {
        image->listed.push_back(&entry);
        return;
    }
    if (const NamedClass* named = FindNamed(image, namespaze, probe.name))
    {
        // Listed twice, or a second class of that name, which building reports.
        if (named->entry != &entry)
            use.get();
        return;
    }
    AddNamed(image, InternName(namespaze), InternName(probe.name), &entry);
    image->listed.push_back(&entry);
}
} // namespace detail

void RegisterAssembly(const char* imageName, void (*defineClasses)())
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    Image* image = GetOrCreateImage(imageName);
    for (void (*existing)() : image->defineFunctions)
    {
        if (existing == defineClasses)
            return;
    }
    image->defineFunctions.push_back(defineClasses);
    if (image->opened && defineClasses != nullptr)
        defineClasses();
}

Image* OpenAssembly(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    Image* image = FindImageLocked(name);
    if (image == nullptr || image->defineFunctions.empty())
        return nullptr;
    if (!image->opened)
    {
        image->opened = true;
        OpenedImages().push_back(image);
        for (size_t i = 0; i < image->defineFunctions.size(); ++i)
        {
            if (image->defineFunctions[i] != nullptr)
                image->defineFunctions[i]();
        }
    }
    return image;
}

std::vector<Image*> GetOpenedImages()
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return OpenedImages();
}

RuntimeClass* ClassFromName(const Image* image, const char* namespaze, const char* name)
{
    if (image == nullptr || name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return ClassFromNameLocked(image, namespaze != nullptr ? namespaze : "", name);
}

RuntimeClass* FindClassInOpenedImages(const char* namespaze, const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return FindInOpenedLocked(namespaze != nullptr ? namespaze : "", name);
}

RuntimeClass* GetClassByTypeName(const char* typeName)
{
    if (typeName == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    return TypeNameParser(typeName).ParseTop();
}

RuntimeClass* MakeGenericClass(RuntimeClass* definition, RuntimeClass* const* arguments, int count)
{
    if (definition == nullptr || !definition->IsGenericDefinition() || definition->genericArity != count)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    for (int pass = 0; pass < 2; ++pass)
    {
        for (RuntimeClass* instance : definition->genericInstances)
        {
            if (std::equal(instance->genericArguments.begin(), instance->genericArguments.end(), arguments,
                           arguments + count))
                return instance;
        }
        // The listed instances not built yet are built on the first miss.
        const NamedClass* named = FindNamed(definition->image, definition->namespaze, definition->name);
        if (named == nullptr || named->entry->record != definition || named->entry->lists == nullptr ||
            named->entry->lists->instances.empty())
            break;
        std::vector<ClassEntry*> instances = std::move(named->entry->lists->instances);
        named->entry->lists->instances.clear();
        for (const ClassEntry* instance : instances)
            instance->use->get();
    }
    return nullptr;
}

const MethodInfo* MakeGenericMethod(const MethodInfo* definition, RuntimeClass* const* arguments, int count)
{
    if (definition == nullptr || !definition->IsGenericDefinition() || definition->genericArity != count)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    if (definition->generic == nullptr)
        return nullptr;
    for (const MethodInfo* instance : definition->generic->instances)
    {
        bool same = true;
        for (int i = 0; i < count && same; ++i)
            same = instance->generic->arguments[i]() == arguments[i];
        if (same)
            return instance;
    }
    return nullptr;
}

RuntimeClass* GetOrCreateGenericDefinition(Image* image, const char* namespaze, const char* name, int arity)
{
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    if (const NamedClass* found = FindNamed(image, namespaze, name))
    {
        RuntimeClass* klass = found->entry->record;
        return klass != nullptr && klass->IsGenericDefinition() ? klass : nullptr;
    }
    RuntimeClass* definition = NewClassRecord();
    definition->name = InternName(name);
    definition->namespaze = InternName(namespaze);
    definition->image = image;
    definition->flags = kClassGenericDefinition | kClassAbstract;
    definition->genericArity = static_cast<uint8_t>(arity);
    definition->hierarchy.push_back(definition);
    std::string fullName = namespaze[0] != '\0' ? std::string(namespaze) + "." + name : std::string(name);
    definition->fullName = InternName(fullName.c_str());
    ClassEntry* entry = NewEntry();
    entry->stage = ClassEntry::Stage::Built;
    entry->record = definition;
    CheckStage(*entry);
    AddNamed(image, definition->namespaze, definition->name, entry);
    image->all.push_back(definition);
    return definition;
}

const char* GetClassFullName(const RuntimeClass* klass)
{
    if (klass == nullptr)
        return "";
    return klass->fullName != nullptr ? klass->fullName : klass->name;
}

std::string GetClassAssemblyQualifiedName(const RuntimeClass* klass)
{
    if (klass == nullptr)
        return std::string();
    return std::string(GetClassFullName(klass)) + ", " + GetImageAssemblyName(klass->image);
}
} // namespace ro2ded
