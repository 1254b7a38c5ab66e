// The control-point camera path: counts and wrapping, editing and its
// events, sampling by arc length, and the tracks bound to it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/Motion/BezierCameraPath.h"
#include "game/Motion/CameraPathBankTrack.h"
#include "game/Motion/CameraPathEventTrack.h"
#include "game/Motion/CameraPathLensTrack.h"
#include "game/Motion/CameraPathMarker.h"
#include "game/Motion/CameraPathRotationTrack.h"
#include "game/Motion/CameraPathSpeedTrack.h"
#include "game/Motion/CameraPathWeightTrack.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"

namespace bezier_camera_path_tests
{
using DazazEngine::Vector3;

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

struct Recorder : System::Object
{
    void OnAdded(CameraPathMarker*) { Calls().push_back("added"); }
    void OnRemoved(CameraPathMarker* m) { Calls().push_back("removed " + std::to_string(m->markerIndex)); }
    void OnFirst(float share) { Calls().push_back("first " + std::to_string(share)); }
    void OnLast(float share) { Calls().push_back("last " + std::to_string(share)); }
    void OnChanged() { Calls().push_back("changed"); }
    void OnEvent(System::String* argument) { Calls().push_back("event " + argument->ToUtf8()); }
    void OnValue(float value) { Calls().push_back("value " + std::to_string(value)); }
    static void DefineClass(ro2ded::ClassBuilder<Recorder>& c)
    {
        c.Name("BezierCameraPathTests.dll", "", "Recorder").Constructor<>();
    }
};

class BezierCameraPathTest : public MotionWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        MotionWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("BezierCameraPathTests.dll", [] { ro2ded::DefineClasses<Recorder>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("BezierCameraPathTests.dll"));
    }
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        Calls().clear();
        m_Path = AddTo<BezierCameraPath>("Path");
    }
    // The default square, as a new path holds it once awake.
    BezierCameraPath* Square()
    {
        m_Path->Awake();
        return m_Path;
    }
    // Two points joined by a straight Bezier whose handles lie on the segment.
    BezierCameraPath* Straight(float length)
    {
        m_Path->ClearPoints();
        for (float x : {0.0f, length})
        {
            auto* point = m_Path->get_gameObject()->AddComponent<CameraPathMarker>();
            point->SetWorldOffset({x, 0, 0});
            point->SetOutHandlePoint({x + (x == 0.0f ? 1.0f : -1.0f) * length / 3.0f, 0, 0});
            if (x != 0.0f)
                point->SetInHandlePoint({x - length / 3.0f, 0, 0});
            m_Path->AppendPoint(point);
        }
        return m_Path;
    }

    BezierCameraPath* m_Path = nullptr;
};

TEST_F(BezierCameraPathTest, CountsFollowLoopAndTheBlendedNextPath)
{
    struct Case
    {
        bool loop, next;
        int32_t points, curves;
    };
    Square();
    auto* next = AddTo<BezierCameraPath>("Next");
    next->Awake();
    for (const Case& c : {Case{false, false, 4, 3}, Case{true, false, 5, 4}, Case{true, true, 6, 5}})
    {
        m_Path->set_loop(c.loop);
        m_Path->SetNextPath(c.next ? next : nullptr);
        m_Path->set_blendIntoNext(c.next);
        EXPECT_EQ(m_Path->PointCount(), c.points) << c.loop << c.next;
        EXPECT_EQ(m_Path->CurveCount(), c.curves) << c.loop << c.next;
    }
    // Looked up through the next path: one past the loop's closing point.
    EXPECT_EQ(m_Path->PointAt(5), next->points->get_Item(1));
}

TEST_F(BezierCameraPathTest, IndicesWrapOnALoopAndClampOnAnOpenPath)
{
    Square();
    EXPECT_EQ(m_Path->WrapPointIndex(-1), 0);
    EXPECT_EQ(m_Path->WrapPointIndex(7), 3);
    EXPECT_EQ(m_Path->WrapCurveIndex(9), 2);
    EXPECT_EQ(m_Path->WrapCurveIndex(-3), 0);
    m_Path->set_loop(true);
    EXPECT_EQ(m_Path->PointAt(5), m_Path->points->get_Item(1));
    EXPECT_EQ(m_Path->WrapPointIndex(-1), 3);
    // Curves wrap by one loop of curves both ways.
    EXPECT_EQ(m_Path->WrapCurveIndex(4), 0);
    EXPECT_EQ(m_Path->WrapCurveIndex(5), 1);
    EXPECT_EQ(m_Path->WrapCurveIndex(-1), 3);
    EXPECT_EQ(m_Path->WrapCurveIndex(3), 3);
}

