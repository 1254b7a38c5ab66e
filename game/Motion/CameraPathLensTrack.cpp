/*
 * Gives a field of view or an orthographic size for a position on the path by blending the two
 * keys around it. BindLens hooks the track to the director, whose path and camera events both
 * refresh the keys. Values a new key is not given come from the current camera, which GetValue
 * also falls back on when the track is empty. Both quantities take the same route, with the
 * orthographic flag choosing the field.
 */
#include "game/Motion/CameraPathLensTrack.h"

#include <algorithm>

#include "game/Motion/CameraPathDirector.h"
#include "managed/engine/Camera.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Camera;

namespace
{
// The cast is unchecked, so a lens track's list must hold lens keys only.
float LensValue(CameraPathKey* key, bool orthographic)
{
    auto* lens = static_cast<CameraPathLensKey*>(key);
    return orthographic ? lens->orthographicSize : lens->fieldOfView;
}
} // namespace

void CameraPathLensTrack::BindLens(CameraPathDirector* d)
{
    trackName = System::String::New(kLensTrackName);
    // BindTrack has this guard too, but returning from it would not stop the AddHandler below from
    // registering the camera handler a second time.
    if (bound)
        return;
    BindTrack(d);
    d->AddHandler(CameraPathDirector::kCameraChanged, CameraPathChanged::Create(this, &CameraPathTrack::OnPathChanged));
}

// Takes out the one handler BindLens added itself, then leaves the shared ones to UnbindTrack.
void CameraPathLensTrack::UnbindLens()
{
    if (director != nullptr)
        director->RemoveHandler(CameraPathDirector::kCameraChanged,
                                CameraPathChanged::Create(this, &CameraPathTrack::OnPathChanged));
    UnbindTrack();
}

float CameraPathLensTrack::CurrentCameraValue(bool orthographic)
{
    Camera* camera = Camera::get_current();
    // Without a usable current camera the first one in the list of all cameras stands in.
    if (!DazazEngine::Object::ObjectToBool(camera))
    {
        System::ArrayOf<Camera*>* all = Camera::get_allCameras();
        camera = all != nullptr && all->get_Length() > 0 ? (*all)[0] : nullptr;
    }
    if (camera == nullptr)
        return orthographic ? 5.0f : 60.0f;
    return orthographic ? camera->get_orthographicSize() : camera->get_fieldOfView();
}

// Both values are stored, so the key serves whichever projection GetValue is later asked for.
CameraPathLensKey* CameraPathLensTrack::CreateOnMarker(CameraPathMarker* m)
{
    auto* key = NewKey<CameraPathLensKey>();
    key->fieldOfView = CurrentCameraValue(false);
    key->orthographicSize = CurrentCameraValue(true);
    AddKeyOnMarker(key, m);
    return key;
}

CameraPathLensKey* CameraPathLensTrack::CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction,
                                                      float fov)
{
    if (!CheckKeyFraction("CameraPathLensTrack.CreateBetween fraction", fraction))
        return nullptr;
    auto* key = NewKey<CameraPathLensKey>();
    // Only the field of view comes from the caller; the orthographic size is read from the camera.
    key->fieldOfView = fov;
    key->orthographicSize = CurrentCameraValue(true);
    AddKeyBetween(key, from, to, fraction);
    return key;
}

float CameraPathLensTrack::GetValue(float x, bool orthographic)
{
    const int32_t n = GetKeyCount();
    if (n == 0)
        return CurrentCameraValue(orthographic);
    if (n == 1)
        return LensValue(GetKey(0), orthographic);
    CameraPathKey *k1 = nullptr, *k2 = nullptr;
    float u = 0.0f;
    // With two or more keys SegmentAt always fills k1, k2 and u, so its result need not be tested.
    SegmentAt(std::clamp(x, 0.0f, 1.0f), interpolation == kSmooth, k1, k2, u);
    const float a = LensValue(k1, orthographic), b = LensValue(k2, orthographic);
    // At or past the last key of an open path both ends are that key and
    // the segment has no length to divide by.
    if (k1 == k2)
        return a;
    // With values 60 and 40 and u at 0.25 this gives 55.
    return a + (b - a) * std::clamp(u, 0.0f, 1.0f);
}

void CameraPathLensKey::DefineClass(ro2ded::ClassBuilder<CameraPathLensKey>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathLensKey")
        .Parent<CameraPathKey>()
        .Constructor<>()
        .Field("fieldOfView", &CameraPathLensKey::fieldOfView)
        .Field("orthographicSize", &CameraPathLensKey::orthographicSize);
}

void CameraPathLensTrack::DefineClass(ro2ded::ClassBuilder<CameraPathLensTrack>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathLensTrack")
        .Parent<CameraPathTrack>()
        .Constructor<>()
        .Field("interpolation", &CameraPathLensTrack::interpolation)
        .Field("enabled", &CameraPathLensTrack::enabled)
        .Override(CameraPathTrack::BindSlot, &CameraPathLensTrack::BindLens)
        .Override(CameraPathTrack::UnbindSlot, &CameraPathLensTrack::UnbindLens)
        .Method("CreateOnMarker", &CameraPathLensTrack::CreateOnMarker)
        .Method("CreateBetween", &CameraPathLensTrack::CreateBetween)
        .Method("GetValue", &CameraPathLensTrack::GetValue);
}
