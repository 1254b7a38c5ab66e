/*
 * Start turns fixed offsets into a world-space Catmull-Rom path and hands it to a tween, which
 * from then on reads and writes the object's position through two lambdas. A completion handler
 * logs where the object ended up. DefineClass registers the fields and Start with the script
 * runtime.
 */
#include "game/Harbour/BoatVoyage.h"

#include <cstdio>
#include <iterator>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/Tweening/PathTweenPlugin.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Vector3;

namespace boat_voyage
{
// The course from the start: out to starboard, along the quay and back in
// towards the harbour mouth, where it lies inside the picture's right edge.
constexpr Vector3 kCourse[] = {{3.0f, 0.0f, 4.0f}, {4.0f, 0.0f, 9.0f}, {2.0f, 0.0f, 14.0f}};
constexpr int32_t kSubdivisions = 10;
} // namespace boat_voyage

void BoatVoyage::Start()
{
    // Nothing here clears sailing, so a second Start makes no second tween. It is set only once
    // the tween exists, which lets a later Start try again after a failure.
    if (sailing)
        return;
    DazazEngine::Transform* transform = get_transform();
    const Vector3 start = transform->TransformGetPosition();
    const int32_t count = int32_t(std::size(boat_voyage::kCourse));
    Tweening::PathPointArray* points = Tweening::PathPointArray::New(count);
    // Each offset counts from the start, not from the waypoint before it: from (10, 0, 5) the
    // points are (13, 0, 9), (14, 0, 14) and (12, 0, 19).
    for (int32_t i = 0; i < count; ++i)
        points->At(i) = start + boat_voyage::kCourse[i];
    auto* path = ro2ded::New<Tweening::TweenPath>(Tweening::PathKind::CatmullRom, points, boat_voyage::kSubdivisions);
    // The lambdas copy the transform pointer, since they run after Start's locals are gone.
    Tweening::PathTween* tween =
        Tweening::TweenFactory::CreateTyped<Vector3, Tweening::TweenPath*, Tweening::PathOptions>(
            Tweening::ValueReader<Vector3>::FromLambda([transform]() { return transform->TransformGetPosition(); }),
            Tweening::ValueWriter<Vector3>::FromLambda([transform](Vector3 p) { transform->TransformSetPosition(p); }),
            path, seconds, Tweening::PathTweenPlugin::Get());
    if (tween == nullptr)
    {
        GameLog::LogError(System::String::New("BoatVoyage: the voyage's tween could not be made"));
        return;
    }
    sailing = true;
    tween->ease = Tweening::EaseKind::InOutSine;
    Tweening::TweenSetup::SetTarget(tween, transform);
    tween->completeHandler = Tweening::TweenHandler::FromLambda(
        [transform]()
        {
            // Read on arrival, so the log gives the object's actual place and not the path's
            // computed end.
            const Vector3 at = transform->TransformGetPosition();
            char text[128];
            // The size bound cuts an overlong text short and still terminates it.
            std::snprintf(text, sizeof(text),
                          "Harbour Lights: the boat reached the harbour mouth at x = %.1f, z = %.1f", double(at.x),
                          double(at.z));
            GameLog::Log(System::String::New(text));
        });
}

void BoatVoyage::DefineClass(ro2ded::ClassBuilder<BoatVoyage>& c)
{
    c.Name(uitoolkit::kAssembly, "", "BoatVoyage")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("seconds", &BoatVoyage::seconds)
        .Field("sailing", &BoatVoyage::sailing, ro2ded::kFieldPrivate)
        .Method("Start", &BoatVoyage::Start);
}
