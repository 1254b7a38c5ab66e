#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/Threads.h"
#include "tests/support/ChildTest.h"
#include "tests/support/LogCapture.h"

// Class records are built on first use: opening an assembly only lists its
// classes by name. Each test uses classes of its own, since a record, once
// built, lives as long as the process; a test that watches first builds runs
// in a child, so it sees them first when repeated or after the others.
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

// An empty interface a registration names to act in its class's building:
// the building asks for its class, which is made when asked for (as the
// runtime makes array classes) after running the hook; listing leaves it be.
struct IBuildHook : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<IBuildHook>& c)
    {
        c.Name("ClassLoadingHooks.dll", "Loading", "IBuildHook").Interface();
    }
};
template <typename Tag> struct BuildHook
{
    static inline std::function<void()> s_Run;
    static RuntimeClass* ResolveClass()
    {
        if (s_Run)
            s_Run();
        return ro2ded::ClassOf<IBuildHook>();
    }
};

// First used from several threads at once.
struct Contended : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Contended>& c)
    {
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

// Classes that listed ones use (parent, interface, outer class, generic
// argument) but that their assemblies do not list: found by name once the
// user is listed, as when listing built the user and so them.
struct Fixture : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Fixture>& c) { c.Name("ClassLoadingUsedBase.dll", "Used", "Fixture"); }
};
struct IShining : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<IShining>& c)
    {
        c.Name("ClassLoadingUsed.dll", "Used", "IShining").Interface();
    }
};
struct Lamp : Fixture
{
    static void DefineClass(ro2ded::ClassBuilder<Lamp>& c)
    {
        c.Name("ClassLoadingUsed.dll", "Used", "Lamp").Parent<Fixture>().Implements<IShining>();
    }
};
struct Candle : System::Object
{
    struct Wick : System::Object
    {
        static void DefineClass(ro2ded::ClassBuilder<Wick>& c) { c.NestedIn<Candle>("Wick"); }
    };
    static void DefineClass(ro2ded::ClassBuilder<Candle>& c) { c.Name("ClassLoadingUsed.dll", "Used", "Candle"); }
};
struct Oil : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Oil>& c) { c.Name("ClassLoadingUsed.dll", "Used", "Oil"); }
};
template <typename T> struct Jar : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Jar>& c)
    {
        c.Name("ClassLoadingUsed.dll", "Used", "Jar`1").template GenericArguments<T>();
    }
};
// Its parent's generic argument is itself.
template <typename T> struct Chain : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Chain>& c)
    {
        c.Name("ClassLoadingUsed.dll", "Used", "Chain`1").template GenericArguments<T>();
    }
};
struct Link : Chain<Link>
{
    static void DefineClass(ro2ded::ClassBuilder<Link>& c)
    {
        c.Name("ClassLoadingUsed.dll", "Used", "Link").Parent<Chain<Link>>();
    }
};

// Built before its outer class, which its building builds and publishes.
struct Pier : System::Object
{
    struct Bollard : System::Object
    {
        // Its hook runs in the building of its record (not in its listing),
        // its outer class built by then.
        typedef BuildHook<Bollard> WhileBuilt;
        static void DefineClass(ro2ded::ClassBuilder<Bollard>& c)
        {
            c.NestedIn<Pier>("Bollard").Implements<WhileBuilt>();
        }
    };
    static void DefineClass(ro2ded::ClassBuilder<Pier>& c) { c.Name("ClassLoadingNested.dll", "Loading", "Pier"); }
};

template <typename T> struct Coil : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Coil>& c)
    {
        c.Name("ClassLoadingNames.dll", "Loading", "Coil`1").template GenericArguments<T>();
    }
};

// Its first building fails part way (as when memory runs out).
struct Brittle : System::Object
{
    int32_t m_Cracks = 0;
    typedef BuildHook<Brittle> Cracks;
    static void DefineClass(ro2ded::ClassBuilder<Brittle>& c)
    {
        c.Name("ClassLoadingBrittle.dll", "Loading", "Brittle")
            .Implements<Cracks>()
            .Field("m_Cracks", &Brittle::m_Cracks);
    }
};

