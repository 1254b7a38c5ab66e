/*
 * Drives FlareManager through a stub projection and a stub raycast, so no real camera or physics
 * scene is needed. A test registers a camera key, adds a flare through AddAt, calls
 * UpdateVisibility once per simulated frame and reads the result with GetIntensity. The manager
 * keeps an intensity for each pair of camera and flare, and an update moves it a step towards
 * visible or hidden instead of switching it. The tests pin the step sizes, the visibility
 * conditions and the values found in new, reused and removed entries.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/RaycastHit.h"
#include "Runtime/Lighting/HaloFlareManagers.h"
#include "Runtime/core/modules/IRaycast.h"

namespace
{
// The viewport is the world's x and y; z is the depth.
Vector3f PlainViewport(void*, const Vector3f& world)
{
    // The position passes through unchanged, so a flare at (0.5, 0.5, 10) sits in the middle of
    // the viewport at depth 10.
    return world;
}

// Hits everything on the layers it is asked about.
class EverywhereRaycast : public IRaycast
{
public:
    bool Raycast(const Ray&, int layerMask, int, RaycastHit&, float) override
    {
        ++calls;
        // A mask of 0 hits nothing, so a flare that ignores every layer stays visible whether or
        // not the manager casts the ray.
        return layerMask != 0;
    }
    int calls = 0;
};

// Serves only as a key for the camera's entries. There is no object at this address, so it must
// not be dereferenced.
const Camera* const kCamera = reinterpret_cast<const Camera*>(16);

FlareManager::VisibilityInputs Inputs(IRaycast* raycast = nullptr)
{
    // The 0.1 here times the 3.0 that AddAt passes last gives the 0.3 step that the tests expect
    // for one frame of fading in.
    return {&PlainViewport, nullptr, Vector3f(0.5f, 0.5f, 0.0f), 100.0f, 0.1f, raycast};
}

int AddAt(FlareManager& manager, const Vector3f& position, bool directional = false, UInt32 ignore = 0xFFFFFFFFu)
{
    const int handle = manager.AddFlare();
    manager.UpdateFlare(handle, 0, position, directional, ColorRGBA(1, 1, 1, 1), 1, ignore, 1.0f, 3.0f);
    return handle;
}
} // namespace

TEST(FlareManagerTest, VisibleFlaresFadeInInFourFramesAndOutInSeven)
{
    FlareManager manager;
    manager.AddCamera(kCamera);
    const int handle = AddAt(manager, Vector3f(0.5f, 0.5f, 10.0f));
    const float in[] = {0.3f, 0.6f, 0.9f, 1.0f};
    for (float expected : in)
    {
        manager.UpdateVisibility(kCamera, Inputs());
        EXPECT_NEAR(expected, manager.GetIntensity(kCamera, handle), 1e-6f);
    }
    manager.UpdateFlare(handle, 0, Vector3f(0.5f, 0.5f, 200.0f), false, ColorRGBA(1, 1, 1, 1), 1, ~0u, 1.0f,
                        3.0f); // beyond the far plane
    // Seven frames from 1 to 0 mean a step between 1/7 and 1/6, slower than the 0.3 of fading in.
    // The cap of 20 ends the loop if the intensity never reaches 0.
    int frames = 0;
    while (manager.GetIntensity(kCamera, handle) > 0.0f && frames < 20)
    {
        manager.UpdateVisibility(kCamera, Inputs());
        ++frames;
    }
    EXPECT_EQ(7, frames);
}

TEST(FlareManagerTest, TargetNeedsTheViewportInteriorTheFarPlaneAndAFreeLine)
{
    struct Case
    {
        const char* name;
        Vector3f position;
        bool directional;
        UInt32 ignore;
        bool withRaycast;
        // The borders count as outside: x = 0, x = 1 and y = 1 are all hidden. A directional flare
        // at x = 0, y = 0 is still visible, so its position is not tested as a plain world point,
        // but a negative depth hides it too.
        bool visible;
    } cases[] = {
        {"centre", {0.5f, 0.5f, 10.0f}, false, 0xFFFFFFFFu, false, true},
        {"left border", {0.0f, 0.5f, 10.0f}, false, 0xFFFFFFFFu, false, false},
        {"right border", {1.0f, 0.5f, 10.0f}, false, 0xFFFFFFFFu, false, false},
        {"top border", {0.5f, 1.0f, 10.0f}, false, 0xFFFFFFFFu, false, false},
        {"far", {0.5f, 0.5f, 150.0f}, false, 0xFFFFFFFFu, false, false},
        {"directional ignores far", {0.0f, 0.0f, 150.0f}, true, 0xFFFFFFFFu, false, true},
        {"behind the camera", {0.5f, 0.5f, -10.0f}, false, 0xFFFFFFFFu, false, false},
        {"directional behind the camera", {0.0f, 0.0f, -150.0f}, true, 0xFFFFFFFFu, false, false},
        {"occluded", {0.5f, 0.5f, 10.0f}, false, 6u, true, false},
        {"every layer ignored", {0.5f, 0.5f, 10.0f}, false, 0xFFFFFFFFu, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlareManager manager;
        manager.AddCamera(kCamera);
        const int handle = AddAt(manager, c.position, c.directional, c.ignore);
        EverywhereRaycast raycast;
        manager.UpdateVisibility(kCamera, Inputs(c.withRaycast ? &raycast : nullptr));
        // A single update is enough to tell the cases apart: a visible flare has made its first
        // step to 0.3, a hidden one is still at 0.
        EXPECT_NEAR(c.visible ? 0.3f : 0.0f, manager.GetIntensity(kCamera, handle), 1e-6f);
    }
}

TEST(FlareManagerTest, CamerasWithoutALayerAndReusedSlotsStartAtZero)
{
    FlareManager manager;
    const int first = AddAt(manager, Vector3f(0.5f, 0.5f, 10.0f));
    manager.UpdateVisibility(kCamera, Inputs()); // no flare layer: nothing
    EXPECT_EQ(-1.0f, manager.GetIntensity(kCamera, first));
    // The flare is older than the camera's entry here, yet the next update lifts it to 0.3, so
    // AddCamera has to make room for flares that already exist.
    manager.AddCamera(kCamera);
    manager.UpdateVisibility(kCamera, Inputs());
    EXPECT_NEAR(0.3f, manager.GetIntensity(kCamera, first), 1e-6f);
    manager.DeleteFlare(first);
    manager.UpdateVisibility(kCamera, Inputs()); // unused entries keep their value
    EXPECT_NEAR(0.3f, manager.GetIntensity(kCamera, first), 1e-6f);
    EXPECT_EQ(first, manager.AddFlare());
    // The freed handle comes back with the old 0.3 cleared; otherwise a new flare would start
    // partly faded in.
    EXPECT_EQ(0.0f, manager.GetIntensity(kCamera, first));
    const int second = manager.AddFlare();
    EXPECT_EQ(0.0f, manager.GetIntensity(kCamera, second));
    EXPECT_EQ(3.0f, manager.Find(second)->fadeSpeed);
    manager.RemoveCamera(kCamera);
    EXPECT_EQ(-1.0f, manager.GetIntensity(kCamera, first));
}
