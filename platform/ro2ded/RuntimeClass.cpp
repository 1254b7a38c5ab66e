/*
 * Answers questions about class records: subclass and interface tests, virtual dispatch, lookup of
 * members by name, array classes and custom attributes. It also allocates the records and interns
 * their names. A type has one record, so classes are compared by pointer, and GetArrayClass takes
 * care to make a single record per element class and rank. Inheritance tests read the depth and
 * hierarchy of a record, while interface calls add an offset from interfaceOffsets to a method's
 * slot. Array classes, nested class lists and attribute instances are handled under the recursive
 * DefinitionLock.
 */
#include "platform/ro2ded/RuntimeClass.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/core/containers/OpenHashTable.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/System/Array.h"

namespace ro2ded
{
RuntimeClass* NewClassRecord()
{
    RuntimeClass* klass = GcNewUncollectable<RuntimeClass>();
    // Relaxed stores are enough because no other thread can see the record yet. Whoever publishes
    // it must supply the ordering, as GetArrayClass does with its release store.
    klass->typeObject.store(nullptr, std::memory_order_relaxed);
    klass->arrayClasses[0].store(nullptr, std::memory_order_relaxed);
    klass->arrayClasses[1].store(nullptr, std::memory_order_relaxed);
    return klass;
}

MethodInfo* NewMethodRecord()
{
    return GcNewUncollectable<MethodInfo>();
}

FieldInfo* NewFieldRecord()
{
    return GcNewUncollectable<FieldInfo>();
}

namespace
{
// Interned names live for the whole run: their characters are packed into
// blocks that are never freed, and an open-addressing table keeps a pointer
// to each. Class records intern tens of thousands of names at start-up, most
// of them already known, so a lookup is one hash and, on a hit, one
// comparison, with no node to allocate or chase. The table keeps no hashes
// (8 bytes a slot, 128 kB of the 16,384 slots the game's names fill): a
// rebuild, twice in a run, hashes the texts again, and a probe past another
// name stops at its first differing character.
class NamePool
{
public:
    // With 4,096 slots and a limit of seven tenths, the 2,868th name triggers the first rebuild,
    // to 8,192 slots, and the 5,735th the second, to 16,384.
    NamePool() : m_Table(Traits::Make(kFirstSlots, {}), kFirstSlots) {}

    // Equal texts give the same pointer for the rest of the run. The name is copied into the pool
    // only when it is new, so the caller's buffer may go away afterwards.
    const char* Intern(std::string_view name)
    {
        const uint64_t hash = Traits::Hash(name);
        const auto place =
            m_Table.Insert(name, hash, [&](Traits::Storage& slots, size_t at) { slots[at] = Store(name); });
        // Read before the table can grow, since a rebuild moves the slots and makes place.index
        // stale. The characters themselves do not move, so text stays good.
        const char* text = m_Table.Slots()[place.index];
        if (!place.found)
            m_Table.GrowAfterInsert();
        return text;
    }

private:
    static constexpr size_t kBlockBytes = 64u << 10;
    static constexpr size_t kFirstSlots = 1u << 12;

    // Insert-only: a slot is empty while its text is null.
    struct Traits : LinearProbing
    {
        using Key = std::string_view;
        using Storage = std::unique_ptr<const char*[]>;
        static uint64_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }
        // The trailing parentheses zero the array, and IsEmpty depends on that: a slot with a
        // leftover value would be taken for a name.
        static Storage Make(size_t capacity, const Storage&) { return Storage(new const char*[capacity]()); }
        static uint64_t StoredHash(const Storage& slots, size_t at) { return Hash(std::string_view(slots[at])); }
        static bool IsEmpty(const Storage& slots, size_t at) { return slots[at] == nullptr; }
        static bool IsDeleted(const Storage&, size_t) { return false; }
        // The stored text ends at its terminator and the name has no
        // terminator inside it, so a bounded compare plus the terminator test
        // is an exact match.
        static bool Matches(const Storage& slots, size_t at, std::string_view name, uint64_t)
        {
            const char* text = slots[at];
            // The terminator test is reached only when all of the name's characters matched, so it
            // stays inside the stored text. Looking up "Int" against a stored "Int32" matches
            // three characters, then finds '3' instead of the end and fails.
            return strncmp(text, name.data(), name.size()) == 0 && text[name.size()] == '\0';
        }
        static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into) { to[into] = from[at]; }
        // At most seven tenths full.
        static bool NeedsRoom(size_t live, size_t, size_t capacity) { return live * 10 > capacity * 7; }
        static size_t CapacityFor(size_t, size_t capacity) { return capacity * 2; }
    };

    // Adds a terminator, because the rest of the code treats interned names as C strings.
    const char* Store(std::string_view name)
    {
        const size_t bytes = name.size() + 1;
        char* at;
        // A name of more than 16,384 bytes, terminator included, gets an allocation of its own.
        // What is left of a block when the next one starts is therefore always less than 16 KiB.
        if (bytes > kBlockBytes / 4)
            at = new char[bytes];
        else
        {
            if (bytes > m_Left)
            {
                m_Next = new char[kBlockBytes];
                m_Left = kBlockBytes;
            }
            at = m_Next;
            m_Next += bytes;
            m_Left -= bytes;
        }
        memcpy(at, name.data(), name.size());
        at[name.size()] = '\0';
        return at;
    }