void DefineBrittleAssembly()
{
    ro2ded::DefineClasses<Brittle>();
}

// Its second nested class fails its first building (as when memory runs
// out), after the first was built into it.
struct Hull : System::Object
{
    struct Rivet : System::Object
    {
        static void DefineClass(ro2ded::ClassBuilder<Rivet>& c) { c.NestedIn<Hull>("Rivet"); }
    };
    struct Plank : System::Object
    {
        int32_t m_Length = 0;
        typedef BuildHook<Plank> Splits;
        static void DefineClass(ro2ded::ClassBuilder<Plank>& c)
        {
            c.NestedIn<Hull>("Plank").Implements<Splits>().Field("m_Length", &Plank::m_Length);
        }
    };
    static void DefineClass(ro2ded::ClassBuilder<Hull>& c) { c.Name("ClassLoadingHull.dll", "Loading", "Hull"); }
};

// A class whose reading reads its parent, whose nested class fails its
// first building (as when memory runs out) after the class itself was read.
struct Wharf : System::Object
{
    struct Crane : System::Object
    {
        typedef BuildHook<Crane> Jams;
        static void DefineClass(ro2ded::ClassBuilder<Crane>& c) { c.NestedIn<Wharf>("Crane").Implements<Jams>(); }
    };
    static void DefineClass(ro2ded::ClassBuilder<Wharf>& c) { c.Name("ClassLoadingWharf.dll", "Loading", "Wharf"); }
};
struct Quay : Wharf
{
    static void DefineClass(ro2ded::ClassBuilder<Quay>& c)
    {
        c.Name("ClassLoadingWharf.dll", "Loading", "Quay").Parent<Wharf>();
    }
};

void DefineWharfAssembly()
{
    ro2ded::DefineClasses<Quay, Wharf, Wharf::Crane>();
}

// A value type whose building fails after it built a nested type of its
// own (the type of its first field).
struct Dock
{
    struct Cleat
    {
        int32_t m_Turns;
        static void DefineClass(ro2ded::ClassBuilder<Cleat>& c)
        {
            c.NestedIn<Dock>("Cleat").Field("m_Turns", &Cleat::m_Turns);
        }
    };
    typedef BuildHook<Dock> Tide;
    Cleat m_Cleat;
    Tide m_Tide;
    static void DefineClass(ro2ded::ClassBuilder<Dock>& c)
    {
        c.Name("ClassLoadingDock.dll", "Loading", "Dock")
            .Field("m_Cleat", &Dock::m_Cleat)
            .Field("m_Tide", &Dock::m_Tide);
    }
};

// A value type whose field is of a type nested in it: its building builds
// that type while its own record is being read.
struct Mast
{
    enum class Rig : int32_t
    {
        Square = 0,
    };
    Rig m_Rig;
    static void DefineClass(ro2ded::ClassBuilder<Mast>& c)
    {
        c.Name("ClassLoadingMast.dll", "Loading", "Mast").Field("m_Rig", &Mast::m_Rig);
    }
};
void DefineClass(ro2ded::ClassBuilder<Mast::Rig>& c)
{
    c.NestedIn<Mast>("Rig").Value("Square", Mast::Rig::Square);
}

void DefineHullAssembly()
{
    ro2ded::DefineClasses<Hull, Hull::Rivet, Hull::Plank>();
}

void DefineNestedAssembly()
{
    ro2ded::DefineClasses<Pier::Bollard>();
}

