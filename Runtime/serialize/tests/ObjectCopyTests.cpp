#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/object/tests/ObjectTestSupport.h"
#include "Runtime/serialize/CopySerialized.h"
#include "Runtime/serialize/IDCollectorFunctor.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

using namespace serialize_test;

namespace
{
// An engine object with an owner reference (left out when copying), a
// followed reference, a reference that is not followed and a followed list.
class CopyThing : public Object
{
    REGISTER_CLASS(CopyThing, Object);
    DECLARE_OBJECT_SERIALIZE()

public:
    CopyThing(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}

    void CheckConsistency() override { calls.push_back("CheckConsistency"); }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        calls.push_back("AwakeAfterLoad " + std::to_string(static_cast<int>(mode)));
    }

    SInt32 m_Health = 0;
    core::string m_Label;
    PPtr<Object> m_Owner;
    PPtr<Object> m_Next;
    PPtr<Object> m_Other;
    dynamic_array<PPtr<Object>> m_Parts = dynamic_array<PPtr<Object>>(kMemTempAlloc);

    std::vector<std::string> calls;
    int remapVisits = 0;
};

template <class TransferFunction> void CopyThing::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        ++remapVisits;
    if ((transfer.GetFlags() & kIgnoreOwnerReference) == 0)
        TRANSFER_WITH_FLAGS(m_Owner, kHideInEditorMask | kFollowReferenceMetaFlag);
    TRANSFER(m_Health);
    TRANSFER(m_Label);
    TRANSFER_WITH_FLAGS(m_Next, kFollowReferenceMetaFlag);
    TRANSFER(m_Other);
    TRANSFER_WITH_FLAGS(m_Parts, kFollowReferenceMetaFlag);
}
IMPLEMENT_OBJECT_SERIALIZE(CopyThing)

// A class of the same shape that is not CopyThing.
class OtherThing : public Object
{
    REGISTER_CLASS(OtherThing, Object);
    DECLARE_OBJECT_SERIALIZE()

public:
    OtherThing(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    SInt32 m_Health = 0;
};
template <class TransferFunction> void OtherThing::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Health);
}
IMPLEMENT_OBJECT_SERIALIZE(OtherThing)

// A script-like object: which fields it has depends on the instance.
class ScriptThing : public Object
{
    REGISTER_CLASS(ScriptThing, Object);
    DECLARE_OBJECT_SERIALIZE()

public:
    ScriptThing(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    bool HasScriptDefinedLayout() const override { return true; }
    void AwakeAfterLoad(AwakeFromLoadMode) override { ++awakes; }

    bool hasSpeed = false;
    SInt32 m_Count = 0;
    float m_Speed = 0.0f;
    int awakes = 0;
};
template <class TransferFunction> void ScriptThing::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Count);
    if (hasSpeed)
        TRANSFER(m_Speed);
}
IMPLEMENT_OBJECT_SERIALIZE(ScriptThing)

// A script component whose script fields live in a separate instance.
struct ManagedFields
{
    SInt32 m_Before = 0;
    float m_Speed = 0.0f;
};
class InstanceThing : public Object
{
    REGISTER_CLASS(InstanceThing, Object);
    DECLARE_OBJECT_SERIALIZE()

public:
    InstanceThing(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}

    SInt32 m_Native = 0;
    ManagedFields* instance = nullptr;
};
template <class TransferFunction> void InstanceThing::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Native);
    if (instance != nullptr)
        transfer.Transfer(instance->m_Speed, "m_Speed");
}
IMPLEMENT_OBJECT_SERIALIZE(InstanceThing)

bool InstanceOfThing(Object& object, const void*& instance, SInt32& size)
{
    if (!object.IsDerivedFrom(TypeOf<InstanceThing>()))
        return false;
    instance = static_cast<InstanceThing&>(object).instance;
    size = sizeof(ManagedFields);
    return true;
}

const char* const kMismatch = "Source and Destination Types do not match";

class ObjectCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RebuildGlobalTypeRegistry(false,
                                  [](TypeRegistry& registry)
                                  {
                                      registry.RegisterClass(MakeClassDescriptor<CopyThing>(9711, kClassFlagNone));
                                      registry.RegisterClass(MakeClassDescriptor<OtherThing>(9712, kClassFlagNone));
                                      registry.RegisterClass(MakeClassDescriptor<ScriptThing>(9713, kClassFlagNone));
                                      registry.RegisterClass(MakeClassDescriptor<InstanceThing>(9714, kClassFlagNone));
                                  });
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            Object::Delete(object);
    }

    template <class T> T* Make()
    {
        T* object = static_cast<T*>(Object::CreateByType(TypeOf<T>(), kInstanceIDNone, kMemBaseObject));
        m_Objects.push_back(object);
        return object;
    }

private:
    std::vector<Object*> m_Objects;
};

std::vector<InstanceID> Ids(const InstanceIDSet& set)
{
    return std::vector<InstanceID>(set.begin(), set.end());
}

std::vector<InstanceID> Sorted(std::vector<InstanceID> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}
} // namespace

TEST_F(ObjectCopyTest, WriteReplacesTheVectorWithTheBinaryForm)
{
    CopyThing* thing = Make<CopyThing>();
    thing->m_Owner = PPtr<Object>::FromInstanceID(-4);
    thing->m_Health = 7;
    thing->m_Label = "ab";
    thing->m_Next = PPtr<Object>::FromInstanceID(-6);
    thing->m_Parts.push_back(PPtr<Object>::FromInstanceID(-10));

    // Old contents longer than one block must not survive.
    dynamic_array<UInt8> bytes = Bytes(std::vector<UInt8>(300, 0xEE));
    LogCapture log;
    WriteObjectToVector(*thing, bytes, kIgnoreOwnerReference);

    LittleEndianBytes expected;
    expected.Put(SInt32(7)).Put(SInt32(2));
    expected.bytes.insert(expected.bytes.end(), {'a', 'b', 0, 0});
    expected.Put(SInt32(-6)).Put(SInt64(0));  // m_Next
    expected.Put(SInt32(0)).Put(SInt64(0));   // m_Other
    expected.Put(SInt32(1));                  // m_Parts count
    expected.Put(SInt32(-10)).Put(SInt64(0)); // m_Parts[0]
    EXPECT_EQ(expected.bytes, std::vector<UInt8>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(log.messages.empty());

    // Without the owner flag the owner reference leads.
    WriteObjectToVector(*thing, bytes, 0);
    ASSERT_EQ(expected.bytes.size() + 12, bytes.size());
    SInt32 ownerFileID = 0;
    memcpy(&ownerFileID, bytes.data(), 4);
    EXPECT_EQ(-4, ownerFileID);
}

TEST_F(ObjectCopyTest, ReadReportsOnlyReadingPastTheEnd)
{
    CopyThing* source = Make<CopyThing>();
    source->m_Health = 31;
    source->m_Label = "hello";
    source->m_Other = PPtr<Object>::FromInstanceID(-20);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    WriteObjectToVector(*source, bytes, 0);

    {
        // Trailing bytes that nobody reads are not an error.
        dynamic_array<UInt8> longer = bytes;
        longer.push_back(0x55);
        longer.push_back(0x55);
        LogCapture log;
        CopyThing* target = Make<CopyThing>();
        ReadObjectFromVector(*target, longer, 0);
        EXPECT_EQ(0, log.CountMessages("Error while reading serialized data.", kLogTypeError));
        EXPECT_EQ(31, target->m_Health);
        EXPECT_STREQ("hello", target->m_Label.c_str());
        EXPECT_EQ(-20, target->m_Other.GetInstanceID());
    }
    {
        // Cut after the label: reported; what was there is read.
        dynamic_array<UInt8> shorter(kMemTempAlloc);
        shorter.assign(bytes.begin(), bytes.begin() + 28);
        LogCapture log;
        CopyThing* target = Make<CopyThing>();
        target->m_Health = 99;
        target->m_Other = PPtr<Object>::FromInstanceID(-77);
        ReadObjectFromVector(*target, shorter, 0);
        EXPECT_EQ(1, log.CountMessages("Error while reading serialized data.", kLogTypeError));
        EXPECT_EQ(31, target->m_Health);
        EXPECT_STREQ("hello", target->m_Label.c_str());
        EXPECT_EQ(0, target->m_Other.GetInstanceID());
        EXPECT_TRUE(target->m_Parts.empty());
    }
}

TEST_F(ObjectCopyTest, CopyKeepsTheDestinationOwnerAndWakesIt)
{
    CopyThing* owner = Make<CopyThing>();
    CopyThing* otherOwner = Make<CopyThing>();
    CopyThing* source = Make<CopyThing>();
    CopyThing* destination = Make<CopyThing>();
    source->m_Owner = owner;
    source->m_Health = 12;
    source->m_Label = "crate";
    source->m_Next = PPtr<Object>(otherOwner);
    source->m_Parts.push_back(PPtr<Object>(owner));
    source->m_Parts.push_back(PPtr<Object>());
    destination->m_Owner = otherOwner;
    destination->m_Label = "a much longer label than the source's";
    destination->m_Other = PPtr<Object>::FromInstanceID(-30);

    LogCapture log;
    Object::CopySerialized(*source, *destination);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(otherOwner->GetInstanceID(), destination->m_Owner.GetInstanceID());
    EXPECT_EQ(12, destination->m_Health);
    EXPECT_STREQ("crate", destination->m_Label.c_str());
    EXPECT_EQ(otherOwner->GetInstanceID(), destination->m_Next.GetInstanceID());
    EXPECT_TRUE(destination->m_Other.IsNull());
    ASSERT_EQ(2u, destination->m_Parts.size());
    EXPECT_EQ(owner->GetInstanceID(), destination->m_Parts[0].GetInstanceID());
    EXPECT_TRUE(destination->m_Parts[1].IsNull());
    EXPECT_EQ((std::vector<std::string>{"CheckConsistency", "AwakeAfterLoad 0"}), destination->calls);
    // The source is only read.
    EXPECT_TRUE(source->calls.empty());
    EXPECT_EQ(owner->GetInstanceID(), source->m_Owner.GetInstanceID());
}

TEST_F(ObjectCopyTest, MismatchedTypesOrLayoutsCopyNothing)
{
    CopyThing* thing = Make<CopyThing>();
    OtherThing* other = Make<OtherThing>();
    thing->m_Health = 5;
    other->m_Health = 9;
    {
        LogCapture log;
        Object::CopySerialized(*other, *thing);
        EXPECT_EQ(1, log.CountMessages(kMismatch, kLogTypeError));
        EXPECT_EQ(5, thing->m_Health);
        EXPECT_TRUE(thing->calls.empty());
    }

    ScriptThing* withSpeed = Make<ScriptThing>();
    ScriptThing* withoutSpeed = Make<ScriptThing>();
    withSpeed->hasSpeed = true;
    withSpeed->m_Count = 3;
    withSpeed->m_Speed = 2.5f;
    withoutSpeed->m_Count = 8;
    {
        LogCapture log;
        Object::CopySerialized(*withSpeed, *withoutSpeed);
        EXPECT_EQ(1, log.CountMessages(kMismatch, kLogTypeError));
        EXPECT_EQ(8, withoutSpeed->m_Count);
        EXPECT_EQ(0, withoutSpeed->awakes);
    }
    {
        // The same script layout copies.
        ScriptThing* twin = Make<ScriptThing>();
        twin->hasSpeed = true;
        LogCapture log;
        Object::CopySerialized(*withSpeed, *twin);
        EXPECT_TRUE(log.messages.empty());
        EXPECT_EQ(3, twin->m_Count);
        EXPECT_EQ(2.5f, twin->m_Speed);
        EXPECT_EQ(1, twin->awakes);
    }
}

TEST_F(ObjectCopyTest, CollectFollowsMarkedReferencesThroughCycles)
{
    CopyThing* a = Make<CopyThing>();
    CopyThing* b = Make<CopyThing>();
    CopyThing* c = Make<CopyThing>();
    CopyThing* owner = Make<CopyThing>();
    CopyThing* part = Make<CopyThing>();
    CopyThing* unmarked = Make<CopyThing>();
    CopyThing* behindUnmarked = Make<CopyThing>();
    // a -> b -> c -> a, c also owned, b has a part; a points unmarked at an
    // object whose own marked references must stay unvisited.
    a->m_Next = b;
    b->m_Next = c;
    c->m_Next = a;
    c->m_Owner = owner;
    b->m_Parts.push_back(PPtr<Object>(part));
    b->m_Parts.push_back(PPtr<Object>::FromInstanceID(-999999)); // resolves to nothing
    a->m_Other = unmarked;
    unmarked->m_Next = behindUnmarked;
    part->m_Next = b;

    InstanceIDSet collected;
    CollectPPtrs(*a, collected);
    EXPECT_EQ(Sorted({a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID(), owner->GetInstanceID(),
                      part->GetInstanceID()}),
              Ids(collected));
    for (CopyThing* visited : {a, b, c, owner, part})
        EXPECT_EQ(1, visited->remapVisits);
    EXPECT_EQ(0, unmarked->remapVisits);
    EXPECT_EQ(0, behindUnmarked->remapVisits);

    // A set that already holds an object stops the walk there.
    InstanceIDSet partial;
    partial.insert(b->GetInstanceID());
    CollectPPtrs(*a, partial);
    EXPECT_EQ(Sorted({a->GetInstanceID(), b->GetInstanceID()}), Ids(partial));
}

TEST_F(ObjectCopyTest, CollectLoadsPersistentObjectsAndSkipsMissingOnes)
{
    CopyThing* start = Make<CopyThing>();
    CopyThing* loaded = Make<CopyThing>();
    CopyThing* beyond = Make<CopyThing>();
    loaded->m_Next = beyond;
    start->m_Next = PPtr<Object>::FromInstanceID(5000);           // in a file, not in memory
    start->m_Parts.push_back(PPtr<Object>::FromInstanceID(5002)); // nowhere

    RecordingPersistentManager manager;
    manager.loadableID = 5000;
    manager.loadableObject = loaded;
    ScopedPersistentManager scope(&manager);

    InstanceIDSet collected;
    CollectPPtrs(*start, collected);
    EXPECT_EQ(Sorted({start->GetInstanceID(), beyond->GetInstanceID(), 5000}), Ids(collected));
    EXPECT_EQ((std::vector<InstanceID>{5000, 5002}), manager.loads);

    // The start object itself must resolve.
    CopyThing detached(kMemTempAlloc, kCreateObjectDefault);
    InstanceIDSet none;
    CollectPPtrs(detached, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ObjectCopyTest, ScriptFieldsGetByteOffsetsInsideTheScriptInstance)
{
    InstanceThing* thing = Make<InstanceThing>();
    ManagedFields fields;
    thing->instance = &fields;
    const SInt32 nativeOffset =
        static_cast<SInt32>(reinterpret_cast<char*>(&thing->m_Native) - reinterpret_cast<char*>(thing));
    const SInt32 scriptOffset = static_cast<SInt32>(offsetof(ManagedFields, m_Speed) | 0x80000000u);

    struct Case
    {
        ScriptInstanceQuery query;
        SInt32 speedOffset;
    } cases[] = {{nullptr, -1}, {&InstanceOfThing, scriptOffset}};
    for (const Case& c : cases)
    {
        SetScriptInstanceQuery(c.query);
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(static_cast<Object&>(*thing), tree, 0);
        auto child = [&](const char* name)
        {
            for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
            {
                if (strcmp(it.Name(), name) == 0)
                    return it.ByteOffset();
            }
            ADD_FAILURE() << name;
            return 0;
        };
        EXPECT_EQ(nativeOffset, child("m_Native"));
        EXPECT_EQ(c.speedOffset, child("m_Speed"));
    }
    SetScriptInstanceQuery(nullptr);
}