TEST_F(BezierCameraPathTest, AwakeBuildsTheSquareOnceAndNamesItsPoints)
{
    Square();
    ASSERT_EQ(m_Path->RealPointCount(), 4);
    EXPECT_TRUE(m_Path->initialised);
    EXPECT_EQ(m_Path->points->get_Item(1)->GetWorldPoint(), (Vector3{20, 0, -20}));
    EXPECT_EQ(m_Path->points->get_Item(0)->GetOutHandlePoint(), (Vector3{0, 0, -20}));
    EXPECT_EQ(m_Path->points->get_Item(2)->fullName->ToUtf8(), "Path - 2");
    EXPECT_EQ(m_Path->points->get_Item(2)->get_hideFlags(), 2);
    m_Path->Awake();
    EXPECT_EQ(m_Path->RealPointCount(), 4);
}

TEST_F(BezierCameraPathTest, RemovingRaisesItsEventsWithTheSharesBeforeRemoval)
{
    Square();
    auto* r = ro2ded::New<Recorder>();
    m_Path->PointRemoved = CameraPathMarkerChanged::Create(r, &Recorder::OnRemoved);
    m_Path->FirstPointRemoved = CameraPathShareChanged::Create(r, &Recorder::OnFirst);
    m_Path->LastPointRemoved = CameraPathShareChanged::Create(r, &Recorder::OnLast);
    m_Path->RemovePoint(m_Path->points->get_Item(0));
    m_Path->RemovePoint(m_Path->points->get_Item(2));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"removed 0", "first " + std::to_string(1.0f / 3.0f), "removed 2",
                                                 "last " + std::to_string(0.5f)}));
    ASSERT_EQ(m_Path->RealPointCount(), 2);
    LogCapture log;
    m_Path->RemovePointAt(0);
    EXPECT_EQ(m_Path->RealPointCount(), 2);
}

TEST_F(BezierCameraPathTest, EventAccessorsAddAndRemoveHandlers)
{
    Square();
    auto* r = ro2ded::New<Recorder>();
    m_Path->add_PointAdded(CameraPathMarkerChanged::Create(r, &Recorder::OnAdded));
    m_Path->add_PointAdded(CameraPathMarkerChanged::Create(r, &Recorder::OnAdded));
    m_Path->InsertNewPoint(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"added", "added"}));
    Calls().clear();
    m_Path->remove_PointAdded(CameraPathMarkerChanged::Create(r, &Recorder::OnAdded));
    m_Path->AddPointAt({0, 5, 0});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"added"}));
    EXPECT_EQ(m_Path->points->get_Item(5)->GetWorldPoint(), (Vector3{0, 5, 0}));
}

// An insert at an index outside the points is refused before any marker is
// made, so the object keeps exactly the markers of its path.
TEST_F(BezierCameraPathTest, InsertingANewPointOutsideThePointsMakesNoMarker)
{
    Square();
    for (int32_t index : {-1, 5})
    {
        EXPECT_THROW(m_Path->InsertNewPoint(index), ro2ded::ManagedException) << index;
        EXPECT_EQ(m_Path->RealPointCount(), 4);
        EXPECT_EQ(m_Path->get_gameObject()->GetComponents<CameraPathMarker>()->get_Length(), 4) << index;
    }
    EXPECT_NE(m_Path->InsertNewPoint(4), nullptr);
    EXPECT_EQ(m_Path->get_gameObject()->GetComponents<CameraPathMarker>()->get_Length(), 5);
}

TEST_F(BezierCameraPathTest, RemovingNearAPointRemovesThatPointOnly)
{
    Square();
    CameraPathMarker* second = m_Path->points->get_Item(1);
    m_Path->RemovePointNear({20, 0, -20});
    EXPECT_EQ(m_Path->RealPointCount(), 3);
    EXPECT_FALSE(m_Path->points->Contains(second));
}

TEST_F(BezierCameraPathTest, LinkingToItselfIsRefused)
{
    Square();
    LogCapture log;
    m_Path->SetNextPath(m_Path);
    EXPECT_EQ(m_Path->nextPath, nullptr);
    EXPECT_EQ(log.CountMessages("cannot continue into itself", kLogTypeError), 1);
}