// A value type's field types.
struct Rope : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Rope>& c) { c.Name("ClassLoadingUsed.dll", "Used", "Rope"); }
};
struct Knot
{
    int32_t m_Turns;
    static void DefineClass(ro2ded::ClassBuilder<Knot>& c)
    {
        c.Name("ClassLoadingUsed.dll", "Used", "Knot").Field("m_Turns", &Knot::m_Turns);
    }
};
struct Mooring
{
    Rope* m_Rope;
    Knot m_Knot;
    static void DefineClass(ro2ded::ClassBuilder<Mooring>& c)
    {
        c.Name("ClassLoadingUsed.dll", "Used", "Mooring")
            .Field("m_Rope", &Mooring::m_Rope)
            .Field("m_Knot", &Mooring::m_Knot);
    }
};

void DefineUsedAssembly()
{
    ro2ded::DefineClasses<Lamp, Candle::Wick, Jar<Oil*>, Link, Mooring>();
}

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
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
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
        });
}

TEST(ClassLoading, ClassesThatListedClassesUseAreFoundByNameWithoutBeingListed)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
        {
            ro2ded::RegisterAssembly("ClassLoadingUsed.dll", &DefineUsedAssembly);
            ro2ded::Image* image = ro2ded::OpenAssembly("ClassLoadingUsed");
            ASSERT_NE(nullptr, image);
            EXPECT_FALSE(IsBuilt<Lamp>());
            EXPECT_FALSE(IsBuilt<Fixture>());
            EXPECT_FALSE(IsBuilt<IShining>());
            EXPECT_FALSE(IsBuilt<Candle>());
            EXPECT_FALSE(IsBuilt<Oil>());
            EXPECT_FALSE(IsBuilt<Link>());
            EXPECT_FALSE(IsBuilt<Chain<Link>>());
            EXPECT_FALSE(IsBuilt<Mooring>());
            EXPECT_FALSE(IsBuilt<Rope>());
            EXPECT_FALSE(IsBuilt<Knot>());

            // Each is asked for by name before any class that uses it is built (and
            // before its own record is, which would enter its name).
            ro2ded::Image* base = ro2ded::FindImage("ClassLoadingUsedBase.dll");
            const struct
            {
                RuntimeClass* found;
                RuntimeClass* (*type)();
            } kCases[] = {
                {ro2ded::ClassFromName(image, "Used", "IShining"), &ro2ded::ClassOf<IShining>},
                // The parent lives in an assembly nobody opened.
                {ro2ded::ClassFromName(base, "Used", "Fixture"), &ro2ded::ClassOf<Fixture>},
                {ro2ded::GetClassByTypeName("Used.Candle, ClassLoadingUsed"), &ro2ded::ClassOf<Candle>},
                {ro2ded::ClassFromName(image, "Used", "Candle/Wick"), &ro2ded::ClassOf<Candle::Wick>},
                {ro2ded::FindClassInOpenedImages("Used", "Oil"), &ro2ded::ClassOf<Oil>},
                {ro2ded::ClassFromName(image, "Used", "Rope"), &ro2ded::ClassOf<Rope>},
                {ro2ded::ClassFromName(image, "Used", "Knot"), &ro2ded::ClassOf<Knot>},
                {ro2ded::GetClassByTypeName("Used.Jar`1[[Used.Oil, ClassLoadingUsed]]"), &ro2ded::ClassOf<Jar<Oil*>>},
                {ro2ded::GetClassByTypeName("Used.Chain`1[[Used.Link, ClassLoadingUsed]]"),
                 &ro2ded::ClassOf<Chain<Link>>},
            };
            EXPECT_FALSE(IsBuilt<Lamp>());
            EXPECT_FALSE(IsBuilt<Mooring>());
            for (size_t i = 0; i < std::size(kCases); ++i)
            {
                EXPECT_NE(nullptr, kCases[i].found) << i;
                EXPECT_EQ(kCases[i].type(), kCases[i].found) << i;
            }
            EXPECT_EQ(ro2ded::ClassOf<Chain<Link>>(), ro2ded::ClassFromName(image, "Used", "Link")->parent);
            EXPECT_EQ(ro2ded::ClassOf<Fixture>(), ro2ded::ClassOf<Lamp>()->parent);
        });
}

