#pragma once

#include <new>
#include <string_view>
#include <type_traits>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/TypeRecord.h"

// Declaring an engine class takes two lines:
//
//   // Texture.h
//   class Texture : public NamedObject
//   {
//       REGISTER_CLASS(Texture, NamedObject);
//   public:
//       Texture(MemoryLabel label, ObjectCreationMode mode);
//       static void InitializeClass();   // optional hooks, found by name:
//       static void CleanupClass();      // InitializeClass, PostInitializeClass, CleanupClass
//       ...
//   };
//
//   // Texture.cpp
//   IMPLEMENT_REGISTER_CLASS(Texture, 27, kClassAbstract);
//
// REGISTER_CLASS gives the class its static TypeRecord (the engine class
// table's record for listed classes) and overrides Object::GetTypeRecord.
// IMPLEMENT_REGISTER_CLASS checks the id, flags and base against the table and
// hands the class's factory, size and hooks to RegisterAllClasses. Factories
// construct with (MemoryLabel, ObjectCreationMode).

// Where a class's static TypeRecord lives: in the engine class table, or (for
// classes outside it) in a static of the class's own.
template <typename T, int EngineIndex> struct ClassTypeRecordStorage
{
    static TypeRecord* Get() { return &gEngineClassRecords[EngineIndex]; }
};
template <typename T> struct ClassTypeRecordStorage<T, -1>
{
    static inline TypeRecord record{};
    static TypeRecord* Get() { return &record; }
};

