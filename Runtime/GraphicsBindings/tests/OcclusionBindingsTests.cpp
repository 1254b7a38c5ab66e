// The managed occlusion area and portal over their engine components.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "managed/engine/OcclusionComponents.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace occlusion_bindings_tests
{
using DazazEngine::Vector3;

// Checks that values cross between a managed wrapper and the engine component behind it, in both
// directions for the area's box, and that a wrapper with nothing behind it raises a managed error.
// Attach builds a native component on a new object and hands back both ends of the pair, so a test
// can write through one end and read through the other.
class OcclusionBindingsTest : public EngineWorldTest
{
protected:
    template <typename T, typename Managed> std::pair<T*, Managed*> Attach(const char* name)
    {
        T* native = CreateObject<T>();
        native->Reset();
        Make(name)->GetGameObject().AddComponentInternal(native);
        // The cast is unchecked, so Managed has to be the class that wraps T. Callers assert that
        // the wrapper is not null before they use it.
        return {native, static_cast<Managed*>(GetScriptingWrapper(native))};
    }
};

TEST_F(OcclusionBindingsTest, AreaBoxAndPortalFlagReachTheEngineComponents)
{
    const auto made1 = Attach<OcclusionArea, DazazEngine::OcclusionArea>("area");
    auto* area = made1.first;
    auto* managedArea = made1.second;
    ASSERT_NE(nullptr, managedArea);
    managedArea->OcclusionAreaSetCenter(Vector3{1.0f, -2.0f, 3.5f});
    managedArea->OcclusionAreaSetSize(Vector3{10.0f, 20.0f, 30.0f});
    EXPECT_EQ(-2.0f, area->GetCenter().y);
    EXPECT_EQ(30.0f, area->GetSize().z);
    // Written on the engine side this time: the managed getter has to read 6 from the component,
    // not the 3.5 it was handed earlier.
    area->SetCenter(Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(6.0f, managedArea->OcclusionAreaGetCenter().z);
    EXPECT_EQ(20.0f, managedArea->OcclusionAreaGetSize().y);

    // Numbers that are not finite are refused with a line; the box stays.
    {
        LogCapture log;
        managedArea->OcclusionAreaSetCenter(Vector3{std::nanf(""), 0.0f, 0.0f});
        managedArea->OcclusionAreaSetSize(Vector3{1.0f, INFINITY, 1.0f});
        EXPECT_EQ(1, log.CountMessages("OcclusionArea.center: (nan, 0, 0) is not finite", kLogTypeWarning))
            << log.ConsoleText();
        EXPECT_EQ(1, log.CountMessages("OcclusionArea.size: (1, inf, 1) is not finite", kLogTypeWarning));
    }
    // Both checks read the axis that was sent the bad number: x still holds the 4 set natively, y
    // the 20 set through the wrapper.
    EXPECT_EQ(4.0f, area->GetCenter().x);
    EXPECT_EQ(20.0f, area->GetSize().y);

    const auto made2 = Attach<OcclusionPortal, DazazEngine::OcclusionPortal>("portal");
    auto* portal = made2.first;
    auto* managedPortal = made2.second;
    ASSERT_NE(nullptr, managedPortal);
    managedPortal->set_open(false);
    EXPECT_FALSE(portal->GetOpen());
    managedPortal->set_open(true);
    EXPECT_TRUE(portal->GetOpen());
    EXPECT_TRUE(managedPortal->get_open());
}

// A wrapper without an engine component, or whose component is gone, raises
// with an empty message.
TEST_F(OcclusionBindingsTest, DetachedAndDestroyedComponentsRaiseNullReference)
{
    auto* detachedArea = ro2ded::New<DazazEngine::OcclusionArea>();
    auto* detachedPortal = ro2ded::New<DazazEngine::OcclusionPortal>();
    const auto made3 = Attach<OcclusionArea, DazazEngine::OcclusionArea>("gone");
    auto* area = made3.first;
    auto* managedArea = made3.second;
    // The engine object goes while its wrapper stays reachable. This is the second way to lose a
    // component, beside the two wrappers above that never had one.
    Object::Delete(area);
    // Wrapping the calls lets the loop catch one raise at a time; run in a row, the first raise
    // would end the test body.
    const std::function<void()> calls[] = {
        [&] { detachedArea->OcclusionAreaGetCenter(); },
        [&] {
            detachedArea->OcclusionAreaSetSize(Vector3{1, 1, 1});
        },
        [&] { detachedPortal->get_open(); },
        [&] { detachedPortal->set_open(true); },
        [&] { managedArea->OcclusionAreaGetSize(); },
    };
    for (const auto& call : calls)
    {
        const ManagedRaise raised = ManagedRaiseOf(call);
        EXPECT_EQ("System.NullReferenceException", raised.className);
        EXPECT_EQ("", raised.message);
    }
}
} // namespace occlusion_bindings_tests