// Threads that first use a class at the same moment, some by type and some
// by name, wait for one builder and all get its record.
TEST(ClassLoading, ConcurrentFirstUseBuildsOneRecord)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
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
                        seen[i] = (i % 2) == 0 ? ro2ded::ClassOf<Contended>()
                                               : ro2ded::ClassFromName(image, "Loading", "Contended");
                        ro2ded::DetachCurrentThread();
                    });
            }
            for (std::thread& thread : threads)
                thread.join();
            ASSERT_NE(nullptr, seen[0]);
            for (RuntimeClass* klass : seen)
                EXPECT_EQ(seen[0], klass);
            const std::vector<RuntimeClass*> built = ro2ded::GetImageClasses(image);
            EXPECT_EQ(1, std::count_if(built.begin(), built.end(),
                                       [](const RuntimeClass* klass)
                                       { return strcmp(klass->fullName, "Loading.Contended") == 0; }))
                << "built once";
            EXPECT_EQ(before + 1, ro2ded::GetDefinedClassCount());
            EXPECT_STREQ("Loading.Contended", seen[0]->fullName);
        });
}

// A nested class used before its outer class: another thread that meanwhile
// asks the outer class for it waits for it instead of missing it (or reading
// the nested list while it grows).
TEST(ClassLoading, AnotherThreadAskingTheOuterClassWaitsForANestedClassInTheMaking)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
        {
            ro2ded::RegisterAssembly("ClassLoadingNested.dll", &DefineNestedAssembly);
            ASSERT_NE(nullptr, ro2ded::OpenAssembly("ClassLoadingNested"));
            ASSERT_FALSE(IsBuilt<Pier>());
            ASSERT_FALSE(IsBuilt<Pier::Bollard>());

            std::mutex mutex;
            std::condition_variable changed;
            bool asking = false;
            bool answered = false;
            RuntimeClass* seen = nullptr;
            std::thread asker;
            Pier::Bollard::WhileBuilt::s_Run = [&]
            {
                asker = std::thread(
                    [&]
                    {
                        ro2ded::AttachCurrentThread();
                        {
                            std::lock_guard<std::mutex> lock(mutex);
                            asking = true;
                        }
                        changed.notify_all();
                        RuntimeClass* found = ro2ded::GetNestedClass(ro2ded::ClassOf<Pier>(), "Bollard");
                        {
                            std::lock_guard<std::mutex> lock(mutex);
                            seen = found;
                            answered = true;
                        }
                        changed.notify_all();
                        ro2ded::DetachCurrentThread();
                    });
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return asking; });
                // An answer given while the nested class is still being built would
                // come now; the sound asker waits for the build, which goes on after
                // this bound.
                changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return answered; });
            };
            RuntimeClass* bollard = ro2ded::ClassOf<Pier::Bollard>();
            Pier::Bollard::WhileBuilt::s_Run = nullptr;
            asker.join();
            ASSERT_NE(nullptr, bollard);
            EXPECT_EQ(bollard, seen);
            EXPECT_EQ(std::vector<RuntimeClass*>{bollard}, ro2ded::GetNestedClasses(ro2ded::ClassOf<Pier>()));
        });
}

// A building that fails leaves nothing half made to be found: the next use,
// from any thread, builds the class again.
TEST(ClassLoading, AFailedBuildIsTriedAgainOnTheNextUse)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
        {
            ro2ded::RegisterAssembly("ClassLoadingBrittle.dll", &DefineBrittleAssembly);
            ro2ded::Image* image = ro2ded::OpenAssembly("ClassLoadingBrittle");
            ASSERT_NE(nullptr, image);
            Brittle::Cracks::s_Run = [] { throw std::bad_alloc(); };
            EXPECT_THROW(ro2ded::ClassOf<Brittle>(), std::bad_alloc);
            Brittle::Cracks::s_Run = nullptr;
            EXPECT_FALSE(IsBuilt<Brittle>());

            RuntimeClass* other = nullptr;
            std::thread(
                [&]
                {
                    ro2ded::ThreadAttachScope attached;
                    other = ro2ded::ClassFromName(image, "Loading", "Brittle");
                })
                .join();
            ASSERT_NE(nullptr, other);
            EXPECT_TRUE(IsBuilt<Brittle>());
            EXPECT_EQ(ro2ded::ClassOf<Brittle>(), other);
            ASSERT_EQ(1u, other->fields.size());
            EXPECT_STREQ("m_Cracks", other->fields[0]->name);
            EXPECT_EQ(ro2ded::ClassOf<System::Object>(), other->parent);
            EXPECT_EQ(ro2ded::ClassOf<System::Object>()->vtable.size(), other->vtable.size());
        });
}