#define REGISTER_CLASS(TYPE_NAME, BASE_NAME)                                                                           \
public:                                                                                                                \
    typedef BASE_NAME Super;                                                                                           \
    static constexpr const char* kTypeName = #TYPE_NAME;                                                               \
    static constexpr int kEngineClassIndex = FindEngineClassIndex(#TYPE_NAME);                                         \
    static TypeRecord* GetClassTypeRecordMutable()                                                                     \
    {                                                                                                                  \
        return ClassTypeRecordStorage<TYPE_NAME, kEngineClassIndex>::Get();                                            \
    }                                                                                                                  \
    static const TypeRecord* GetClassTypeRecord()                                                                      \
    {                                                                                                                  \
        return GetClassTypeRecordMutable();                                                                            \
    }                                                                                                                  \
    const TypeRecord* GetTypeRecord() const override                                                                   \
    {                                                                                                                  \
        return GetClassTypeRecord();                                                                                   \
    }                                                                                                                  \
                                                                                                                       \
private:

// Allocates and constructs a T under the label (alignment at least 16).
template <typename T> Object* ProduceObject(MemoryLabel label, ObjectCreationMode mode)
{
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
    {
        constexpr size_t alignment = alignof(T) > 16 ? alignof(T) : 16;
        void* memory = AllocateWithLabel(sizeof(T), alignment, label);
        if (memory == nullptr)
            return nullptr;
        return new (memory) T(label, mode);
    }
}

// The factory of abstract classes.
Object* ProduceNothing(MemoryLabel label, ObjectCreationMode mode);

namespace ClassRegistrationDetail
{
// A class's own hook, or null when it has none or only inherits its base's.
#define DAZAZ_DEFINE_OWN_HOOK(HOOK)                                                                                    \
    template <typename T> ClassHook Own##HOOK()                                                                        \
    {                                                                                                                  \
        if constexpr (requires { &T::HOOK; })                                                                          \
        {                                                                                                              \
            ClassHook own = &T::HOOK;                                                                                  \
            if constexpr (requires { &T::Super::HOOK; })                                                               \
            {                                                                                                          \
                if (own == static_cast<ClassHook>(&T::Super::HOOK))                                                    \
                    return nullptr;                                                                                    \
            }                                                                                                          \
            return own;                                                                                                \
        }                                                                                                              \
        else                                                                                                           \
            return nullptr;                                                                                            \
    }
DAZAZ_DEFINE_OWN_HOOK(InitializeClass)
DAZAZ_DEFINE_OWN_HOOK(PostInitializeClass)
DAZAZ_DEFINE_OWN_HOOK(CleanupClass)
#undef DAZAZ_DEFINE_OWN_HOOK

// Compile-time check of a listed class against the engine class table.
constexpr bool MatchesEngineTable(int index, SInt32 persistentTypeID, UInt8 flags, std::string_view baseName)
{
    if (index < 0)
        return true;
    const EngineClassEntry& entry = EngineClassTableDetail::kEntries[index];
    return entry.persistentTypeID == persistentTypeID && entry.flags == flags && baseName == entry.baseName;
}
} // namespace ClassRegistrationDetail

// The descriptor of class T: its static record, base, factory, size, hooks.
// Listed classes take their name and namespace from the engine class table.
template <typename T> TypeRegistrationDescriptor MakeClassDescriptor(SInt32 persistentTypeID, UInt8 flags)
{
    TypeRegistrationDescriptor descriptor;
    TypeRecord& image = descriptor.image;
    image.base = T::Super::GetClassTypeRecord();
    image.factory = (flags & kClassAbstract) != 0 ? &ProduceNothing : &ProduceObject<T>;
    image.className = T::kTypeName;
    if constexpr (T::kEngineClassIndex >= 0)
    {
        image.className = kEngineClassTable[T::kEngineClassIndex].name;
        image.classNamespace = kEngineClassTable[T::kEngineClassIndex].nameSpace;
    }
    image.persistentTypeID = persistentTypeID;
    image.size = static_cast<SInt32>(sizeof(T));
    image.isAbstract = (flags & kClassAbstract) != 0;
    image.isSealed = (flags & kClassSealed) != 0;
    descriptor.record = T::GetClassTypeRecordMutable();
    descriptor.initializeClass = ClassRegistrationDetail::OwnInitializeClass<T>();
    descriptor.postInitializeClass = ClassRegistrationDetail::OwnPostInitializeClass<T>();
    descriptor.cleanupClass = ClassRegistrationDetail::OwnCleanupClass<T>();
    return descriptor;
}

// One class's contribution to RegisterAllClasses, defined at file scope by
// IMPLEMENT_REGISTER_CLASS. Construction links it into a process-wide list
// (no allocation, so it works during static construction).
class ClassRegistration
{
public:
    typedef TypeRegistrationDescriptor (*DescriptorFunction)();

    ClassRegistration(int engineClassIndex, SInt32 persistentTypeID, DescriptorFunction makeDescriptor);

    int GetEngineClassIndex() const { return m_EngineClassIndex; }
    SInt32 GetPersistentTypeID() const { return m_PersistentTypeID; }
    TypeRegistrationDescriptor MakeDescriptor() const { return m_MakeDescriptor(); }
    const ClassRegistration* GetNext() const { return m_Next; }

    // The first registration of the list (the most recently constructed).
    static const ClassRegistration* GetFirst();

private:
    int m_EngineClassIndex;
    SInt32 m_PersistentTypeID;
    DescriptorFunction m_MakeDescriptor;
    const ClassRegistration* m_Next;
};

#define DAZAZ_REGISTRATION_CONCAT_INNER(a, b) a##b
#define DAZAZ_REGISTRATION_CONCAT(a, b) DAZAZ_REGISTRATION_CONCAT_INNER(a, b)

// Defines gClassRegistration_<persistent type id>, which links the class into
// RegisterAllClasses.
#define IMPLEMENT_REGISTER_CLASS(TYPE_NAME, PERSISTENT_ID, FLAGS)                                                      \
    static_assert(ClassRegistrationDetail::MatchesEngineTable(TYPE_NAME::kEngineClassIndex, PERSISTENT_ID, FLAGS,      \
                                                              TYPE_NAME::Super::kTypeName),                            \
                  "persistent type id, flags or base differ from the engine class table");                             \
    extern ClassRegistration DAZAZ_REGISTRATION_CONCAT(gClassRegistration_, PERSISTENT_ID);                            \
    ClassRegistration DAZAZ_REGISTRATION_CONCAT(gClassRegistration_, PERSISTENT_ID)(                                   \
        TYPE_NAME::kEngineClassIndex, PERSISTENT_ID,                                                                   \
        []() { return MakeClassDescriptor<TYPE_NAME>(PERSISTENT_ID, FLAGS); })

// A static library member that nothing references is left out of the link,
// and with it its class's registration. An executable that must register
// every class links the module libraries whole (whole-archive) or names each
// class at file scope:
//   REFERENCE_CLASS_REGISTRATION(18);
#define REFERENCE_CLASS_REGISTRATION(PERSISTENT_ID)                                                                    \
    extern ClassRegistration DAZAZ_REGISTRATION_CONCAT(gClassRegistration_, PERSISTENT_ID);                            \
    [[gnu::used]] static const ClassRegistration* const DAZAZ_REGISTRATION_CONCAT(                                     \
        gClassRegistrationReference_, PERSISTENT_ID) = &DAZAZ_REGISTRATION_CONCAT(gClassRegistration_, PERSISTENT_ID)
