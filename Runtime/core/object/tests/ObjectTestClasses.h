/*
 * Supplies small Object subclasses, their registration and a typed creation helper for tests that
 * need real registered objects. A test first builds a registry that contains the classes, then
 * creates objects through it and reads the static counters of the base class to see what deletion
 * did. The counters are shared by the whole process, so a test that compares them has to reset
 * them first.
 */
#pragma once

#include <atomic>
#include <thread>

#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/tests/ObjectTestSupport.h"

// Classes of the object tests (outside the engine class table). They record
// their destruction so that tests can see when and where it happened.
class TestBaseObject : public Object
{
    REGISTER_CLASS(TestBaseObject, Object);

public:
    TestBaseObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~TestBaseObject() override
    {
        // Atomic because tests delete objects from several threads at once. The destructor is
        // virtual, so derived objects are counted here too.
        destroyed.fetch_add(1);
        lastDestroyThread = std::this_thread::get_id();
    }
    void CleanupBeforeDestroy() override { cleanupCalls.fetch_add(1); }
    const char* GetName() const override { return "base"; }

    // The empty bodies matter by being declared: a class descriptor picks up the hooks that a
    // class declares itself. The derived class declares a different one, so the tests can tell own
    // hooks from inherited ones.
    static void InitializeClass() {}
    static void CleanupClass() {}

    static inline std::atomic<int> destroyed{0};
    static inline std::atomic<int> cleanupCalls{0};
    static inline std::thread::id lastDestroyThread;
};

class TestDerivedObject : public TestBaseObject
{
    REGISTER_CLASS(TestDerivedObject, TestBaseObject);

public:
    TestDerivedObject(MemoryLabel label, ObjectCreationMode mode) : TestBaseObject(label, mode) {}
    static void PostInitializeClass() {}
    // Makes this class larger than its base, so the two sizes differ.
    int payload[8] = {};
};

class TestOtherObject : public Object
{
    REGISTER_CLASS(TestOtherObject, Object);

public:
    TestOtherObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};

class TestAbstractObject : public Object
{
    REGISTER_CLASS(TestAbstractObject, Object);

public:
    // Nothing in C++ makes this class abstract. The flag given at registration does, and creation
    // through the type record then yields null.
    TestAbstractObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};

const SInt32 kTestBaseObjectID = 9001;
const SInt32 kTestDerivedObjectID = 9002;
const SInt32 kTestOtherObjectID = 9003;
const SInt32 kTestAbstractObjectID = 9004;

inline void RegisterTestObjectClasses(TypeRegistry& registry)
{
    registry.RegisterClass(MakeClassDescriptor<TestBaseObject>(kTestBaseObjectID, kClassFlagNone));
    registry.RegisterClass(MakeClassDescriptor<TestDerivedObject>(kTestDerivedObjectID, kClassSealed));
    registry.RegisterClass(MakeClassDescriptor<TestOtherObject>(kTestOtherObjectID, kClassFlagNone));
    registry.RegisterClass(MakeClassDescriptor<TestAbstractObject>(kTestAbstractObjectID, kClassAbstract));
}

// A fresh global registry with Object and the test classes.
inline void SetUpTestObjectClasses()
{
    RebuildGlobalTypeRegistry(false, &RegisterTestObjectClasses);
}

template <typename T> T* CreateTestObject(MemoryLabel label = kMemBaseObject)
{
    // Passing no id makes CreateByType draw a new run-time id. A refused creation stays null
    // through the cast.
    return static_cast<T*>(Object::CreateByType(TypeOf<T>(), kInstanceIDNone, label));
}