// A nested class whose building fails takes its outer class back out with
// the nested classes already built into it: none is found half made, and the
// next use builds them all.
TEST(ClassLoading, AFailedNestedBuildLeavesTheOuterClassUnbuilt)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
        {
            ro2ded::RegisterAssembly("ClassLoadingHull.dll", &DefineHullAssembly);
            ro2ded::Image* image = ro2ded::OpenAssembly("ClassLoadingHull");
            ASSERT_NE(nullptr, image);
            ro2ded::ClassOf<IBuildHook>();
            const size_t defined = ro2ded::GetDefinedClassCount();
            Hull::Plank::Splits::s_Run = [] { throw std::bad_alloc(); };
            EXPECT_THROW(ro2ded::ClassOf<Hull>(), std::bad_alloc);
            Hull::Plank::Splits::s_Run = nullptr;
            EXPECT_FALSE(IsBuilt<Hull>());
            EXPECT_FALSE(IsBuilt<Hull::Rivet>());
            EXPECT_FALSE(IsBuilt<Hull::Plank>());
            EXPECT_EQ(defined, ro2ded::GetDefinedClassCount());

            RuntimeClass* hull = ro2ded::ClassFromName(image, "Loading", "Hull");
            ASSERT_NE(nullptr, hull);
            EXPECT_EQ(ro2ded::ClassOf<Hull>(), hull);
            EXPECT_TRUE(IsBuilt<Hull::Rivet>());
            EXPECT_TRUE(IsBuilt<Hull::Plank>());
            const std::vector<RuntimeClass*> nested = ro2ded::GetNestedClasses(hull);
            EXPECT_EQ((std::vector<RuntimeClass*>{ro2ded::ClassOf<Hull::Rivet>(), ro2ded::ClassOf<Hull::Plank>()}),
                      nested);
            for (RuntimeClass* klass : nested)
                EXPECT_EQ(hull, klass->declaringClass) << klass->name;
            EXPECT_STREQ("Loading.Hull+Plank", ro2ded::GetClassFullName(ro2ded::ClassOf<Hull::Plank>()));
            ASSERT_EQ(1u, ro2ded::ClassOf<Hull::Plank>()->fields.size());
            EXPECT_EQ(defined + 3, ro2ded::GetDefinedClassCount());
        });
}

// A nested class of a class read within another's building fails after
// that other class was read: neither is published, so none keeps naming a
// record taken back, and the next use builds one record of each.
TEST(ClassLoading, AFailedNestedBuildOfAClassReadWithinLeavesTheOutermostUnpublished)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
        {
            ro2ded::RegisterAssembly("ClassLoadingWharf.dll", &DefineWharfAssembly);
            ASSERT_NE(nullptr, ro2ded::OpenAssembly("ClassLoadingWharf"));
            ro2ded::ClassOf<IBuildHook>();
            const size_t defined = ro2ded::GetDefinedClassCount();
            Wharf::Crane::Jams::s_Run = [] { throw std::bad_alloc(); };
            EXPECT_THROW(ro2ded::ClassOf<Quay>(), std::bad_alloc);
            Wharf::Crane::Jams::s_Run = nullptr;
            EXPECT_FALSE(IsBuilt<Quay>());
            EXPECT_FALSE(IsBuilt<Wharf>());
            EXPECT_FALSE(IsBuilt<Wharf::Crane>());
            EXPECT_EQ(defined, ro2ded::GetDefinedClassCount());

            RuntimeClass* quay = ro2ded::ClassOf<Quay>();
            ASSERT_NE(nullptr, quay);
            EXPECT_EQ(ro2ded::ClassOf<Wharf>(), quay->parent);
            EXPECT_EQ(std::vector<RuntimeClass*>{ro2ded::ClassOf<Wharf::Crane>()},
                      ro2ded::GetNestedClasses(ro2ded::ClassOf<Wharf>()));
            EXPECT_EQ(defined + 3, ro2ded::GetDefinedClassCount());
        });
}

