#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/Threads.h"

// Class records are built on first use: opening an assembly only lists its
// classes by name. Each test uses classes of its own, since a record, once
// built, lives as long as the process.
namespace ClassLoading
{
template <typename T> bool IsBuilt()
{
    return ro2ded::detail::ClassSlot<T>::klass.load(std::memory_order_acquire) != nullptr;
}

struct IMeasured : System::Object
{
    static inline ro2ded::VirtualSlot<int32_t()> SizeSlot;
    static void DefineClass(ro2ded::ClassBuilder<IMeasured>& c)
    {
        c.Name("ClassLoadingTests.dll", "Loading", "IMeasured").Interface().AbstractMethod("Size", SizeSlot);
    }
};

struct Crate : System::Object
{
    int32_t m_Size = 3;
    int32_t SizeImpl() { return m_Size; }
    static void DefineClass(ro2ded::ClassBuilder<Crate>& c)
    {
        c.Name("ClassLoadingTests.dll", "Loading", "Crate")
            .Implements<IMeasured>()
            .Field("m_Size", &Crate::m_Size)
            .Override(IMeasured::SizeSlot, &Crate::SizeImpl);
    }
};

// Listed before its parent and its interface, which are built first all the same.
struct Barrel : Crate
{
    enum class Hoop : int32_t
    {
        Iron = 0,
        Wood = 1,
    };
    static void DefineClass(ro2ded::ClassBuilder<Barrel>& c)
    {
        c.Name("ClassLoadingTests.dll", "Loading", "Barrel").Parent<Crate>();
    }
};
void DefineClass(ro2ded::ClassBuilder<Barrel::Hoop>& c)
{
    c.NestedIn<Barrel>("Hoop").Value("Iron", Barrel::Hoop::Iron).Value("Wood", Barrel::Hoop::Wood);
}

struct Sack : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Sack>& c) { c.Name("ClassLoadingTests.dll", "Loading", "Sack"); }
};

struct Pallet : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Pallet>& c) { c.Name("ClassLoadingTests.dll", "Loading", "Pallet"); }
};

template <typename T> struct Tray : System::Object
{
    T m_Item{};
    static void DefineClass(ro2ded::ClassBuilder<Tray>& c)
    {
        c.Name("ClassLoadingTests.dll", "Loading", "Tray`1")
            .template GenericArguments<T>()
            .Field("m_Item", &Tray::m_Item);
    }
};

// First used from several threads at once.
struct Contended : System::Object
{
    static inline std::atomic<int> s_Builds{0};
    static void DefineClass(ro2ded::ClassBuilder<Contended>& c)
    {
        if (!c.IsProbe())
            ++s_Builds;
        c.Name("ClassLoadingContended.dll", "Loading", "Contended");
    }
};

// Walked over by reflection only.
struct Listed : System::Object
{
    enum class State : int32_t
    {
        Open = 0,
    };
    static void DefineClass(ro2ded::ClassBuilder<Listed>& c) { c.Name("ClassLoadingWalk.dll", "Loading", "Listed"); }
};
void DefineClass(ro2ded::ClassBuilder<Listed::State>& c)
{
    c.NestedIn<Listed>("State").Value("Open", Listed::State::Open);
}
struct Shelf : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Shelf>& c) { c.Name("ClassLoadingWalk.dll", "Loading", "Shelf"); }
};
template <typename T> struct Bin : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Bin>& c)
    {
        c.Name("ClassLoadingWalk.dll", "Loading", "Bin`1").template GenericArguments<T>();
    }
};

void DefineLoadingAssembly()
{
    ro2ded::DefineClasses<Barrel::Hoop, Barrel, Crate, IMeasured, Sack, Pallet, Tray<int32_t>, Tray<Sack*>>();
}

void DefineContendedAssembly()
{
    ro2ded::DefineClasses<Contended>();
}

void DefineWalkAssembly()
{
    ro2ded::DefineClasses<Listed::State, Listed, Shelf, Bin<Shelf*>>();
}