    OpenHashTable<Traits> m_Table;
    char* m_Next = nullptr;
    size_t m_Left = 0;
};
} // namespace

// Null gives a literal outside the pool, so its address differs from that of an interned empty
// text. For other texts, equal content means an equal pointer.
const char* InternName(const char* text)
{
    if (text == nullptr)
        return "";
    static std::mutex mutex;
    static NamePool* names = new NamePool();
    // Lookups need the lock too, because an insertion on another thread may be replacing the
    // slots.
    std::lock_guard<std::mutex> lock(mutex);
    return names->Intern(std::string_view(text));
}

// A class counts as a subclass of itself, and null on either side gives false. For an interface as
// parent it tells whether klass implements or extends it.
bool IsSubclassOf(const RuntimeClass* klass, const RuntimeClass* parent)
{
    if (klass == nullptr || parent == nullptr)
        return false;
    if (klass == parent)
        return true;
    if (parent->IsInterface())
    {
        for (const InterfaceOffset& entry : klass->interfaceOffsets)
        {
            if (entry.itf == parent)
                return true;
        }
        // An interface "derives" from the interfaces it extends.
        if (klass->IsInterface())
        {
            for (RuntimeClass* itf : klass->interfaces)
            {
                if (IsSubclassOf(itf, parent))
                    return true;
            }
        }
        return false;
    }
    // hierarchy[d] holds the ancestor at depth d, with the class itself last, so one comparison
    // replaces a walk up the parents. For a class at depth 4 and a parent at depth 1, hierarchy[1]
    // must be that parent. The depth test comes first and keeps the index in range.
    return klass->depth > parent->depth && klass->hierarchy[parent->depth] == parent;
}

// The target comes first here, the reverse of IsSubclassOf, and neither class may be null.
bool IsAssignableFrom(const RuntimeClass* target, const RuntimeClass* source)
{
    if (IsSubclassOf(source, target))
        return true;
    // Arrays of references are covariant.
    if (target->IsArray() && source->IsArray() && target->rank == source->rank)
    {
        const RuntimeClass* targetElement = target->elementClass;
        const RuntimeClass* sourceElement = source->elementClass;
        // A string array passes as an object array, because both hold pointers. An int array does
        // not, since its elements are raw values. The recursion also covers arrays of arrays.
        return !targetElement->IsValueType() && !sourceElement->IsValueType() &&
               IsAssignableFrom(targetElement, sourceElement);
    }
    return false;
}

// Matches the exact interface only. The result is -1 when it is absent, because 0 is a valid
// offset.
int32_t FindInterfaceOffset(const RuntimeClass* klass, const RuntimeClass* itf)
{
    for (const InterfaceOffset& entry : klass->interfaceOffsets)
    {
        if (entry.itf == itf)
            return entry.offset;
    }
    return -1;
}

// Finds the implementation that a call of method reaches on an object of class klass. A method
// that is not virtual, or has no slot, comes back unchanged, as does any method when klass is
// null. A class unrelated to the method's class gives null.
const MethodInfo* GetVirtualMethod(const RuntimeClass* klass, const MethodInfo* method)
{
    if (klass == nullptr || method == nullptr || !method->IsVirtual() || method->slot < 0)
        return method;
    int32_t index = method->slot;
    if (method->klass->IsInterface())
    {
        int32_t offset = FindInterfaceOffset(klass, method->klass);
        if (offset < 0)
            return nullptr;
        // An interface method's slot counts from the start of its interface's block in the vtable.
        // Slot 2 of an interface at offset 7 is vtable entry 9.
        index += offset;
    }
    else if (!IsSubclassOf(klass, method->klass))
        return nullptr;
    if (index >= static_cast<int32_t>(klass->vtable.size()))
        return nullptr;
    return klass->vtable[index].method;
}

// Looks at the class's own methods only. A negative parameterCount accepts any count, and among
// overloads with the same count the first one in the list wins.
const MethodInfo* GetClassMethod(const RuntimeClass* klass, const char* name, int parameterCount)
{
    if (klass == nullptr)
        return nullptr;
    for (const MethodInfo* method : klass->methods)
    {
        if (strcmp(method->name, name) == 0 && (parameterCount < 0 || method->parameterCount == parameterCount) &&
            !method->IsGenericDefinition())
            return method;
    }
    return nullptr;
}

// The search starts at the most derived class, so a redeclared method hides the one it inherits.
// It follows parents only and does not look into interfaces.
const MethodInfo* FindMethod(const RuntimeClass* klass, const char* name, int parameterCount)
{
    for (; klass != nullptr; klass = klass->parent)
    {
        if (const MethodInfo* method = GetClassMethod(klass, name, parameterCount))
            return method;
    }
    return nullptr;
}