// A building that fails before its record is finished takes back the nested
// classes its reading built into it: none keeps naming the dropped record as
// its outer class, and the next use builds them into the new one.
TEST(ClassLoading, AFailedBuildTakesTheNestedClassesItBuiltBackOut)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
        {
            Dock::Tide::s_Run = [] { throw std::bad_alloc(); };
            EXPECT_THROW(ro2ded::ClassOf<Dock>(), std::bad_alloc);
            Dock::Tide::s_Run = nullptr;
            EXPECT_FALSE(IsBuilt<Dock>());
            EXPECT_FALSE(IsBuilt<Dock::Cleat>());

            RuntimeClass* dock = ro2ded::ClassOf<Dock>();
            RuntimeClass* cleat = ro2ded::ClassOf<Dock::Cleat>();
            EXPECT_EQ(dock, cleat->declaringClass);
            EXPECT_EQ(cleat, ro2ded::GetNestedClass(dock, "Cleat"));
            EXPECT_EQ(std::vector<RuntimeClass*>{cleat}, ro2ded::GetNestedClasses(dock));
        });
}

// A nested class built while its outer class's record is read is named
// after the outer class as any other nested class.
TEST(ClassLoading, ANestedClassBuiltWithinItsOuterClassHasTheOutersFullName)
{
    RuntimeClass* mast = ro2ded::ClassOf<Mast>();
    RuntimeClass* rig = ro2ded::ClassOf<Mast::Rig>();
    EXPECT_EQ(mast, rig->declaringClass);
    EXPECT_STREQ("Loading.Mast+Rig", rig->fullName);
    EXPECT_EQ(rig, ro2ded::GetClassByTypeName("Loading.Mast+Rig, ClassLoadingMast"));
}

// Walking an assembly's classes builds those not used yet, nested classes and
// listed generic instances included.
TEST(ClassLoading, WalkingAnAssemblysClassesBuildsThemAll)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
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
            const std::vector<std::string> expected = {"Loading.Bin`1", "Loading.Bin`1[Loading.Shelf]",
                                                       "Loading.Listed", "Loading.Listed+State", "Loading.Shelf"};
            EXPECT_EQ(expected, names);
            EXPECT_TRUE(IsBuilt<Listed>());
            EXPECT_TRUE(IsBuilt<Listed::State>());
            EXPECT_TRUE(IsBuilt<Shelf>());
            EXPECT_TRUE(IsBuilt<Bin<Shelf*>>());
            for (const RuntimeClass* klass : classes)
                EXPECT_EQ(image, klass->image) << klass->fullName;
            EXPECT_EQ(classes.size(), ro2ded::GetImageClasses(image).size());
        });
}
// A type name from a file or a script whose generic arguments nest without
// end (damaged, or made to) is refused, not parsed to the end of the stack;
// names that nest as types do still resolve.
TEST(ClassLoading, ATypeNameNestedWithoutEndIsRefused)
{
    const struct
    {
        const char* open;
        const char* close;
    } kForms[] = {
        {"System.Collections.Generic.List`1[", "]"},
        {"System.Collections.Generic.List`1[[", ", mscorlib]]"},
    };
    for (const auto& form : kForms)
    {
        std::string name;
        for (int i = 0; i < 200000; ++i)
            name += form.open;
        name += "System.Int32";
        for (int i = 0; i < 200000; ++i)
            name += form.close;
        EXPECT_EQ(nullptr, ro2ded::GetClassByTypeName(name.c_str())) << form.open;
    }
    RuntimeClass* coil = ro2ded::ClassOf<Coil<Coil<int32_t>*>>();
    EXPECT_EQ(coil,
              ro2ded::GetClassByTypeName(
                  "Loading.Coil`1[[Loading.Coil`1[[System.Int32, mscorlib]], ClassLoadingNames]], ClassLoadingNames"));
}