// Opening lists the classes; the first use of each builds it (with its
// parents, interfaces and nested classes first or with it), whichever way
// it is reached, and every way gives the same record.
TEST(ClassLoading, AClassIsBuiltOnFirstUseAndFoundAlikeByNameAndByType)
{
    // What the counts below leave out: the enum's parent and the integer
    // types its underlying type is told among.
    ro2ded::ClassOf<System::Enum>();
    ro2ded::ClassOf<int8_t>();
    ro2ded::ClassOf<uint8_t>();
    ro2ded::ClassOf<int16_t>();
    ro2ded::ClassOf<uint16_t>();
    ro2ded::ClassOf<int32_t>();
    ro2ded::RegisterAssembly("ClassLoadingTests.dll", &DefineLoadingAssembly);
    const size_t before = ro2ded::GetDefinedClassCount();
    ro2ded::Image* image = ro2ded::OpenAssembly("ClassLoadingTests");
    ASSERT_NE(nullptr, image);
    EXPECT_FALSE(IsBuilt<Barrel>());
    EXPECT_FALSE(IsBuilt<Barrel::Hoop>());
    EXPECT_FALSE(IsBuilt<Crate>());
    EXPECT_FALSE(IsBuilt<IMeasured>());
    EXPECT_FALSE(IsBuilt<Sack>());
    EXPECT_FALSE(IsBuilt<Tray<int32_t>>());
    // Only the generic definition, whose name the listing gives, exists.
    EXPECT_EQ(before + 1, ro2ded::GetDefinedClassCount());

    // A name nobody listed builds nothing.
    EXPECT_EQ(nullptr, ro2ded::ClassFromName(image, "Loading", "Drum"));
    EXPECT_EQ(nullptr, ro2ded::ClassFromName(image, "", "Barrel"));
    EXPECT_EQ(before + 1, ro2ded::GetDefinedClassCount());

    // By name: the class, its parent and interface, and its nested enum.
    RuntimeClass* barrel = ro2ded::ClassFromName(image, "Loading", "Barrel");
    ASSERT_NE(nullptr, barrel);
    EXPECT_TRUE(IsBuilt<Barrel>());
    EXPECT_TRUE(IsBuilt<Crate>());
    EXPECT_TRUE(IsBuilt<IMeasured>());
    EXPECT_TRUE(IsBuilt<Barrel::Hoop>()) << "nested classes are built with their outer class";
    EXPECT_FALSE(IsBuilt<Sack>());
    EXPECT_EQ(barrel, ro2ded::ClassOf<Barrel>());
    EXPECT_EQ(ro2ded::ClassOf<Crate>(), barrel->parent);
    EXPECT_TRUE(ro2ded::IsSubclassOf(barrel, ro2ded::ClassOf<IMeasured>()));
    EXPECT_EQ(ro2ded::ClassOf<Barrel::Hoop>(), ro2ded::ClassFromName(image, "Loading", "Barrel/Hoop"));
    EXPECT_EQ(ro2ded::ClassOf<Barrel::Hoop>(), ro2ded::GetNestedClass(barrel, "Hoop"));
    EXPECT_EQ(ro2ded::ClassOf<Crate>(), ro2ded::ClassFromName(image, "Loading", "Crate"));
    EXPECT_EQ(before + 5, ro2ded::GetDefinedClassCount());

    // By type first, then by name; by reflection name; a generic instance by
    // closing its definition.
    RuntimeClass* sack = ro2ded::ClassOf<Sack>();
    EXPECT_EQ(sack, ro2ded::ClassFromName(image, "Loading", "Sack"));
    EXPECT_EQ(sack, ro2ded::FindClassInOpenedImages("Loading", "Sack"));
    EXPECT_FALSE(IsBuilt<Pallet>());
    RuntimeClass* pallet = ro2ded::GetClassByTypeName("Loading.Pallet, ClassLoadingTests");
    ASSERT_NE(nullptr, pallet);
    EXPECT_EQ(ro2ded::ClassOf<Pallet>(), pallet);
    EXPECT_FALSE(IsBuilt<Tray<Sack*>>());
    RuntimeClass* tray = ro2ded::GetClassByTypeName("Loading.Tray`1[[Loading.Sack, ClassLoadingTests]]");
    ASSERT_NE(nullptr, tray);
    EXPECT_EQ(ro2ded::ClassOf<Tray<Sack*>>(), tray);
    EXPECT_EQ(ro2ded::ClassOf<Tray<int32_t>>(),
              ro2ded::GetClassByTypeName("Loading.Tray`1[System.Int32], ClassLoadingTests"));
    EXPECT_EQ(nullptr, ro2ded::GetClassByTypeName("Loading.Tray`1[Loading.Pallet]"));

    // Opening again, or listing again, builds nothing more and changes no record.
    const size_t built = ro2ded::GetDefinedClassCount();
    EXPECT_EQ(image, ro2ded::OpenAssembly("ClassLoadingTests.dll"));
    DefineLoadingAssembly();
    EXPECT_EQ(built, ro2ded::GetDefinedClassCount());
    EXPECT_EQ(barrel, ro2ded::ClassFromName(image, "Loading", "Barrel"));
    EXPECT_EQ(1u, ro2ded::ClassOf<Crate>()->fields.size());
}

