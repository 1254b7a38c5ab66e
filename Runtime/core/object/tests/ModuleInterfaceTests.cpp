/*
 * Checks the process-wide module slots: the listed getters start out null, a setter changes its
 * own slot alone, and a pair of hooks registered in ModuleCallbacks can create, install and remove
 * an object. Because the slots outlive a single test, each test that fills one empties it again
 * before it ends. The first test depends on this when it runs after the others in the same
 * process.
 */
#include <gtest/gtest.h>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/core/modules/ModuleInterfaces.h"

namespace
{
TEST(ModuleInterfaces, EverySlotIsEmptyUntilAModuleFillsIt)
{
    EXPECT_EQ(nullptr, GetAnimationModule());
    EXPECT_EQ(nullptr, GetAnimationStateNetworkProvider());
    EXPECT_EQ(nullptr, GetAudioModule());
    EXPECT_EQ(nullptr, GetClothModule());
    EXPECT_EQ(nullptr, GetEnlightenModule());
    EXPECT_EQ(nullptr, GetIMGUIModule());
    EXPECT_EQ(nullptr, GetParticleSystemModule());
    EXPECT_EQ(nullptr, GetPhysicsModule());
    EXPECT_EQ(nullptr, GetPhysics2DModule());
    EXPECT_EQ(nullptr, GetPhysicsRaycast());
    EXPECT_EQ(nullptr, GetTerrainManager());
    EXPECT_EQ(nullptr, GetTextRenderingModule());
    EXPECT_EQ(nullptr, GetVehiclesModule());
    EXPECT_EQ(nullptr, GetVRModule());
}

// Each setter fills its own slot only.
template <typename Interface> struct FakeModule : Interface
{
};

TEST(ModuleInterfaces, SettersFillTheirOwnSlots)
{
    FakeModule<IAudio> audio;
    FakeModule<IRaycast> raycast;
    FakeModule<TextRendering::ITextRendering> text;
    SetAudioModule(&audio);
    SetPhysicsRaycast(&raycast);
    SetTextRenderingModule(&text);
    EXPECT_EQ(&audio, GetAudioModule());
    EXPECT_EQ(&raycast, GetPhysicsRaycast());
    EXPECT_EQ(&text, GetTextRenderingModule());
    // Two slots that nobody set must still read null, which would expose setters that share
    // storage.
    EXPECT_EQ(nullptr, GetPhysicsModule());
    EXPECT_EQ(nullptr, GetAnimationModule());
    SetAudioModule(nullptr);
    SetPhysicsRaycast(nullptr);
    SetTextRenderingModule(nullptr);
    EXPECT_EQ(nullptr, GetAudioModule());
}

// The pattern every module follows: its initialisation hook creates and
// installs the interface object under the module's label, its clean-up hook
// destroys it, frees it under the same label and empties the slot.
struct Physics2DManagerStandIn : IPhysics2D
{
    // The object is gone once the clean-up hook returns, so this static count is the evidence that
    // its destructor ran.
    ~Physics2DManagerStandIn() override { ++destroyed; }
    static inline int destroyed = 0;
};

void InitializePhysics2DStandIn()
{
    SetPhysics2DModule(NewWithLabel<Physics2DManagerStandIn>(kMemPhysics2D));
}
void CleanupPhysics2DStandIn()
{
    // The getter hands back the interface type, so the cast restores the concrete type that was
    // allocated.
    DeleteWithLabel(static_cast<Physics2DManagerStandIn*>(GetPhysics2DModule()), kMemPhysics2D);
    SetPhysics2DModule(nullptr);
}

TEST(ModuleInterfaces, ModuleHooksInstallAndRemoveTheirObject)
{
    ModuleCallbacks callbacks;
    callbacks.initialize.Register(&InitializePhysics2DStandIn);
    callbacks.cleanup.Register(&CleanupPhysics2DStandIn);
    EXPECT_EQ(nullptr, GetPhysics2DModule());
    callbacks.initialize.Invoke();
    ASSERT_NE(nullptr, GetPhysics2DModule());
    // The object has to start on a 16-byte boundary: an address ending in hex 40 passes, one
    // ending in 48 leaves 8.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(GetPhysics2DModule()) % 16);
    // Reset right before the clean-up, so the 1 expected below comes from that one Invoke.
    Physics2DManagerStandIn::destroyed = 0;
    callbacks.cleanup.Invoke();
    EXPECT_EQ(nullptr, GetPhysics2DModule());
    EXPECT_EQ(1, Physics2DManagerStandIn::destroyed);
}
} // namespace