// A subclass built first builds its parent, nested in a class not built
// yet, whose building builds its other nested classes: one of them, a
// subclass of that same parent, is built once the parent is whole.
struct Room : System::Object
{
    struct Door : System::Object
    {
        static inline ro2ded::VirtualSlot<int32_t()> WidthSlot;
        static void DefineClass(ro2ded::ClassBuilder<Door>& c)
        {
            c.NestedIn<Room>("Door").Abstract().AbstractMethod("Width", WidthSlot);
        }
    };
    struct FrontDoor : Door
    {
        int32_t WidthImpl() { return 2; }
        static void DefineClass(ro2ded::ClassBuilder<FrontDoor>& c)
        {
            c.NestedIn<Room>("FrontDoor").Parent<Door>().Override(Door::WidthSlot, &FrontDoor::WidthImpl);
        }
    };
    static void DefineClass(ro2ded::ClassBuilder<Room>& c) { c.Name("ClassLoadingRoom.dll", "Loading", "Room"); }
};
struct Gate : Room::Door
{
    int32_t WidthImpl() { return 3; }
    static void DefineClass(ro2ded::ClassBuilder<Gate>& c)
    {
        c.Name("ClassLoadingRoom.dll", "Loading", "Gate")
            .Parent<Room::Door>()
            .Override(Room::Door::WidthSlot, &Gate::WidthImpl);
    }
};

void DefineRoomAssembly()
{
    ro2ded::DefineClasses<Room, Room::Door, Room::FrontDoor, Gate>();
}

TEST(ClassLoading, ASiblingOfAParentInTheMakingIsBuiltWithTheWholeParent)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
        {
            ro2ded::RegisterAssembly("ClassLoadingRoom.dll", &DefineRoomAssembly);
            ASSERT_NE(nullptr, ro2ded::OpenAssembly("ClassLoadingRoom"));
            ASSERT_FALSE(IsBuilt<Room>());
            Gate* gate = ro2ded::New<Gate>();
            EXPECT_EQ(3, Room::Door::WidthSlot(gate));
            ASSERT_TRUE(IsBuilt<Room::FrontDoor>()) << "built with its outer class";
            RuntimeClass* door = ro2ded::ClassOf<Room::Door>();
            RuntimeClass* front = ro2ded::ClassOf<Room::FrontDoor>();
            EXPECT_EQ(door, front->parent);
            EXPECT_EQ(door->vtable.size(), front->vtable.size());
            EXPECT_EQ(2, Room::Door::WidthSlot(ro2ded::New<Room::FrontDoor>()));
        });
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
// Definitions that cannot hold: each wrong line is reported naming the
// class, left out, and the rest of the class is built.
struct Skid : System::Object
{
    int32_t m_Slats = 4;
    static void DefineClass(ro2ded::ClassBuilder<Skid>& c)
    {
        c.Name("ClassLoadingFaults.dll", "Loading", "Skid").Implements<Sack>().Field("m_Slats", &Skid::m_Slats);
    }
};

struct Pail : System::Object
{
    int32_t SizeImpl() { return 1; }
    static void DefineClass(ro2ded::ClassBuilder<Pail>& c)
    {
        c.Name("ClassLoadingFaults.dll", "Loading", "Pail").Override(IMeasured::SizeSlot, &Pail::SizeImpl);
    }
};