TEST_F(BezierCameraPathTest, NormalisingKeepsTheEndsAndWrapsALoop)
{
    Square();
    EXPECT_EQ(m_Path->NormalisePercent(0.0f), 0.0f);
    EXPECT_EQ(m_Path->NormalisePercent(1.0f), 1.0f);
    m_Path->set_loop(true);
    EXPECT_EQ(m_Path->NormalisePercent(0.0f), 0.0f);
    EXPECT_EQ(m_Path->NormalisePercent(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(m_Path->NormalisePercent(1.25f), m_Path->NormalisePercent(0.25f));
    m_Path->set_loop(false);
    m_Path->normalised = false;
    EXPECT_FLOAT_EQ(m_Path->NormalisePercent(0.3f), 0.3f);
    EXPECT_EQ(m_Path->NormalisePercent(-2.0f), 0.0f);
}

TEST_F(BezierCameraPathTest, TheSquareIsSampledEvenlyByArcLength)
{
    Square();
    const int32_t n = m_Path->sampleCount;
    ASSERT_GT(n, 100);
    EXPECT_EQ((*m_Path->samplePercents)[0], 0.0f);
    EXPECT_EQ((*m_Path->samplePercents)[n - 1], 1.0f);
    const float spacing = m_Path->totalLength / static_cast<float>(n - 1);
    const float fine = m_Path->totalLength / (static_cast<float>(n) * 10.0f);
    for (int32_t i = 1; i + 1 < n; ++i)
    {
        const float step = ((*m_Path->samplePositions)[i] - (*m_Path->samplePositions)[i - 1]).Vector3Length();
        ASSERT_NEAR(step, spacing, 3.0f * fine + spacing * 0.05f) << i;
        ASSERT_GT((*m_Path->samplePercents)[i], (*m_Path->samplePercents)[i - 1]);
    }
    // Percent 0.5 normalised lies half way along the walked length.
    float walked = 0.0f;
    Vector3 previous = m_Path->PositionAt(0.0f, true);
    const float half = m_Path->NormalisePercent(0.5f);
    for (float l = 0.001f; l <= half; l += 0.001f)
    {
        const Vector3 p = m_Path->PositionAt(l, true);
        walked += (p - previous).Vector3Length();
        previous = p;
    }
    EXPECT_NEAR(walked / m_Path->totalLength, 0.5f, 0.01f);
    EXPECT_EQ(m_Path->DirectionAt(0.0f), (*m_Path->sampleDirections)[0]);
    EXPECT_EQ(m_Path->DirectionAt(1.0f), (*m_Path->sampleDirections)[n - 1]);
}

TEST_F(BezierCameraPathTest, AStraightPathMeasuresItsSegment)
{
    Straight(10.0f);
    EXPECT_NEAR(m_Path->totalLength, 10.0f, 0.05f);
    EXPECT_NEAR(m_Path->PositionAt(0.5f).x, 5.0f, 0.1f);
}

TEST_F(BezierCameraPathTest, OneSampleSpanKeepsOnlyTheEndSamples)
{
    m_Path->autoSpacing = false;
    m_Path->sampleSpacing = 10.0f;
    Straight(1.0f);
    EXPECT_EQ(m_Path->sampleCount, 2);
    EXPECT_EQ(m_Path->sampleArcLengths->get_Length(), 0);
    EXPECT_EQ((*m_Path->samplePositions)[1], (Vector3{1, 0, 0}));
}

TEST_F(BezierCameraPathTest, SampleSpacingIsClampedWithoutARebuild)
{
    Square();
    const int32_t n = m_Path->sampleCount;
    m_Path->set_sampleSpacing(100.0f);
    EXPECT_EQ(m_Path->sampleSpacing, 10.0f);
    m_Path->set_sampleSpacing(0.0f);
    EXPECT_FLOAT_EQ(m_Path->sampleSpacing, m_Path->totalLength / 10000.0f);
    EXPECT_EQ(m_Path->sampleCount, n);
}

TEST_F(BezierCameraPathTest, ArcShareBeyondTheLastInteriorSampleStaysInTheTable)
{
    Square();
    const int32_t m = m_Path->sampleArcLengths->get_Length();
    ASSERT_GT(m, 2);
    const float lastArc = (*m_Path->sampleArcLengths)[m - 1];
    const float lastShare = static_cast<float>(m - 1) / static_cast<float>(m_Path->sampleCount - 1);
    for (float x : {0.9999f, (lastArc + 0.5f * (m_Path->totalLength - lastArc)) / m_Path->totalLength})
    {
        float share = -1.0f;
        const ManagedRaise raised = ManagedRaiseOf([&] { share = m_Path->SampleShareAtArcShare(x); });
        EXPECT_EQ(raised.className, "");
        EXPECT_GE(share, lastShare) << x;
        EXPECT_LE(share, 1.0f) << x;
    }
    EXPECT_EQ(m_Path->SampleShareAtArcShare(0.0f), 0.0f);
    EXPECT_EQ(m_Path->SampleShareAtArcShare(1.0f), 1.0f);
}

TEST_F(BezierCameraPathTest, NearestPercentFindsAPointOnTheCurve)
{
    Square();
    const Vector3 at = m_Path->PositionAt(0.4f);
    EXPECT_NEAR(m_Path->NearestPercent(at), 0.4f, 0.002f);
}

TEST_F(BezierCameraPathTest, TracksBindToThePathAndFollowItsPoints)
{
    Square();
    auto* r = ro2ded::New<Recorder>();
    m_Path->Director()->AddHandler(CameraPathDirector::kPathChanged,
                                   CameraPathChanged::Create(r, &Recorder::OnChanged));
    ASSERT_TRUE(m_Path->fieldOfViewList->bound);
    EXPECT_EQ(m_Path->fieldOfViewList->director, m_Path->Director());
    CameraPathLensKey* key = m_Path->fieldOfViewList->CreateOnMarker(m_Path->points->get_Item(2));
    key->fieldOfView = 30.0f;
    CameraPathLensKey* first = m_Path->fieldOfViewList->CreateOnMarker(m_Path->points->get_Item(0));
    first->fieldOfView = 90.0f;
    EXPECT_FLOAT_EQ(key->GetPosition(), 2.0f / 3.0f);
    m_Path->InsertNewPoint(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"changed"}));
    // The key stays on its point, which now lies at 3 / 4.
    EXPECT_FLOAT_EQ(key->GetPosition(), 0.75f);
    const float between = m_Path->fieldOfViewList->GetValue(0.5f, false);
    EXPECT_GT(between, 30.0f);
    EXPECT_LT(between, 90.0f);
}
// The tracks ask the path they are bound to: a key between two points sits
// at the blend of their shares, a point inserted inside its span narrows it
// with the fraction recomputed, a key whose marker was destroyed takes the
// path's nearest point, a chained lookup past the end continues on the next
// path's track, and once a script unbinds a track the path's changes pass it
// by.
TEST_F(BezierCameraPathTest, TracksAskThePathWhatTheirKeysNeed)
{
    Square();
    CameraPathLensTrack* lens = m_Path->fieldOfViewList;
    CameraPathMarker* p0 = m_Path->points->get_Item(0);
    CameraPathMarker* p2 = m_Path->points->get_Item(2);
    CameraPathLensKey* between = lens->CreateBetween(p0, p2, 0.25f, 50.0f);
    lens->UpdateKeys();
    EXPECT_FLOAT_EQ(between->GetPosition(), 0.25f * m_Path->PointPercent(p2));

    CameraPathMarker* inserted = m_Path->InsertNewPoint(1);
    const float at = between->GetPosition();
    ASSERT_LT(m_Path->PointPercent(p0), m_Path->PointPercent(inserted));
    ASSERT_LT(m_Path->PointPercent(inserted), m_Path->PointPercent(p2));
    EXPECT_EQ(between->fromMarker, at < m_Path->PointPercent(inserted) ? p0 : inserted);
    EXPECT_EQ(between->toMarker, at < m_Path->PointPercent(inserted) ? inserted : p2);
    EXPECT_FLOAT_EQ(between->fraction, CameraPathKey::FractionBetween(at, m_Path->PointPercent(between->fromMarker),
                                                                      m_Path->PointPercent(between->toMarker)));

    // A key on a marker that is then destroyed (a point of another path).
    auto* stray = AddTo<CameraPathMarker>("Stray");
    stray->percent = m_Path->PointPercent(p2) - 0.05f;
    CameraPathLensKey* orphan = lens->CreateOnMarker(stray);
    lens->UpdateKeys();
    EXPECT_FLOAT_EQ(orphan->GetPosition(), m_Path->PointPercent(p2) - 0.05f);
    DazazEngine::Object::ObjectDestroyImmediate(stray->get_gameObject());
    lens->UpdateKeys();
    EXPECT_EQ(orphan->marker, p2);
    EXPECT_FLOAT_EQ(orphan->GetPosition(), m_Path->PointPercent(p2));

    auto* next = AddTo<BezierCameraPath>("Next");
    next->Awake();
    CameraPathLensKey* onNext = next->fieldOfViewList->CreateOnMarker(next->points->get_Item(1));
    m_Path->SetNextPath(next);
    m_Path->set_blendIntoNext(true);
    EXPECT_EQ(lens->GetKeyChained(lens->GetKeyCount()), onNext);
    m_Path->set_blendIntoNext(false);
    EXPECT_EQ(lens->GetKeyChained(lens->GetKeyCount()), lens->GetKeys()->get_Item(lens->GetKeyCount() - 1));

    auto unbind = [](CameraPathTrack* track)
    {
        const ro2ded::MethodInfo* method = ro2ded::FindMethod(ro2ded::GetObjectClass(track), "Unbind", 0);
        ASSERT_NE(nullptr, method);
        Ro2DedObject* exception = nullptr;
        ro2ded::RuntimeInvoke(method, track, nullptr, &exception);
        EXPECT_EQ(nullptr, exception);
    };
    ASSERT_NE(nullptr, m_Path->cameraChanged);
    unbind(m_Path->orientationList);
    EXPECT_FALSE(m_Path->orientationList->bound);
    EXPECT_NE(nullptr, m_Path->cameraChanged); // the lens track still listens
    unbind(lens);
    EXPECT_FALSE(lens->bound);
    EXPECT_EQ(nullptr, m_Path->cameraChanged);
    const float before = between->GetPosition();
    CameraPathMarker* later = m_Path->InsertNewPoint(1);
    EXPECT_EQ(between->GetPosition(), before);
    EXPECT_NE(between->fromMarker, later);
    EXPECT_NE(between->toMarker, later);
}

