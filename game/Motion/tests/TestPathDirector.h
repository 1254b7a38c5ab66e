#pragma once

#include <algorithm>
#include <cmath>

#include "game/Motion/CameraPathDirector.h"
#include "game/Motion/CameraPathMarker.h"
#include "game/Motion/CameraPathTrack.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/String.h"

// A straight camera path along x (position p lies at (10 p, 0, 0)) whose
// markers, flags and next path the test sets; it keeps the handlers tracks
// register and fires them on request. Curved, it runs on a circle of radius
// 10 / pi from the origin along x, turning half round by position 1 towards
// (0, sin tilt, cos tilt).
struct TestPathDirector : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;
    using MarkerList = System::Collections::Generic::List<CameraPathMarker*>;
    using TrackList = System::Collections::Generic::List<CameraPathTrack*>;

    MarkerList* markers = ro2ded::New<MarkerList>();
    TrackList* nextTracks = ro2ded::New<TrackList>();
    System::ArrayOf<System::Delegate*>* handlers = System::ArrayOf<System::Delegate*>::New(6);
    bool loop = false;
    bool chained = false;
    bool arcLength = false;
    int32_t pointCount = 4;
    bool curved = false;
    float tiltDegrees = 0.0f;

    static TestPathDirector* Make(const char* name)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
        return go->AddComponent<TestPathDirector>();
    }
    CameraPathDirector* Api() { return ro2ded::AsInterface<CameraPathDirector>(this); }
    // Markers evenly spread along the path, numbered as a path numbers them.
    CameraPathMarker* AddMarker(float percent)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("marker"));
        auto* m = go->AddComponent<CameraPathMarker>();
        m->get_transform()->TransformSetPosition({percent * 10.0f, 0.0f, 0.0f});
        m->percent = percent;
        m->adjustedPercent = percent;
        m->markerIndex = markers->get_Count();
        markers->Add(m);
        return m;
    }
    System::Delegate* Handler(int32_t which) { return (*handlers)[which]; }

    System::String* GetDirectorNameImpl() { return get_gameObject()->get_name(); }
    bool GetLoopImpl() { return loop; }
    bool IsChainedImpl() { return chained; }
    CameraPathTrack* GetChainedTrackImpl(System::String* name)
    {
        for (int32_t i = 0; i < nextTracks->get_Count(); ++i)
            if (nextTracks->get_Item(i)->trackName->ToUtf8() == name->ToUtf8())
                return nextTracks->get_Item(i);
        return nullptr;
    }
    int32_t GetPointCountImpl() { return pointCount; }
    CameraPathMarker* GetMarkerImpl(int32_t index) { return markers->get_Item(index); }
    CameraPathMarker* GetNearestMarkerImpl(float position)
    {
        CameraPathMarker* best = nullptr;
        for (int32_t i = 0; i < markers->get_Count(); ++i)
            if (best == nullptr ||
                std::fabs(markers->get_Item(i)->percent - position) < std::fabs(best->percent - position))
                best = markers->get_Item(i);
        return best;
    }
    static constexpr float kPi = 3.14159265358979f;
    Vector3 TurnAxis() const
    {
        const float tilt = tiltDegrees * kPi / 180.0f;
        return {0.0f, std::sin(tilt), std::cos(tilt)};
    }
    Vector3 GetPathPositionImpl(float position)
    {
        if (!curved)
            return {position * 10.0f, 0.0f, 0.0f};
        const float radius = 10.0f / kPi, angle = position * kPi;
        return Vector3{radius * std::sin(angle), 0.0f, 0.0f} + TurnAxis() * (radius * (1.0f - std::cos(angle)));
    }
    Vector3 GetPathDirectionImpl(float position)
    {
        if (!curved)
            return {1.0f, 0.0f, 0.0f};
        const float angle = position * kPi;
        return Vector3{std::cos(angle), 0.0f, 0.0f} + TurnAxis() * std::sin(angle);
    }
    float GetPositionBetweenImpl(CameraPathMarker* from, CameraPathMarker* to, float fraction)
    {
        return from->percent + (to->percent - from->percent) * fraction;
    }
    bool UsesArcLengthImpl() { return arcLength; }
    float ToArcLengthImpl(float position) { return position * position; }
    void RecomputeFractionImpl(CameraPathKey* key)
    {
        key->fraction =
            CameraPathKey::FractionBetween(key->GetPosition(), key->fromMarker->percent, key->toMarker->percent);
    }
    void AddHandlerImpl(int32_t which, System::Delegate* handler)
    {
        (*handlers)[which] = System::Delegate::Combine((*handlers)[which], handler);
    }
    void RemoveHandlerImpl(int32_t which, System::Delegate* handler)
    {
        (*handlers)[which] = System::Delegate::Remove((*handlers)[which], handler);
    }

    static void Register()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        ro2ded::RegisterAssembly("CameraPathTests.dll", [] { ro2ded::DefineClasses<TestPathDirector>(); });
        ro2ded::OpenAssembly("CameraPathTests.dll");
    }
    static void DefineClass(ro2ded::ClassBuilder<TestPathDirector>& c)
    {
        using D = CameraPathDirector;
        c.Name("CameraPathTests.dll", "", "TestPathDirector")
            .Parent<DazazEngine::MonoBehaviour>()
            .Constructor<>()
            .Implements<CameraPathDirector>()
            .Override(D::GetDirectorNameSlot, &TestPathDirector::GetDirectorNameImpl)
            .Override(D::GetLoopSlot, &TestPathDirector::GetLoopImpl)
            .Override(D::IsChainedSlot, &TestPathDirector::IsChainedImpl)
            .Override(D::GetChainedTrackSlot, &TestPathDirector::GetChainedTrackImpl)
            .Override(D::GetPointCountSlot, &TestPathDirector::GetPointCountImpl)
            .Override(D::GetMarkerSlot, &TestPathDirector::GetMarkerImpl)
            .Override(D::GetNearestMarkerSlot, &TestPathDirector::GetNearestMarkerImpl)
            .Override(D::GetPathPositionSlot, &TestPathDirector::GetPathPositionImpl)
            .Override(D::GetPathDirectionSlot, &TestPathDirector::GetPathDirectionImpl)
            .Override(D::GetPositionBetweenSlot, &TestPathDirector::GetPositionBetweenImpl)
            .Override(D::UsesArcLengthSlot, &TestPathDirector::UsesArcLengthImpl)
            .Override(D::ToArcLengthSlot, &TestPathDirector::ToArcLengthImpl)
            .Override(D::RecomputeFractionSlot, &TestPathDirector::RecomputeFractionImpl)
            .Override(D::AddHandlerSlot, &TestPathDirector::AddHandlerImpl)
            .Override(D::RemoveHandlerSlot, &TestPathDirector::RemoveHandlerImpl);
    }
};

// A script world per test with a test director on a game object "Path".
class PathDirectorTest : public MotionWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        MotionWorldTest::SetUpTestSuite();
        TestPathDirector::Register();
    }
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        m_Director = TestPathDirector::Make("Path");
    }

    TestPathDirector* m_Director = nullptr;
};