struct Tub : System::Object
{
    int32_t SizeImpl() { return 2; }
    static void DefineClass(ro2ded::ClassBuilder<Tub>& c)
    {
        c.Name("ClassLoadingFaults.dll", "Loading", "Tub").Override(Lid::WidthSlot, &Tub::SizeImpl);
    }
    struct Lid : System::Object
    {
        static inline ro2ded::VirtualSlot<int32_t()> WidthSlot;
        static void DefineClass(ro2ded::ClassBuilder<Lid>& c)
        {
            c.Name("ClassLoadingFaults.dll", "Loading", "Lid").Virtual("Width", WidthSlot, &Lid::WidthImpl);
        }
        int32_t WidthImpl() { return 0; }
    };
};

void DefineFaultsAssembly()
{
    ro2ded::DefineClasses<Skid, Pail, Tub::Lid, Tub>();
}

TEST(ClassLoading, DefinitionLinesThatCannotHoldAreReportedAndLeftOut)
{
    // Its classes, once built, stay for the process: a child builds them first.
    test_support::ExpectPassesInChild(
        []
        {
            ro2ded::ClassOf<IMeasured>();
            ro2ded::ClassOf<Tub::Lid>();
            ro2ded::RegisterAssembly("ClassLoadingFaults.dll", &DefineFaultsAssembly);
            ro2ded::Image* image = ro2ded::OpenAssembly("ClassLoadingFaults");
            ASSERT_NE(nullptr, image);
            const struct
            {
                const char* name;
                const char* line;
            } cases[] = {
                {"Skid", "RO2DED: class Skid: implements a class that is not an interface: Sack"},
                {"Pail", "RO2DED: class Pail: overrides a method of an interface it does not implement: IMeasured"},
                {"Tub", "RO2DED: class Tub: overrides a method of a class it does not derive from: Lid"},
            };
            for (const auto& c : cases)
            {
                LogCapture log;
                RuntimeClass* klass = ro2ded::ClassFromName(image, "Loading", c.name);
                ASSERT_NE(nullptr, klass) << c.name;
                EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError)) << c.name;
                EXPECT_TRUE(klass->interfaces.empty()) << c.name;
            }
            EXPECT_FALSE(ro2ded::IsSubclassOf(ro2ded::ClassOf<Skid>(), ro2ded::ClassOf<Sack>()));
            EXPECT_EQ(1u, ro2ded::ClassOf<Skid>()->fields.size());
        });
}

// An abstract method a class leaves abstract: a call through its slot and an
// invoke through its record raise NotSupportedException naming it.
struct Gauge : System::Object
{
    static inline ro2ded::VirtualSlot<int32_t()> ReadSlot;
    static void DefineClass(ro2ded::ClassBuilder<Gauge>& c)
    {
        c.Name("ClassLoadingFaults.dll", "Loading", "Gauge").Abstract().AbstractMethod("Read", ReadSlot);
    }
};

struct BlankGauge : Gauge
{
    static void DefineClass(ro2ded::ClassBuilder<BlankGauge>& c)
    {
        c.Name("ClassLoadingFaults.dll", "Loading", "BlankGauge").Parent<Gauge>();
    }
};

TEST(ClassLoading, AnAbstractMethodLeftAbstractRaisesWhenCalledOrInvoked)
{
    BlankGauge* blank = ro2ded::New<BlankGauge>();
    std::string message;
    try
    {
        Gauge::ReadSlot(blank);
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ(ro2ded::ClassOf<System::NotSupportedException>(), e.GetException()->klass);
        message = e.GetException()->get_Message()->ToUtf8();
    }
    EXPECT_EQ("Cannot call the abstract method Read on Loading.BlankGauge", message);

    Ro2DedObject* exception = nullptr;
    const ro2ded::MethodInfo* read = ro2ded::GetClassMethod(ro2ded::ClassOf<Gauge>(), "Read");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(nullptr, ro2ded::RuntimeInvoke(read, blank, nullptr, &exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(ro2ded::ClassOf<System::NotSupportedException>(), exception->klass);
}

} // namespace ClassLoading