// Scripts reach the path's index helpers, lookups and edits by name through
// its class record; each answers as its table says.
// A key placed on a marker never set sorts at its own position and the key
// update gives it the path's nearest live point; a point a script destroyed
// without removing it is never that point.
TEST_F(BezierCameraPathTest, AKeyOnNoMarkerTakesTheNearestLivePoint)
{
    Square();
    CameraPathLensTrack* lens = m_Path->fieldOfViewList;
    CameraPathMarker* p1 = m_Path->points->get_Item(1);
    CameraPathMarker* p2 = m_Path->points->get_Item(2);
    CameraPathLensKey* early = lens->CreateOnMarker(m_Path->points->get_Item(0));
    CameraPathLensKey* unset = lens->NewKey<CameraPathLensKey>();
    unset->percent = m_Path->PointPercent(p1) + 0.01f;
    lens->AddKeyOnMarker(unset, nullptr);
    lens->UpdateKeys();
    EXPECT_EQ(p1, unset->marker);
    EXPECT_FLOAT_EQ(m_Path->PointPercent(p1), unset->GetPosition());
    EXPECT_EQ(early, lens->GetKeys()->get_Item(0));
    EXPECT_EQ(unset, lens->GetKeys()->get_Item(1));

    // Destroyed in place, p1 stays in the list but anchors nothing.
    unset->marker = nullptr;
    DazazEngine::Object::ObjectDestroyImmediate(p1);
    EXPECT_EQ(p2, lens->director->GetNearestMarker(m_Path->PointPercent(p2) - 0.2f));
    lens->UpdateKeys();
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(unset->marker));
    EXPECT_NE(p1, unset->marker);
}

