/*
 * Checks culling groups on three levels: the native class called directly, the registered script
 * calls found by name, and the managed DazazEngine::CullingGroup above them. The fixture points
 * the groups' events at a static method that records each call, and Cull runs one camera cull over
 * a fixed box, so a typical test sets up spheres, culls, then reads state bytes and recorded
 * calls. The list of enabled groups is global and is made and dropped around each test. Tests that
 * use script calls must register them before the first managed group is made and clear them at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/CullingGroup/CullingGroup.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/CullingGroup.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Object.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SwappedInternalCalls.h"

namespace culling_group_tests
{
// The script side of a group: the static method events are sent to.
struct ScriptGroup : System::Object
{
    // One recorded call. The events are copied out of the sender's buffer, so a test can read them
    // after the call has returned.
    struct Call
    {
        System::Object* group;
        std::vector<CullingGroupEvent> events;
    };
    // Shared by all groups of a test. SetUp empties it, and tests empty it again between culls to
    // count the calls of one cull.
    static inline std::vector<Call> s_Calls;

    // Script code run by each call (after it is recorded), when set.
    static inline void (*s_OnCall)() = nullptr;

    // The group comes as an argument because the method is static. The three parameters are what
    // SetUp's lookup asks for.
    static void SendEvents(System::Object* group, System::IntPtr events, int32_t count)
    {
        const CullingGroupEvent* first = static_cast<const CullingGroupEvent*>(events.m_value);
        // A count of 0 gives an empty range and is still recorded, so tests can tell a call
        // without events from no call.
        s_Calls.push_back(Call{group, std::vector<CullingGroupEvent>(first, first + count)});
        if (s_OnCall != nullptr)
            s_OnCall();
    }
    // Carries the same namespace and class name as the managed group used further down, but under
    // the test's own assembly name.
    static void DefineClass(ro2ded::ClassBuilder<ScriptGroup>& c)
    {
        c.Name("CullingGroupTests.dll", "DazazEngine", "CullingGroup").Method("SendEvents", &ScriptGroup::SendEvents);
    }
};

// Six planes of a box from -20 to 20 on every axis.
const Plane kBoxPlanes[6] = {Plane(1, 0, 0, 20),  Plane(-1, 0, 0, 20), Plane(0, 1, 0, 20),
                             Plane(0, -1, 0, 20), Plane(0, 0, 1, 20),  Plane(0, 0, -1, 20)};
// No camera object is made for this id. The tests need just an id that the cull's input and a
// group's target can share or differ in.
const InstanceID kCamera = 4242;

class CullingGroupTest : public ::testing::Test
{
protected:
    // Runs once, before the first SetUp, which already looks up a managed method and creates a
    // managed object.
    static void SetUpTestSuite()
    {
        const char* argv[] = {"cullinggroup_tests"};
        ASSERT_TRUE(InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv));
    }
    void SetUp() override
    {
        // Has to come before any group is made, since a new group is enabled and enters this list
        // at once.
        InitializeCullingGroups();
        ScriptGroup::s_Calls.clear();
        // From here on events reach the recorder instead of the engine's own managed method; 3 is
        // the number of parameters.
        SetCullingGroupSendEventsMethod(FindScriptingMethodByName(ro2ded::ClassOf<ScriptGroup>(), "SendEvents", 3));
        self = ro2ded::New<ScriptGroup>();
        // The groups hold their script objects weakly: the test holds its
        // own, as a script's variable would.
        selfHandle = ro2ded::GCHandleNew(self);
    }
    void TearDown() override
    {
        ro2ded::GCHandleFree(selfHandle);
        // The empty method sends later groups back to the core scripting classes, and clearing
        // s_OnCall keeps one test's callback from running in the next test's cull.
        SetCullingGroupSendEventsMethod(ScriptingMethodPtr());
        ScriptGroup::s_OnCall = nullptr;
        // Groups that were locals of the test body are already destroyed at this point and have
        // left the list.
        CleanupCullingGroups();
    }

    // Uses the same entry point as a real camera's cull, so one call evaluates every enabled group
    // and then sends events for those that target the given camera. A different id plays the part
    // of another camera.
    void Cull(InstanceID camera = kCamera)
    {
        CullingGroupCameraInput input;
        input.planes = kBoxPlanes;
        input.planeCount = 6;
        input.camera = camera;
        CullCullingGroups(input);
    }

    ScriptGroup* self = nullptr;
    uint32_t selfHandle = 0;
};

TEST_F(CullingGroupTest, EnablingKeepsTheGlobalListCompact)
{
    CullingGroup* made = CreateCullingGroup(self);
    EXPECT_EQ(made, GetCullingGroups()->back());
    EXPECT_EQ(self, made->GetManagedSelf());
    DestroyCullingGroup(made);
    DestroyCullingGroup(nullptr);
    EXPECT_TRUE(GetCullingGroups()->empty());

    // The constructors enable the groups, so they take slots 0, 1 and 2 in this order.
    CullingGroup a(self), b(self), c(self);
    dynamic_array<CullingGroup*>& list = *GetCullingGroups();
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(0, a.GetListIndex());
    // The last group fills the freed slot: [a, b, c] becomes [c, b]. The index stored in c has to
    // change from 2 to 0 with it, or removing c later would hit another group's slot.
    a.SetEnabled(false);
    EXPECT_FALSE(a.GetEnabled());
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(&c, list[0]);
    EXPECT_EQ(0, c.GetListIndex());
    // Enabling appends instead of taking the old slot back, which gives [c, b, a].
    a.SetEnabled(true);
    EXPECT_EQ(2, a.GetListIndex());
    // Disposing also takes the group out of the list: a moves from slot 2 into slot 1, leaving [c,
    // a].
    b.Dispose();
    EXPECT_FALSE(b.GetEnabled());
    EXPECT_EQ(2u, list.size());
    EXPECT_EQ(&a, list[1]);
    EXPECT_EQ(1, a.GetListIndex());
}

// At shut-down the list goes while a script still holds a group: the group
// is out of every list, and disposing or destroying it later is harmless.
TEST_F(CullingGroupTest, AGroupThatOutlivesTheShutDownLeavesNoListBehind)
{
    CullingGroup* kept = CreateCullingGroup(self);
    ASSERT_EQ(0, kept->GetListIndex());
    // The clean-up has to reset the index of a group still listed. With an index of 0 left over,
    // the Dispose below would try to leave a list that no longer exists.
    CleanupCullingGroups();
    EXPECT_EQ(nullptr, GetCullingGroups());
    EXPECT_EQ(-1, kept->GetListIndex());
    EXPECT_FALSE(kept->GetEnabled());
    kept->Dispose();
    DestroyCullingGroup(kept);
    // Puts back the list that SetUp made, so TearDown finds the state it expects.
    InitializeCullingGroups();
}

TEST_F(CullingGroupTest, SphereCountsAndErasingAreChecked)
{
    CullingGroup group(self);
    Sphere spheres[4] = {Sphere(Vector3f(0, 0, 0), 1), Sphere(Vector3f(1, 0, 0), 1), Sphere(Vector3f(2, 0, 0), 1),
                         Sphere(Vector3f(3, 0, 0), 1)};
    // With a null owner nothing keeps the storage alive for the group, so the array must stay in
    // scope while the group uses it. The group works on the array itself, as the erasing below
    // shows.
    group.SetBoundingSpheres(spheres, 4, nullptr);
    EXPECT_EQ(4, group.GetSphereCount());
    {
        LogCapture log;
        // 5 is one more than the array holds and -1 is below zero. Both are refused with the same
        // warning, and the count stays 4.
        group.SetBoundingSphereCount(5);
        group.SetBoundingSphereCount(-1);
        EXPECT_EQ(2, log.CountMessages("Bounding sphere count must be less or equal to the bounding sphere array.",
                                       kLogTypeWarning));
        EXPECT_EQ(4, group.GetSphereCount());
    }
    // The fourth sphere stays in the array but leaves the group, so index 3 is out of bounds for
    // the erasing below although the storage has room for it.
    group.SetBoundingSphereCount(3);
    // Visible in band 5: a mark that shows whether the state byte moves along with its sphere.
    group.GetStates()[2] = 0x85;
    {
        LogCapture log;
        group.EraseSwapBack(3);
        group.EraseSwapBack(-1);
        EXPECT_EQ(2, log.CountMessages("CullingGroup index is out of bounds", kLogTypeError));
        EXPECT_EQ(3, group.GetSphereCount());
    }
    // The last sphere, with x = 2, lands in slot 0 together with its state byte, and the count
    // goes from 3 to 2.
    group.EraseSwapBack(0);
    EXPECT_EQ(2, group.GetSphereCount());
    EXPECT_EQ(2.0f, spheres[0].center.x);
    EXPECT_EQ(0x85, group.GetStates()[0]);
    // The last index only shrinks the count.
    group.EraseSwapBack(1);
    EXPECT_EQ(1, group.GetSphereCount());
    EXPECT_EQ(2.0f, spheres[0].center.x);
    EXPECT_EQ(1.0f, spheres[1].center.x);
}

TEST_F(CullingGroupTest, BoundingDistancesAreLimitedAndSorted)
{
    CullingGroup group(self);
    // A sphere past every limit gets the number of limits as its band, so 127 limits give bands 0
    // to 127, all that seven bits can hold. With 128 limits the last band would be 0x80, which is
    // the visible bit.
    std::vector<float> distances(127);
    for (size_t i = 0; i < distances.size(); ++i)
        distances[i] = float(i);
    group.SetBoundingDistances(distances.data(), 127);
    EXPECT_EQ(127, group.GetBoundingDistanceCount());
    // Limits are stored squared, so 126 is kept as 15876; any of the four lanes would do for the
    // check.
    EXPECT_EQ(126.0f * 126.0f, group.GetBoundingDistances()[126].w);

    distances.push_back(200.0f);
    const float unsorted[3] = {1, 3, 2};
    {
        LogCapture log;
        // The added 200 keeps the order ascending, so the count of 128 is the one reason to refuse
        // this call.
        group.SetBoundingDistances(distances.data(), 128);
        EXPECT_EQ(1,
                  log.CountMessages("CullingGroup only supports a maximum of 127 bounding distances.", kLogTypeError));
        group.SetBoundingDistances(unsorted, 3);
        EXPECT_EQ(
            1, log.CountMessages("CullingGroup bounding distances must be sorted in ascending order.", kLogTypeError));
    }
    // Neither refused call has touched the 127 limits set before.
    EXPECT_EQ(127, group.GetBoundingDistanceCount());

    // Values that make no band are refused, naming the member and the value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The second and third rows ascend, so the order check alone would accept them. Squared, minus
    // infinity would even look like an infinite limit.
    const float refused[][2] = {{1, nan}, {-1, 2}, {-std::numeric_limits<float>::infinity(), 2}};
    for (const float* values : refused)
    {
        LogCapture log;
        group.SetBoundingDistances(values, 2);
        ASSERT_EQ(1u, log.messages.size()) << values[0] << " " << values[1];
        EXPECT_EQ(1, log.CountMessages("CullingGroup.SetBoundingDistances: ", kLogTypeWarning)) << log.messages[0].text;
        EXPECT_EQ(127, group.GetBoundingDistanceCount());
    }

    // Equal neighbours are accepted; the order check refuses just a limit smaller than the one
    // before it.
    const float equal[3] = {1, 1, std::numeric_limits<float>::infinity()};
    group.SetBoundingDistances(equal, 3);
    EXPECT_EQ(3, group.GetBoundingDistanceCount());
    EXPECT_TRUE(group.IsLastDistanceInfinite());
    // A null pointer clears the bands whatever the count says, and the infinite flag goes with
    // them.
    group.SetBoundingDistances(nullptr, 5);
    EXPECT_EQ(0, group.GetBoundingDistanceCount());
    EXPECT_FALSE(group.IsLastDistanceInfinite());
}

TEST_F(CullingGroupTest, DistanceBandsAndVisibilityAfterACull)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::vector<float> distances;
        float x;
        int band;
        bool visible;
    };
    // Distances from a reference point at x = -9; the frustum box ends at 20,
    // so x = 16 (distance 25) is inside it: only the band rule hides it.
    const Case cases[] = {
        {{10, 20, inf}, 6, 1, true},  {{10, 20}, 9.5f, 1, true}, {{10, 20}, 16, 2, false},
        {{10, 20, inf}, 16, 2, true}, // an infinite last distance keeps it
        {{10, 20, inf}, 8, 1, true},  {{10, 20}, -4, 0, true},   {{}, 5, 0, true},
        {{}, 30, 0, false},
    };
    // At x = 6 the distance is 15, past 10 but not 20, so band 1; at x = -4 it is 5, so band 0.
    // Past a finite last limit the band equals the number of limits and the sphere is hidden even
    // inside the box. Without limits the band is 0 and the planes alone decide: x = 5 shows, x =
    // 30 does not.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        // A new group for each case, so no state byte carries over from the case before.
        CullingGroup group(self);
        group.SetTargetCamera(kCamera);
        group.SetDistanceReferencePoint(Vector3f(-9, 0, 0));
        Sphere sphere(Vector3f(c.x, 0, 0), 1.0f);
        group.SetBoundingSpheres(&sphere, 1, nullptr);
        // For the cases without limits the count is 0, which leaves the group without bands.
        group.SetBoundingDistances(c.distances.data(), int(c.distances.size()));
        Cull();
        EXPECT_EQ(c.band, group.GetDistance(0));
        EXPECT_EQ(c.visible, group.IsVisible(0));
    }
}

// A sphere the script set to values that are not numbers keeps its state
// (no event), with one line for the group however often it is culled.
TEST_F(CullingGroupTest, ASphereThatIsNotANumberKeepsItsStateWithOneLine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each of the three spheres spoils a different part: a NaN centre, a NaN radius and an
    // infinite coordinate.
    for (const Sphere& bad :
         {Sphere(Vector3f(nan, 0, 0), 1.0f), Sphere(Vector3f(6, 0, 0), nan), Sphere(Vector3f(6, inf, 0), 1.0f)})
    {
        CullingGroup group(self);
        group.SetTargetCamera(kCamera);
        group.SetDistanceReferencePoint(Vector3f(-9, 0, 0));
        const float distances[] = {10, 20};
        group.SetBoundingDistances(distances, 2);
        // After the first cull the spheres stand at distances 15 and 39: one visible in band 1,
        // the other hidden in band 2. The bad values must then preserve a set visible bit as well
        // as a cleared one.
        Sphere spheres[2] = {Sphere(Vector3f(6, 0, 0), 1.0f), Sphere(Vector3f(30, 0, 0), 1.0f)};
        group.SetBoundingSpheres(spheres, 2, nullptr);
        Cull();
        ASSERT_TRUE(group.IsVisible(0));
        ASSERT_EQ(1, group.GetDistance(0));
        ASSERT_FALSE(group.IsVisible(1));
        LogCapture log;
        // The group reads this array at each cull, so a plain write changes its spheres with no
        // setter called. The values can therefore be checked no earlier than in the cull.
        spheres[0] = bad;
        spheres[1] = bad;
        // Two bad spheres over two culls give four occasions to warn, yet one line is expected.
        Cull();
        Cull();
        EXPECT_TRUE(group.IsVisible(0));
        EXPECT_EQ(1, group.GetDistance(0));
        EXPECT_FALSE(group.IsVisible(1));
        EXPECT_EQ(2, group.GetDistance(1));
        EXPECT_EQ(1, log.CountMessages("bounding sphere's centre or radius is not a finite number", kLogTypeWarning));
    }
}

TEST_F(CullingGroupTest, AGroupOfAnotherCameraLosesVisibilityAndSendsNothing)
{
    CullingGroup group(self);
    group.SetTargetCamera(kCamera);
    Sphere spheres[2] = {Sphere(Vector3f(0, 0, 0), 1), Sphere(Vector3f(3, 0, 0), 1)};
    group.SetBoundingSpheres(spheres, 2, nullptr);
    Cull();
    EXPECT_TRUE(group.IsVisible(0));
    ScriptGroup::s_Calls.clear();
    // Another camera's cull still evaluates the group, but all its spheres count as hidden. The
    // visible bits drop without any call to the script.
    Cull(kCamera + 1);
    EXPECT_FALSE(group.IsVisible(0));
    EXPECT_FALSE(group.IsVisible(1));
    EXPECT_TRUE(ScriptGroup::s_Calls.empty());
}

TEST_F(CullingGroupTest, EventsGoToTheScriptInTwoPassesEvenWhenNothingChanged)
{
    CullingGroup group(self);
    group.SetTargetCamera(kCamera);
    Sphere spheres[3] = {Sphere(Vector3f(0, 0, 0), 1), Sphere(Vector3f(50, 0, 0), 1), Sphere(Vector3f(5, 0, 0), 1)};
    group.SetBoundingSpheres(spheres, 3, nullptr);
    // One infinite limit puts every sphere in band 0, so the state bytes can differ in the visible
    // bit alone.
    const float distances[1] = {std::numeric_limits<float>::infinity()};
    group.SetBoundingDistances(distances, 1);
    group.SetDistanceReferencePoint(Vector3f(0, 0, 0));
    Cull();
    ASSERT_EQ(2u, ScriptGroup::s_Calls.size());
    // The event records do not name their group; the script object passed along tells the static
    // method whose events they are.
    EXPECT_EQ(self, ScriptGroup::s_Calls[0].group);
    // First pass: the spheres that became visible.
    ASSERT_EQ(2u, ScriptGroup::s_Calls[0].events.size());
    EXPECT_EQ(0, ScriptGroup::s_Calls[0].events[0].index);
    EXPECT_EQ(0, ScriptGroup::s_Calls[0].events[0].prevState);
    EXPECT_EQ(0x80, ScriptGroup::s_Calls[0].events[0].thisState);
    EXPECT_EQ(2, ScriptGroup::s_Calls[0].events[1].index);
    // Second pass: the rest (the far sphere stays invisible in band 0: no change).
    EXPECT_TRUE(ScriptGroup::s_Calls[1].events.empty());

    // Moving a sphere out makes one second-pass event; the next cull with
    // no change still calls twice with count 0.
    spheres[0].center = Vector3f(40, 0, 0);
    ScriptGroup::s_Calls.clear();
    // At x = 40 a sphere of radius 1 lies wholly outside the box, which ends at 20. The band stays
    // 0, so the state goes from 0x80 to 0x00.
    Cull();
    ASSERT_EQ(2u, ScriptGroup::s_Calls.size());
    EXPECT_TRUE(ScriptGroup::s_Calls[0].events.empty());
    ASSERT_EQ(1u, ScriptGroup::s_Calls[1].events.size());
    EXPECT_EQ(0x80, ScriptGroup::s_Calls[1].events[0].prevState);
    EXPECT_EQ(0x00, ScriptGroup::s_Calls[1].events[0].thisState);
    ScriptGroup::s_Calls.clear();
    Cull();
    ASSERT_EQ(2u, ScriptGroup::s_Calls.size());
    EXPECT_TRUE(ScriptGroup::s_Calls[0].events.empty());
    EXPECT_TRUE(ScriptGroup::s_Calls[1].events.empty());
}

// The script may dispose the group from its first callback: the group stops
// sending and is freed once the sending returns, leaving the list intact.
TEST_F(CullingGroupTest, DisposingFromTheFirstCallbackEndsTheSending)
{
    // Static because the callback is a plain function pointer: the lambda below may not capture
    // anything, but it can use a static variable.
    static CullingGroup* s_Group;
    s_Group = CreateCullingGroup(self);
    // This group stands in slot 1 behind the one being destroyed and is moved to slot 0 while
    // events are being sent. It must still get both of its calls, neither skipped nor served
    // twice.
    CullingGroup* other = CreateCullingGroup(self);
    for (CullingGroup* group : {s_Group, other})
        group->SetTargetCamera(kCamera);
    Sphere sphere(Vector3f(0, 0, 0), 1);
    s_Group->SetBoundingSpheres(&sphere, 1, nullptr);
    ScriptGroup::s_OnCall = []
    {
        // Unset before anything else, so the calls that follow for the other group do not destroy
        // s_Group a second time.
        ScriptGroup::s_OnCall = nullptr;
        // This runs inside the first of the two calls for s_Group. The second call must not
        // follow, and the pointer may not be used again after the cull.
        DestroyCullingGroup(s_Group);
    };
    Cull();
    // One call for the disposed group, two for the other.
    EXPECT_EQ(3u, ScriptGroup::s_Calls.size());
    ASSERT_EQ(1u, GetCullingGroups()->size());
    EXPECT_EQ(other, GetCullingGroups()->front());
    EXPECT_EQ(0, other->GetListIndex());
    // Cleared so that the second cull shows the remaining group alone, with its usual two calls.
    ScriptGroup::s_Calls.clear();
    Cull();
    EXPECT_EQ(2u, ScriptGroup::s_Calls.size());
    DestroyCullingGroup(other);
}

TEST_F(CullingGroupTest, QueryIndicesFiltersByVisibilityAndBand)
{
    CullingGroup group(self);
    Sphere spheres[5];
    group.SetBoundingSpheres(spheres, 5, nullptr);
    // As visibility and band: visible 0, hidden 1, visible 1, hidden 0, visible 1. The states are
    // written by hand and no cull runs, so the queries see exactly these.
    const UInt8 states[5] = {0x80, 0x01, 0x81, 0x00, 0x81};
    for (int i = 0; i < 5; ++i)
        group.GetStates()[i] = states[i];
    int result[5] = {-1, -1, -1, -1, -1};
    // With the distance ignored, the band argument 0 plays no part and all visible spheres match:
    // 0, 2 and 4.
    EXPECT_EQ(3, group.QueryIndices(true, 0, CullingGroup::kIgnoreDistance, result, 0, 5));
    EXPECT_EQ(0, result[0]);
    EXPECT_EQ(2, result[1]);
    EXPECT_EQ(4, result[2]);
    // Without options both conditions must hold, which leaves spheres 2 and 4. A null result array
    // makes the query count them without writing.
    EXPECT_EQ(2, group.QueryIndices(true, 1, 0, nullptr, 0, 0));
    // Sphere 1 is in band 1 too but lies before the first index 2, so again 2 and 4 are counted.
    EXPECT_EQ(2, group.QueryIndices(false, 1, CullingGroup::kIgnoreVisibility, nullptr, 2, 0));
    // With a result array the scan stops after resultLength indices.
    EXPECT_EQ(1, group.QueryIndices(false, 0, 3, result, 1, 1));
    // Option 3 sets both ignore bits, so every sphere matches; starting at 1 with room for one
    // index yields sphere 1.
    EXPECT_EQ(1, result[0]);
}

TEST_F(CullingGroupTest, ManySpheresOverWorkerJobsMatchTheSingleThreadAnswer)
{
    // Both groups use parts of this one array, split at 1700. It must not be resized after they
    // have taken their pointers, since that could move the storage.
    std::vector<Sphere> spheres(3000);
    for (size_t i = 0; i < spheres.size(); ++i)
        spheres[i] = Sphere(Vector3f(float(i % 60) - 30.0f, 0, 0), 0.5f);
    CullingGroup first(self), second(self);
    first.SetTargetCamera(kCamera);
    second.SetTargetCamera(kCamera);
    first.SetBoundingSpheres(spheres.data(), 1700, nullptr);
    second.SetBoundingSpheres(spheres.data() + 1700, 1300, nullptr);
    // The three workers have to exist before the cull and are taken down right after it, so the
    // other tests do not run with them.
    CreateJobQueue("Culling Group Test Jobs", "Worker Thread", 3);
    Cull();
    DestroyJobQueue();
    // The box ends at 20 and the radius is 0.5, so a centre up to 20.5 still touches it: x = 20
    // shows and x = 21 does not. Centres are whole numbers, so none lies on the boundary, where
    // rounding could decide.
    for (int i = 0; i < 1700; ++i)
        ASSERT_EQ(std::fabs(spheres[size_t(i)].center.x) <= 20.5f, first.IsVisible(i)) << i;
    // The second group counts its spheres from 0, so its index i is sphere 1700 + i of the shared
    // array.
    for (int i = 0; i < 1300; ++i)
        ASSERT_EQ(std::fabs(spheres[size_t(i) + 1700].center.x) <= 20.5f, second.IsVisible(i)) << i;
}

// A script object of the bound kind: the native group in its first field.
struct BoundGroup : System::Object
{
    // Must stay the first field: the bindings read and write the native pointer at a fixed offset
    // right after the object header.
    System::IntPtr m_Ptr;
    static void DefineClass(ro2ded::ClassBuilder<BoundGroup>& c)
    {
        c.Name("CullingGroupTests.dll", "DazazEngine", "BoundCullingGroup").Field("m_Ptr", &BoundGroup::m_Ptr);
    }
};

// Finds a registered call by its full name and casts the address to the given signature. Neither
// the compiler nor the lookup compares the two, so Signature has to repeat the binding's parameter
// and return types exactly.
template <typename Signature> Signature* ScriptCall(const char* name)
{
    return reinterpret_cast<Signature*>(
        const_cast<void*>(FindScriptingInternalCall((std::string("DazazEngine.CullingGroup::") + name).c_str())));
}

TEST_F(CullingGroupTest, ScriptCallsOwnTheGroupThroughTheObjectAndCheckIndices)
{
    RegisterAllInternalCalls();
    BoundGroup* bound = ro2ded::New<BoundGroup>();
    // Asserted before Init runs, because Init writes the native pointer at this offset whatever
    // the class looks like.
    ASSERT_EQ(16, reinterpret_cast<char*>(&bound->m_Ptr) - reinterpret_cast<char*>(bound));
    // Hides the fixture's self on purpose of the calls below, which need the object with the
    // native field and not the event recorder.
    auto* self = reinterpret_cast<ScriptingObjectPtr>(bound);
    ScriptCall<void(ScriptingObjectPtr)>("Init")(self);
    CullingGroup* group = static_cast<CullingGroup*>(bound->m_Ptr.m_value);
    ASSERT_NE(nullptr, group);
    EXPECT_TRUE(ScriptCall<bool(ScriptingObjectPtr)>("get_enabled")(self));
    ScriptCall<void(ScriptingObjectPtr, bool)>("set_enabled")(self, false);
    EXPECT_FALSE(group->GetEnabled());
    EXPECT_FALSE(ScriptCall<bool(ScriptingObjectPtr)>("get_enabled")(self));
    // Enabled again because the cull below skips groups that are not in the enabled list.
    ScriptCall<void(ScriptingObjectPtr, bool)>("set_enabled")(self, true);

    Sphere spheres[2] = {Sphere(Vector3f(0, 0, 0), 1.0f), Sphere(Vector3f(100, 0, 0), 1.0f)};
    group->SetBoundingSpheres(spheres, 2, nullptr);
    group->SetTargetCamera(kCamera);
    ScriptCall<void(ScriptingObjectPtr, Vector3f*)>("INTERNAL_CALL_SetDistanceReferencePoint")(self,
                                                                                               &spheres[0].center);
    Cull();
    EXPECT_TRUE(ScriptCall<bool(ScriptingObjectPtr, int)>("IsVisible")(self, 0));
    EXPECT_FALSE(ScriptCall<bool(ScriptingObjectPtr, int)>("IsVisible")(self, 1));
    // Indices from scripts are checked before they reach the state array.
    for (int index : {-1, 2})
    {
        // -1 and 2 are the nearest indices outside the valid range of 0 to 1, one on each side.
        EXPECT_THROW(ScriptCall<bool(ScriptingObjectPtr, int)>("IsVisible")(self, index), ro2ded::ManagedException);
        EXPECT_THROW(ScriptCall<int(ScriptingObjectPtr, int)>("GetDistance")(self, index), ro2ded::ManagedException);
    }

    ScriptCall<void(ScriptingObjectPtr)>("Dispose")(self);
    // The null field is what makes the next script call raise instead of reaching the destroyed
    // group.
    EXPECT_EQ(nullptr, bound->m_Ptr.m_value);
    EXPECT_TRUE(GetCullingGroups()->empty());
    // A disposed group is a null reference to the script.
    EXPECT_THROW(ScriptCall<bool(ScriptingObjectPtr)>("get_enabled")(self), ro2ded::ManagedException);
    ScriptCall<void(ScriptingObjectPtr)>("Dispose")(self);
    // The registered calls are global, so they are dropped here for the tests that follow.
    ClearScriptingInternalCalls();
}
// Index and current band of each event received. Global because the handler is a plain function
// with nowhere else to put them.
std::vector<std::pair<int32_t, int32_t>> gStateEvents;
void NoteStateEvent(DazazEngine::CullingStateEvent e)
{
    gStateEvents.emplace_back(e.get_index(), e.get_distanceBandNow());
}
DazazEngine::CullingGroup* gClearedGroup = nullptr;
// Removes the handler while the group is still in the middle of a dispatch, so the event after
// this one finds none.
void ClearOwnCallback(DazazEngine::CullingStateEvent)
{
    gClearedGroup->CullingGroupSetStateChanged(nullptr);
}

TEST_F(CullingGroupTest, ManagedGroupQueriesStatesAndDispatchesEvents)
{
    using DazazEngine::CullingStateEvent;
    RegisterAllInternalCalls();
    auto* group = ro2ded::New<DazazEngine::CullingGroup>();
    // The constructor has already run the registered Init, which is why the calls are registered
    // before the object is made.
    ASSERT_NE(nullptr, group->m_Ptr.m_value);
    CullingGroup& native = *static_cast<CullingGroup*>(group->m_Ptr.m_value);
    group->SetBoundingSpheres(System::ArrayOf<DazazEngine::BoundingSphere>::New(4));
    // Visible in band 0, hidden in band 0, visible in band 5 and visible in band 1.
    const UInt8 states[4] = {0x80, 0x00, 0x85, 0x81};
    std::copy(states, states + 4, native.GetStates());

    // Each overload's defaults: visible alone ignores distance, distance
    // alone ignores visibility.
    auto* result = System::ArrayOf<int32_t>::New(4);
    EXPECT_EQ(3, group->CullingGroupQueryIndices(true, result, 0));
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3}), std::vector<int32_t>(result->Data(), result->Data() + 3));
    // Sphere 2 is the one in band 5. The band overload finds it without asking about visibility.
    EXPECT_EQ(1, group->CullingGroupQueryIndices(5, result, 0));
    EXPECT_EQ(2, result->At(0));
    // Three spheres are visible and one of them, sphere 3, is in band 1.
    EXPECT_EQ(1, group->CullingGroupQueryIndices(true, 1, result, 0));
    EXPECT_EQ(3, result->At(0));
    EXPECT_TRUE(group->IsVisible(2));
    EXPECT_EQ(5, group->GetDistance(2));

    // The members are index, previous state and current state, as in the native event record. 0x03
    // is hidden in band 3 and 0x85 visible in band 5.
    const CullingStateEvent band{0, 0x03, 0x85};
    EXPECT_TRUE(band.get_visibleNow());
    EXPECT_EQ(5, band.get_distanceBandNow());
    EXPECT_EQ(3, band.get_distanceBandBefore());
    // Same band 3 before and after, with just the visible bit set anew, so it became visible and
    // did not become invisible.
    const CullingStateEvent appeared{1, 0x03, 0x83};
    EXPECT_TRUE(appeared.get_becameVisible());
    EXPECT_FALSE(appeared.get_becameInvisible());

    // Dispatch: nothing for count 0; each event in order; a callback that
    // clears itself stops the rest.
    const CullingStateEvent events[2] = {{2, 0, 0x85}, {3, 0x80, 0x01}};
    gStateEvents.clear();
    group->CullingGroupSetStateChanged(DazazEngine::CullingStateChangedHandler::Create(&NoteStateEvent));
    // Called directly with the test's own records, so no cull is needed. Count 0 must leave the
    // handler uncalled even though the pointer leads to valid events.
    DazazEngine::CullingGroup::SendEvents(group, System::IntPtr{const_cast<CullingStateEvent*>(events)}, 0);
    EXPECT_TRUE(gStateEvents.empty());
    DazazEngine::CullingGroup::SendEvents(group, System::IntPtr{const_cast<CullingStateEvent*>(events)}, 2);
    // The low seven bits give the bands: 0x85 is band 5 and 0x01 is band 1.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{2, 5}, {3, 1}}), gStateEvents);
    gClearedGroup = group;
    group->CullingGroupSetStateChanged(DazazEngine::CullingStateChangedHandler::Create(&ClearOwnCallback));
    // The first event clears the handler, and the second then raises for want of one.
    EXPECT_THROW(
        DazazEngine::CullingGroup::SendEvents(group, System::IntPtr{const_cast<CullingStateEvent*>(events)}, 2),
        ro2ded::ManagedException);

    group->Dispose();
    EXPECT_EQ(nullptr, group->m_Ptr.m_value);
    EXPECT_THROW(group->IsVisible(0), ro2ded::ManagedException);
    group->Dispose();
    ClearScriptingInternalCalls();
}

// A group no script can reach any more is collected: its finalizer names it
// and disposes it, so it leaves the enabled list. One still held stays.
void LogThroughTheEngine(SInt32 type, System::String* text, ScriptingObjectPtr)
{
    if (type == kLogTypeError)
        ErrorString(ro2ded::ToUtf8(text).c_str());
}

TEST_F(CullingGroupTest, AnUndisposedGroupNoScriptReachesIsFinalizedAndReleased)
{
    RegisterAllInternalCalls();
    // The script log's native lives with the core bindings.
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.DebugLogHandler::Internal_Log", &LogThroughTheEngine);
    // Collects what earlier tests left behind, so that their groups do not disappear during the
    // measured rounds and distort the count.
    for (int i = 0; i < 3; ++i)
    {
        ro2ded::CollectGarbage();
        ro2ded::RunPendingFinalizers();
    }
    const size_t before = GetCullingGroups()->size();
    constexpr int kGroups = 32;
    // Weak handles show later which groups are gone without keeping any alive. The groups are made
    // in a function that must not be inlined, so that pointers to them do not linger in this
    // test's own frame and hold them.
    const std::vector<uint32_t> made = []() __attribute__((noinline))
    {
        std::vector<uint32_t> handles;
        for (int i = 0; i < kGroups; ++i)
            handles.push_back(ro2ded::GCHandleNewWeak(ro2ded::New<DazazEngine::CullingGroup>()));
        return handles;
    }
    ();
    // A strong handle: this group must survive the same collections that release the others.
    const uint32_t kept = []() __attribute__((noinline))
    {
        return ro2ded::GCHandleNew(ro2ded::New<DazazEngine::CullingGroup>());
    }
    ();
    ASSERT_EQ(before + kGroups + 1, GetCullingGroups()->size());
    LogCapture log;
    for (int i = 0; i < 8; ++i)
    {
        ro2ded::CollectGarbage();
        ro2ded::RunPendingFinalizers();
    }
    // The 33 groups made here minus those still listed. If the list ends at before + 3, then 30
    // were released, and the count below must find 2 alive, the kept group not being among them.
    const size_t released = before + kGroups + 1 - GetCullingGroups()->size();
    int alive = 0;
    for (uint32_t handle : made)
    {
        alive += ro2ded::GCHandleGetTarget(handle) != nullptr ? 1 : 0;
        ro2ded::GCHandleFree(handle);
    }
    // The list and the weak handles must agree: a group that left the list is collected, and one
    // still listed is alive.
    EXPECT_EQ(int(kGroups - released), alive);
    // 32 * 9 / 10 is 28 in whole numbers, so at least 29 must go. That leaves room for a few still
    // held by a stray reference.
    EXPECT_GT(released, size_t(kGroups * 9 / 10));
    // The line is bounded like every repeated one.
    EXPECT_GT(log.CountMessages("Culling group was not disposed", kLogTypeError), 0);
    auto* held = static_cast<DazazEngine::CullingGroup*>(ro2ded::GCHandleGetTarget(kept));
    ASSERT_NE(nullptr, held);
    EXPECT_NE(nullptr, held->m_Ptr.m_value);
    // Disposed before its handle is freed, so the group leaves the enabled list here and not in
    // some later collection.
    held->Dispose();
    ro2ded::GCHandleFree(kept);
    ClearScriptingInternalCalls();
}

// A script erases a sphere: the last one moves into its slot in the script's
// own array, with its state; an index past the count logs and changes
// nothing. Setting no target camera clears the one the group had.
TEST_F(CullingGroupTest, AScriptErasesASphereByMovingTheLastIntoItsPlace)
{
    RegisterAllInternalCalls();
    auto* group = ro2ded::New<DazazEngine::CullingGroup>();
    CullingGroup& native = *static_cast<CullingGroup*>(group->m_Ptr.m_value);
    auto* spheres = System::ArrayOf<DazazEngine::BoundingSphere>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        spheres->At(i).position.x = float(i);
    // The group takes the managed array itself and not a copy, so the script sees the erased
    // sphere replaced in its own elements.
    group->SetBoundingSpheres(spheres);
    native.GetStates()[2] = 0x85;
    {
        LogCapture log;
        group->EraseSwapBack(3);
        EXPECT_EQ(1, log.CountMessages("CullingGroup index is out of bounds", kLogTypeError));
        EXPECT_EQ(3, native.GetSphereCount());
    }
    // The x values 0, 1, 2 become 2, 1 within the count of 2, and the state byte 0x85 moves from
    // slot 2 to slot 0.
    group->EraseSwapBack(0);
    EXPECT_EQ(2, native.GetSphereCount());
    EXPECT_EQ(2.0f, spheres->At(0).position.x);
    EXPECT_EQ(0x85, native.GetStates()[0]);
    EXPECT_EQ(1.0f, spheres->At(1).position.x);

    // Set on the native group because the managed setter takes a camera object, and none exists
    // for this id.
    native.SetTargetCamera(kCamera);
    group->set_targetCamera(nullptr);
    EXPECT_EQ(kInstanceIDNone, native.GetTargetCamera());
    EXPECT_EQ(nullptr, group->get_targetCamera());
    group->Dispose();
    ClearScriptingInternalCalls();
}

// What a script is told about a bad index or a disposed group, a first index
// past the spheres, which only finds nothing, and band limits that are no
// distances.
TEST_F(CullingGroupTest, ScriptErrorsNameTheirCauseAndBadIndicesAndLimitsChangeNothing)
{
    RegisterAllInternalCalls();
    auto* group = ro2ded::New<DazazEngine::CullingGroup>();
    group->SetBoundingSpheres(System::ArrayOf<DazazEngine::BoundingSphere>::New(3));
    auto* result = System::ArrayOf<int32_t>::New(4);
    // A first index equal to the count, or far beyond it, returns 0 before it is added to the
    // array length, so the largest int cannot overflow.
    EXPECT_EQ(0, group->CullingGroupQueryIndices(false, 0, result, 3));
    EXPECT_EQ(0, group->CullingGroupQueryIndices(false, 0, result, std::numeric_limits<int32_t>::max()));
    // No cull has run, so all states are still 0, hidden in band 0, and the last sphere matches.
    EXPECT_EQ(1, group->CullingGroupQueryIndices(false, 0, result, 2));

    // Limits are compared squared: NaN and negative ones are refused, the old
    // bands kept; +infinity is a limit.
    CullingGroup& native = *static_cast<CullingGroup*>(group->m_Ptr.m_value);
    auto* bands = System::ArrayOf<float>::New(2);
    bands->At(0) = 10.0f;
    bands->At(1) = std::numeric_limits<float>::infinity();
    group->SetBoundingDistances(bands);
    ASSERT_EQ(2, native.GetBoundingDistanceCount());
    EXPECT_TRUE(native.IsLastDistanceInfinite());
    {
        LogCapture log;
        bands->At(0) = -10.0f;
        bands->At(1) = 5.0f;
        group->SetBoundingDistances(bands);
        bands->At(0) = std::numeric_limits<float>::quiet_NaN();
        group->SetBoundingDistances(bands);
        EXPECT_EQ(1, log.CountMessages("CullingGroup.SetBoundingDistances: -10 is not finite and at least 0",
                                       kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("CullingGroup.SetBoundingDistances: nan is not finite and at least 0",
                                       kLogTypeWarning));
    }
    EXPECT_EQ(100.0f, native.GetBoundingDistances()[0].x);
    // A stored -10 would square to 100 as well, so the check above does not settle it. This flag
    // does: with 5 as the last limit it would have been cleared.
    EXPECT_TRUE(native.IsLastDistanceInfinite());

    // A reference point that is no position is refused; the old one stays.
    group->CullingGroupSetDistanceReferencePoint(DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        LogCapture log;
        group->CullingGroupSetDistanceReferencePoint(DazazEngine::Vector3{0.0f, bad, 0.0f});
        ASSERT_EQ(1u, log.messages.size()) << bad;
        EXPECT_NE(std::string::npos, log.messages[0].text.find("CullingGroup.SetDistanceReferencePoint"));
    }
    // y is the coordinate the bad values were aimed at, so 2 shows that the refused points changed
    // nothing.
    EXPECT_EQ(2.0f, native.GetReferencePosition().y);

    const struct
    {
        std::function<void()> call;
        const char* className;
        const char* message;
    } cases[] = {
        {[&] { group->IsVisible(3); }, "System.IndexOutOfRangeException", "Sphere index is out of range."},
        {[&] { group->GetDistance(-1); }, "System.IndexOutOfRangeException", "Sphere index is out of range."},
        {[&] { group->CullingGroupQueryIndices(true, result, -1); }, "System.IndexOutOfRangeException",
         "firstIndex must not be negative."},
        {[&]
         {
             group->Dispose();
             group->get_enabled();
         },
         "System.NullReferenceException", "GetRef"},
    };
    // The cases run in order and share one group. The one that disposes it has to stay last,
    // because the others need a live group to reach their own errors.
    for (const auto& c : cases)
    {
        const ManagedRaise raised = ManagedRaiseOf(c.call);
        EXPECT_EQ(c.className, raised.className) << c.message;
        EXPECT_EQ(c.message, raised.message);
    }
    ClearScriptingInternalCalls();
}
} // namespace culling_group_tests