// As in FindMethod, a field of a derived class hides a field of the same name further up.
FieldInfo* FindField(const RuntimeClass* klass, const char* name)
{
    for (; klass != nullptr; klass = klass->parent)
    {
        for (FieldInfo* field : klass->fields)
        {
            if (strcmp(field->name, name) == 0)
                return field;
        }
    }
    return nullptr;
}

RuntimeClass* GetNestedClass(const RuntimeClass* klass, const char* name)
{
    if (klass == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    for (RuntimeClass* nested : klass->nestedClasses)
    {
        if (strcmp(nested->name, name) == 0)
            return nested;
    }
    return nullptr;
}

std::vector<RuntimeClass*> GetNestedClasses(const RuntimeClass* klass)
{
    if (klass == nullptr)
        return std::vector<RuntimeClass*>();
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    // Returns a copy, so the caller can go through it after the lock is released.
    return std::vector<RuntimeClass*>(klass->nestedClasses.begin(), klass->nestedClasses.end());
}

// Values are stored inline in an array and take their full size, while references take one
// pointer.
uint32_t GetElementSize(const RuntimeClass* klass)
{
    return klass->IsValueType() ? klass->valueSize : static_cast<uint32_t>(sizeof(void*));
}

// Gives the array class for an element class, making it on first request. Only ranks 1 and 2
// exist; any other rank, or a null element class, gives null.
RuntimeClass* GetArrayClass(RuntimeClass* elementClass, int rank)
{
    if (elementClass == nullptr || rank < 1 || rank > 2)
        return nullptr;
    std::atomic<RuntimeClass*>& cached = elementClass->arrayClasses[rank - 1];
    // The usual case takes no lock. The acquire pairs with the release store at the end, so a
    // non-null pointer comes with all its fields filled in.
    if (RuntimeClass* klass = cached.load(std::memory_order_acquire))
        return klass;
    RuntimeClass* arrayBase = ClassOf<System::Array>();
    std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
    // Another thread may have made the class while this one waited for the lock. A second record
    // for the same array type would break every comparison by pointer.
    if (RuntimeClass* klass = cached.load(std::memory_order_acquire))
        return klass;
    RuntimeClass* klass = NewClassRecord();
    std::string name = std::string(elementClass->name) + (rank == 1 ? "[]" : "[,]");
    klass->name = InternName(name.c_str());
    klass->namespaze = elementClass->namespaze;
    klass->image = elementClass->image;
    klass->parent = arrayBase;
    klass->declaringClass = elementClass->declaringClass;
    klass->elementClass = elementClass;
    klass->rank = static_cast<uint8_t>(rank);
    klass->flags = kClassArray | kClassSealed;
    // A value type that holds references counts as well, as its inline elements then contain
    // managed pointers.
    bool elementHasReferences = !elementClass->IsValueType() || elementClass->HasReferences();
    if (elementHasReferences)
        klass->flags |= kClassHasReferences;
    // Covers only the part before the elements. CloneObject adds the length times elementSize to
    // the same offset.
    klass->instanceSize = kArrayElementsOffset;
    klass->valueSize = sizeof(void*);
    klass->elementSize = GetElementSize(elementClass);
    klass->depth = static_cast<uint16_t>(arrayBase->depth + 1);
    klass->hierarchy = arrayBase->hierarchy;
    // Together with depth this keeps the rule IsSubclassOf relies on: the class's own entry sits
    // at index depth.
    klass->hierarchy.push_back(klass);
    klass->vtable = arrayBase->vtable;
    klass->interfaceOffsets = arrayBase->interfaceOffsets;
    std::string fullName = std::string(GetClassFullName(elementClass)) + (rank == 1 ? "[]" : "[,]");
    klass->fullName = InternName(fullName.c_str());
    // Must stay the last write, because lock-free readers may use the record as soon as it is
    // stored here.
    cached.store(klass, std::memory_order_release);
    return klass;
}

bool HasCustomAttribute(const CustomAttributeList& list, const RuntimeClass* attributeClass)
{
    for (const CustomAttribute& attribute : list)
    {
        // An attribute of a derived class matches too, so asking for a base attribute class finds
        // all its subclasses.
        if (IsSubclassOf(attribute.klass(), attributeClass))
            return true;
    }
    return false;
}

// Returns the first matching attribute and creates its object on first request, so later calls get
// the same instance. Null means that nothing matched or that the match has no create function.
Ro2DedObject* GetCustomAttribute(CustomAttributeList& list, const RuntimeClass* attributeClass)
{
    for (CustomAttribute& attribute : list)
    {
        if (!IsSubclassOf(attribute.klass(), attributeClass))
            continue;
        std::lock_guard<std::recursive_mutex> lock(DefinitionLock());
        // Tested under the lock so that two threads cannot both create the object. The lock is
        // recursive, so create may take it again on this thread. If create throws, instance stays
        // null and the next call tries again.
        if (attribute.instance == nullptr && attribute.create != nullptr)
            attribute.instance = attribute.create();
        return attribute.instance;
    }
    return nullptr;
}
} // namespace ro2ded