TEST_F(BezierCameraPathTest, ScriptsReachTheQueriesAndEditsByName)
{
    Square();
    m_Path->normalised = false; // percentages are then the curve's own
    RuntimeClass* klass = ro2ded::ClassOf<BezierCameraPath>();
    auto invoke = [&](const char* name, std::vector<Ro2DedObject*> args) -> Ro2DedObject*
    {
        const ro2ded::MethodInfo* method = ro2ded::GetClassMethod(klass, name, static_cast<int>(args.size()));
        EXPECT_NE(nullptr, method) << name;
        if (method == nullptr)
            return nullptr;
        Ro2DedObject* exception = nullptr;
        Ro2DedObject* result = ro2ded::RuntimeInvoke(method, m_Path, args.empty() ? nullptr : args.data(), &exception);
        EXPECT_EQ(nullptr, exception) << name;
        return result;
    };
    auto f = [](float v) { return ro2ded::Box(v); };
    CameraPathMarker* p0 = m_Path->points->get_Item(0);
    CameraPathMarker* p2 = m_Path->points->get_Item(2);
    CameraPathMarker* p3 = m_Path->points->get_Item(3);
    struct IntCase
    {
        const char* name;
        std::vector<Ro2DedObject*> args;
        int32_t expected;
    };
    // Three curves; the run lengths are read at the clamped index.
    const IntCase ints[] = {
        {"NearestPointIndex", {f(0.5f)}, 2}, // 1.5 rounds to even
        {"CurveFloorIndex", {ro2ded::Box(false), f(0.5f)}, 1},
        {"CurveCeilIndex", {ro2ded::Box(false), f(0.5f)}, 2},
        {"PointIndexAt", {f(0.99f)}, 2},
        {"PointIndexAt", {f(1.0f)}, 3},
        {"SampleIndexFloor", {f(1.0f)}, m_Path->sampleCount - 1},
        {"SampleIndexFloor", {f(-1.0f)}, 0},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(c.expected, ro2ded::Unbox<int32_t>(invoke(c.name, c.args))) << c.name;
    struct FloatCase
    {
        const char* name;
        std::vector<Ro2DedObject*> args;
        float expected;
    };
    const FloatCase floats[] = {
        {"PercentOfIndex", {ro2ded::Box(int32_t{1})}, 1.0f / 3.0f},
        {"RunLengthAt", {ro2ded::Box(int32_t{7})}, (*m_Path->sampleRunLengths)[2]},
        {"RunLengthAt", {ro2ded::Box(int32_t{-4})}, (*m_Path->sampleRunLengths)[0]},
        {"CurvePercent", {p0, p2, f(0.5f)}, 0.75f},
        {"CurvePercent", {p2, p2, f(0.1f)}, 2.0f / 3.0f},
        {"LerpPointPercents", {p0, p3, f(0.25f)}, 0.25f},
        {"LerpPointPercents", {p0, p3, f(2.0f)}, 1.0f},
        {"TiltAt", {f(0.4f)}, m_Path->tiltList->GetAngle(0.4f)},
        {"OrthographicSizeAt", {f(0.4f)}, m_Path->fieldOfViewList->GetValue(0.4f, true)},
        {"SpeedAt", {f(0.4f)}, m_Path->speedList->GetSpeed(0.4f) * m_Path->delayList->GetWeight(0.4f)},
    };
    for (const FloatCase& c : floats)
        EXPECT_FLOAT_EQ(c.expected, ro2ded::Unbox<float>(invoke(c.name, c.args))) << c.name;
    EXPECT_FALSE(ro2ded::Unbox<bool>(invoke("get_loop", {})));
    EXPECT_FALSE(ro2ded::Unbox<bool>(invoke("get_blendIntoNext", {})));
    invoke("set_tangentOffset", {f(0.2f)});
    EXPECT_EQ(m_Path->tangentOffset, 0.2f);

    // Edits: an existing marker inserted where asked, raising its event;
    // removal by display name, the custom name before the given one.
    auto* r = ro2ded::New<Recorder>();
    m_Path->PointAdded = CameraPathMarkerChanged::Create(r, &Recorder::OnAdded);
    auto* extra = m_Path->get_gameObject()->AddComponent<CameraPathMarker>();
    invoke("InsertPoint", {extra, ro2ded::Box(int32_t{1})});
    EXPECT_EQ(m_Path->points->get_Item(1), extra);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"added"}));
    p2->customName = System::String::New("Gate");
    EXPECT_FALSE(ro2ded::Unbox<bool>(invoke("RemovePointNamed", {System::String::New("Nope")})));
    EXPECT_FALSE(ro2ded::Unbox<bool>(invoke("RemovePointNamed", {p2->markerName})));
    EXPECT_TRUE(ro2ded::Unbox<bool>(invoke("RemovePointNamed", {System::String::New("Gate")})));
    EXPECT_FALSE(m_Path->points->Contains(p2));
    EXPECT_TRUE(ro2ded::Unbox<bool>(invoke("RemovePointNamed", {p3->markerName})));
    EXPECT_FALSE(m_Path->points->Contains(p3));
    EXPECT_EQ(m_Path->RealPointCount(), 3);
}