// Threads that first use a class at the same moment, some by type and some
// by name, wait for one builder and all get its record.
TEST(ClassLoading, ConcurrentFirstUseBuildsOneRecord)
{
    ro2ded::RegisterAssembly("ClassLoadingContended.dll", &DefineContendedAssembly);
    ro2ded::Image* image = ro2ded::OpenAssembly("ClassLoadingContended");
    ASSERT_NE(nullptr, image);
    ASSERT_FALSE(IsBuilt<Contended>());
    const size_t before = ro2ded::GetDefinedClassCount();

    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    std::vector<RuntimeClass*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                ro2ded::AttachCurrentThread();
                start.arrive_and_wait();
                seen[i] =
                    (i % 2) == 0 ? ro2ded::ClassOf<Contended>() : ro2ded::ClassFromName(image, "Loading", "Contended");
                ro2ded::DetachCurrentThread();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(nullptr, seen[0]);
    for (RuntimeClass* klass : seen)
        EXPECT_EQ(seen[0], klass);
    EXPECT_EQ(1, Contended::s_Builds.load());
    EXPECT_EQ(before + 1, ro2ded::GetDefinedClassCount());
    EXPECT_STREQ("Loading.Contended", seen[0]->fullName);
}

// Walking an assembly's classes builds those not used yet, nested classes and
// listed generic instances included.
TEST(ClassLoading, WalkingAnAssemblysClassesBuildsThemAll)
{
    ro2ded::RegisterAssembly("ClassLoadingWalk.dll", &DefineWalkAssembly);
    ro2ded::Image* image = ro2ded::OpenAssembly("ClassLoadingWalk");
    ASSERT_NE(nullptr, image);
    EXPECT_FALSE(IsBuilt<Listed>());
    EXPECT_FALSE(IsBuilt<Listed::State>());
    EXPECT_FALSE(IsBuilt<Shelf>());
    EXPECT_FALSE(IsBuilt<Bin<Shelf*>>());

    const std::vector<RuntimeClass*> classes = ro2ded::GetImageClasses(image);
    std::vector<std::string> names;
    for (const RuntimeClass* klass : classes)
        names.push_back(klass->fullName);
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"Loading.Bin`1", "Loading.Bin`1[Loading.Shelf]", "Loading.Listed",
                                               "Loading.Listed+State", "Loading.Shelf"};
    EXPECT_EQ(expected, names);
    EXPECT_TRUE(IsBuilt<Listed>());
    EXPECT_TRUE(IsBuilt<Listed::State>());
    EXPECT_TRUE(IsBuilt<Shelf>());
    EXPECT_TRUE(IsBuilt<Bin<Shelf*>>());
    for (const RuntimeClass* klass : classes)
        EXPECT_EQ(image, klass->image) << klass->fullName;
    EXPECT_EQ(classes.size(), ro2ded::GetImageClasses(image).size());
}

// An image is named by its file: folders before it, with either slash, and
// a missing ".dll" do not make another one.
TEST(ClassLoading, ImagesAreFoundByTheirFileName)
{
    ro2ded::Image* corlib = ro2ded::GetCorlib();
    for (const char* name :
         {"mscorlib.dll", "Managed/mscorlib.dll", "C:\\Data\\Managed\\mscorlib.dll", "mscorlib", "a/b\\mscorlib"})
        EXPECT_EQ(corlib, ro2ded::FindImage(name)) << name;
    EXPECT_EQ(corlib, ro2ded::GetOrCreateImage("Data/Managed/mscorlib.dll"));
    EXPECT_EQ(nullptr, ro2ded::FindImage("mscorlib.dll/"));
}
} // namespace ClassLoading