// A script's call by name and argument count on a receiver, as dispatch
// finds it: the receiver's own class first, then its parents.
Ro2DedObject* ScriptCall(Ro2DedObject* receiver, const char* name, std::vector<Ro2DedObject*> args)
{
    const ro2ded::MethodInfo* method =
        ro2ded::FindMethod(ro2ded::GetObjectClass(receiver), name, static_cast<int>(args.size()));
    EXPECT_NE(nullptr, method) << name;
    if (method == nullptr)
        return nullptr;
    Ro2DedObject* exception = nullptr;
    Ro2DedObject* result = ro2ded::RuntimeInvoke(method, receiver, args.empty() ? nullptr : args.data(), &exception);
    EXPECT_EQ(nullptr, exception) << name;
    return result;
}

// A track of the path as a script reads it from the path's public field.
CameraPathTrack* TrackField(BezierCameraPath* path, const char* field)
{
    const ro2ded::FieldInfo* info = managed_member_table::FindField(ro2ded::ClassOf<BezierCameraPath>(), field);
    return info != nullptr ? *static_cast<CameraPathTrack**>(managed_member_table::FieldAddress(path, info)) : nullptr;
}

// Every track of the path makes a key between two points and, where it has
// the form, on a point, and removes a key again, each as a script calls it.
TEST_F(BezierCameraPathTest, ScriptsMakeAndRemoveKeysOnEveryTrack)
{
    Square();
    CameraPathMarker* p0 = m_Path->points->get_Item(0);
    CameraPathMarker* p1 = m_Path->points->get_Item(1);
    CameraPathMarker* p2 = m_Path->points->get_Item(2);
    const DazazEngine::Quaternion turned{0, 0.70710677f, 0, 0.70710677f};
    struct Case
    {
        const char* field;
        // The key value a track's between form takes after the fraction.
        std::vector<Ro2DedObject*> value;
        bool onMarker;
    };
    const Case cases[] = {
        {"orientationList", {ro2ded::Box(turned)}, true},
        {"fieldOfViewList", {ro2ded::Box(50.0f)}, true},
        {"tiltList", {}, true},
        {"speedList", {}, true},
        {"eventList", {}, true},
        {"delayList", {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        CameraPathTrack* track = TrackField(m_Path, c.field);
        ASSERT_NE(nullptr, track);
        const int32_t before = track->GetKeyCount();
        std::vector<Ro2DedObject*> args{p0, p2, ro2ded::Box(0.25f)};
        args.insert(args.end(), c.value.begin(), c.value.end());
        auto* between = static_cast<CameraPathKey*>(ScriptCall(track, "CreateBetween", args));
        ASSERT_NE(nullptr, between);
        auto* on = static_cast<CameraPathKey*>(ScriptCall(track, "CreateOnMarker", {p1}));
        ASSERT_NE(nullptr, on);
        track->UpdateKeys();
        EXPECT_EQ(before + 2, track->GetKeyCount());
        EXPECT_EQ(CameraPathKey::kBetweenMarkers, between->kind);
        EXPECT_FLOAT_EQ(0.25f * m_Path->PointPercent(p2), between->GetPosition());
        EXPECT_EQ(p1, on->marker);
        EXPECT_FLOAT_EQ(m_Path->PointPercent(p1), on->GetPosition());
        if (track == m_Path->orientationList)
        {
            EXPECT_EQ(turned, static_cast<CameraPathRotationKey*>(between)->rotation);
        }

        ScriptCall(track, "RemoveKey", {between});
        EXPECT_EQ(before + 1, track->GetKeyCount());
        EXPECT_FALSE(track->GetKeys()->Contains(between));
        EXPECT_TRUE(track->GetKeys()->Contains(on));
    }
}

// A fraction that is not finite adds no key between points, on every track
// and through the track's own add, with a line naming the track; the speed
// track clamps an infinite one as it clamps any other.
TEST_F(BezierCameraPathTest, ScriptsCannotMakeAKeyAtAFractionThatIsNotFinite)
{
    Square();
    CameraPathMarker* p0 = m_Path->points->get_Item(0);
    CameraPathMarker* p2 = m_Path->points->get_Item(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const DazazEngine::Quaternion identity{0, 0, 0, 1};
    struct Case
    {
        const char* field;
        std::vector<Ro2DedObject*> value;
        bool clampsInfinity;
    };
    const Case cases[] = {
        {"orientationList", {ro2ded::Box(identity)}, false},
        {"fieldOfViewList", {ro2ded::Box(50.0f)}, false},
        {"tiltList", {}, false},
        {"speedList", {}, true},
        {"eventList", {}, false},
        {"delayList", {}, false},
    };
    for (const Case& c : cases)
    {
        CameraPathTrack* track = TrackField(m_Path, c.field);
        ASSERT_NE(nullptr, track);
        for (float fraction : {nan, infinity, -infinity})
        {
            SCOPED_TRACE(std::string(c.field) + " " + std::to_string(fraction));
            const int32_t before = track->GetKeyCount();
            LogCapture log;
            std::vector<Ro2DedObject*> args{p0, p2, ro2ded::Box(fraction)};
            args.insert(args.end(), c.value.begin(), c.value.end());
            auto* between = static_cast<CameraPathKey*>(ScriptCall(track, "CreateBetween", args));
            if (c.clampsInfinity && !std::isnan(fraction))
            {
                ASSERT_NE(nullptr, between);
                EXPECT_FLOAT_EQ(fraction > 0 ? 1.0f : 0.0f, between->fraction);
                ScriptCall(track, "RemoveKey", {between});
                continue;
            }
            EXPECT_EQ(nullptr, between);
            EXPECT_EQ(before, track->GetKeyCount());
            EXPECT_EQ(1,
                      log.CountMessages(
                          ("CreateBetween fraction of '" + track->trackName->ToUtf8() + "' is left unchanged").c_str(),
                          kLogTypeWarning));
        }
    }
    // The track's own add keeps the key out too, and the weights stay finite.
    CameraPathWeightTrack* weights = m_Path->delayList;
    auto* key = weights->NewKey<CameraPathWeightKey>();
    const int32_t before = weights->GetKeyCount();
    ScriptCall(weights, "AddKeyBetween", {key, p0, p2, ro2ded::Box(nan)});
    EXPECT_EQ(before, weights->GetKeyCount());
    EXPECT_FALSE(weights->GetKeys()->Contains(key));
    for (float x : {0.0f, 0.3f, 0.7f})
        EXPECT_TRUE(std::isfinite(weights->GetWeight(x))) << x;
}

// A script removing a point that bounds a key made between two points hands
// the key on to the point beyond it (its fraction taken again over the wider
// span), and drops the keys made on the point itself.
TEST_F(BezierCameraPathTest, ARemovedPointHandsItsBetweenKeysToThePointBeyond)
{
    Square();
    CameraPathMarker* p0 = m_Path->points->get_Item(0);
    CameraPathMarker* p2 = m_Path->points->get_Item(2);
    CameraPathMarker* p3 = m_Path->points->get_Item(3);
    CameraPathTrack* track = TrackField(m_Path, "fieldOfViewList");
    ASSERT_NE(nullptr, track);
    auto* between = static_cast<CameraPathKey*>(
        ScriptCall(track, "CreateBetween", {p0, p2, ro2ded::Box(0.5f), ro2ded::Box(50.0f)}));
    ASSERT_NE(nullptr, between);
    auto* on = static_cast<CameraPathKey*>(ScriptCall(track, "CreateOnMarker", {p2}));
    ASSERT_NE(nullptr, on);
    track->UpdateKeys();
    const float position = between->GetPosition();
    const float spanBefore = between->fraction;

    ScriptCall(m_Path, "RemovePoint", {p2});
    EXPECT_FALSE(m_Path->points->Contains(p2));
    EXPECT_FALSE(track->GetKeys()->Contains(on));
    ASSERT_TRUE(track->GetKeys()->Contains(between));
    EXPECT_EQ(p0, between->fromMarker);
    EXPECT_EQ(p3, between->toMarker);
    EXPECT_FLOAT_EQ(position, between->GetPosition());
    // The same place lies nearer the start of the wider span.
    EXPECT_LT(between->fraction, spanBefore);
}

// Banking leans each key of the bent square by the path's own direction
// there, and a point added with its orientation at the path's own place (no
// offset, no handles) faces along the path where it was added.
TEST_F(BezierCameraPathTest, ScriptsBankTheSquareAndOrientAnAddedPointAlongThePath)
{
    Square();
    CameraPathTrack* bank = TrackField(m_Path, "tiltList");
    ASSERT_NE(nullptr, bank);
    std::vector<CameraPathBankKey*> keys;
    for (int32_t i = 0; i < 4; ++i)
        keys.push_back(
            static_cast<CameraPathBankKey*>(ScriptCall(bank, "CreateOnMarker", {m_Path->points->get_Item(i)})));
    bank->UpdateKeys();
    ScriptCall(bank, "AutoBank", {});
    // The ends of the open square run straight; its inner corners bend
    // sideways, leaning the view most of a quarter turn.
    for (CameraPathBankKey* end : {keys[0], keys[3]})
        EXPECT_NEAR(0.0f, end->angle, 1e-3f);
    for (CameraPathBankKey* corner : {keys[1], keys[2]})
    {
        EXPECT_LT(corner->angle, -50.0f);
        EXPECT_GT(corner->angle, -60.0f);
    }

    // Straight stretches: the way in to the new point is the way along.
    m_Path->interpolation = BezierCameraPath::kLinear;
    ASSERT_TRUE(m_Path->addOrientationWithPoint);
    const int32_t before = m_Path->orientationList->GetKeyCount();
    auto* added = static_cast<CameraPathMarker*>(ScriptCall(m_Path, "AddPointAt", {ro2ded::Box(Vector3{0, 0, 0})}));
    ASSERT_NE(nullptr, added);
    ASSERT_EQ(before + 1, m_Path->orientationList->GetKeyCount());
    CameraPathKey* key = m_Path->orientationList->FindKeyOnMarker(added);
    ASSERT_NE(nullptr, key);
    const Vector3 facing = static_cast<CameraPathRotationKey*>(key)->rotation * Vector3{0, 0, 1};
    const Vector3 along = m_Path->DirectionAt(m_Path->PointPercent(added)).Vector3Normalized();
    EXPECT_NEAR(1.0f, along.Vector3Length(), 1e-4f);
    EXPECT_NEAR(1.0f, Vector3::Vector3Dot(facing, along), 1e-3f);
}

// A listener a script takes off the event or weight track hears nothing more
// as the play head passes a key; one still on hears every pass.
TEST_F(BezierCameraPathTest, ScriptsTakeListenersOffTheEventAndWeightTracks)
{
    Square();
    CameraPathMarker* p1 = m_Path->points->get_Item(1);
    auto* r = ro2ded::New<Recorder>();
    auto* onEvent =
        static_cast<CameraPathEventKey*>(ScriptCall(TrackField(m_Path, "eventList"), "CreateOnMarker", {p1}));
    ASSERT_NE(nullptr, onEvent);
    onEvent->argument = System::String::New("gate");
    auto* onWeight =
        static_cast<CameraPathWeightKey*>(ScriptCall(TrackField(m_Path, "delayList"), "CreateOnMarker", {p1}));
    ASSERT_NE(nullptr, onWeight);
    onWeight->value = 0.5f;
    struct Case
    {
        const char* field;
        const char* add;
        const char* remove;
        Ro2DedObject* kept;    // stays on
        Ro2DedObject* removed; // added, then taken off (an equal delegate)
        Ro2DedObject* equal;
        const char* heard;
    };
    const Case cases[] = {
        {"eventList", "AddEventListener", "RemoveEventListener", CameraPathEventCallback::Create(r, &Recorder::OnEvent),
         CameraPathEventCallback::Create(r, &Recorder::OnEvent), CameraPathEventCallback::Create(r, &Recorder::OnEvent),
         "event gate"},
        {"delayList", "AddValueListener", "RemoveValueListener",
         CameraPathWeightCallback::Create(r, &Recorder::OnValue),
         CameraPathWeightCallback::Create(r, &Recorder::OnValue),
         CameraPathWeightCallback::Create(r, &Recorder::OnValue), "value 0.500000"},
    };
    const float at = m_Path->PointPercent(p1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        CameraPathTrack* track = TrackField(m_Path, c.field);
        ASSERT_NE(nullptr, track);
        track->UpdateKeys();
        ScriptCall(track, "OnPlayHeadMoved", {ro2ded::Box(at - 0.04f)});
        ScriptCall(track, c.add, {c.kept});
        ScriptCall(track, c.add, {c.removed});
        Calls().clear();
        ScriptCall(track, "OnPlayHeadMoved", {ro2ded::Box(at + 0.04f)});
        EXPECT_EQ(Calls(), (std::vector<std::string>{c.heard, c.heard}));
        ScriptCall(track, c.remove, {c.equal});
        Calls().clear();
        ScriptCall(track, "OnPlayHeadMoved", {ro2ded::Box(at - 0.04f)});
        EXPECT_EQ(Calls(), (std::vector<std::string>{c.heard}));
        ScriptCall(track, c.remove, {c.kept});
        Calls().clear();
        ScriptCall(track, "OnPlayHeadMoved", {ro2ded::Box(at + 0.04f)});
        EXPECT_TRUE(Calls().empty());
    }
}
} // namespace bezier_camera_path_tests
