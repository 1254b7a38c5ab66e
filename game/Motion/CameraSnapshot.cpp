/*
 * Runs a capture as a small two-step sequence: Capture swaps the source camera for a copy that
 * draws into a temporary texture and starts CameraSnapshotRoutine, whose second step calls
 * FinishCapture to put the texture on the material and swap the cameras back. Show displays a
 * texture supplied by the caller instead. Both leave the texture in snapshot, where it stays until
 * Restore, which OnDestroy also calls, releases it.
 */
#include "game/Motion/CameraSnapshot.h"

#include <string>

#include "game/Core/EnumeratorClass.h"
#include "game/Utilities/RenderTextureSetup.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Material.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Camera;
using DazazEngine::Object;

namespace
{
// False for null and also for an engine object already destroyed, whose pointer may still be set.
bool SnapshotAlive(Object* o)
{
    return Object::ObjectToBool(o);
}

System::String* NamedError(CameraSnapshot* self, const char* what)
{
    const std::string name = self->get_gameObject()->get_name()->ToUtf8();
    return System::String::New(("Camera snapshot on " + name + ": " + what).c_str());
}
} // namespace

void CameraSnapshot::FindSourceCamera()
{
    if (System::String::IsNullOrEmpty(cameraTag))
    {
        sourceCamera = Camera::get_main();
        return;
    }
    System::ArrayOf<Camera*>* all = Camera::get_allCameras();
    // The first match wins. When no camera carries the tag, sourceCamera keeps its earlier value.
    for (int32_t i = 0; all != nullptr && i < all->get_Length(); ++i)
        if ((*all)[i]->CompareTag(cameraTag))
        {
            sourceCamera = (*all)[i];
            return;
        }
}

std::pair<int32_t, int32_t> CameraSnapshot::SizeForScreen(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return {1280, 720};
    const float aspect = float(width) / float(height);
    // A 1000 by 800 screen has aspect 1.25 and gives 1280 by 1024; 2000 by 1000 has aspect 2 and
    // gives 1440 by 720. Any fraction of a pixel is dropped.
    if (aspect < 1.8f)
        return {1280, int32_t(1280.0f / aspect)};
    return {int32_t(aspect * 720.0f), 720};
}

std::pair<int32_t, int32_t> CameraSnapshot::FitDisplay()
{
    FindSourceCamera();
    const std::pair<int32_t, int32_t> size =
        SizeForScreen(DazazEngine::Screen::get_width(), DazazEngine::Screen::get_height());
    DazazEngine::Transform* child = get_transform()->Find(System::String::New(kDisplayChildName));
    if (child != nullptr)
        child->TransformSetLocalScale({float(size.first), float(size.second), 1.0f});
    else
        GameLog::LogError(NamedError(this, "no display child"));
    return size;
}

void CameraSnapshot::Capture()
{
    FindSourceCamera();
    if (!SnapshotAlive(sourceCamera))
    {
        GameLog::LogError(NamedError(this, "no source camera"));
        return;
    }
    if (!SnapshotAlive(display))
    {
        GameLog::LogError(NamedError(this, "no display object"));
        return;
    }
    if (!SnapshotAlive(captureCamera))
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(kCaptureCameraName));
        captureCamera = go->AddComponent<Camera>();
        // Kept apart from sourceCamera because FitDisplay below looks the source up again and may
        // replace it, while FinishCapture and Restore need the very camera that was turned off.
        disabledCamera = sourceCamera;
        // Comes before the background colour and target texture are set, since it would overwrite
        // both with the source's values.
        captureCamera->CopyFrom(sourceCamera);
        captureCamera->set_enabled(true);
        sourceCamera->set_enabled(false);
        captureCamera->CameraSetBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
        const std::pair<int32_t, int32_t> size = FitDisplay();
        snapshot = DazazEngine::RenderTexture::GetTemporary(size.first, size.second, 16, kSnapshotFormat);
        snapshot->set_name(System::String::New(kSnapshotName));
        RenderTextureSetup::SetupRenderTexture(snapshot, 0, 16, kTrilinear);
        captureCamera->set_targetTexture(snapshot);
    }
    else
        captureCamera->set_enabled(true);
    // The display must not be this component's own object or a parent of it: a coroutine cannot
    // start on an inactive object.
    display->SetActive(false);
    routine = ro2ded::New<CameraSnapshotRoutine>();
    routine->owner = this;
    // The routine runs to its first yield inside this call, so FinishCapture comes on its next
    // step, after the capture camera has had a frame to draw.
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

void CameraSnapshot::FinishCapture()
{
    if (SnapshotAlive(material))
        material->MaterialSetTexture(textureProperty, snapshot);
    if (SnapshotAlive(display))
        display->SetActive(true);
    if (SnapshotAlive(captureCamera))
        captureCamera->set_targetTexture(nullptr);
    if (SnapshotAlive(disabledCamera))
        disabledCamera->set_enabled(true);
    if (SnapshotAlive(captureCamera))
        Object::Destroy(captureCamera->get_gameObject(), 0.0f);
    // Destroy takes effect only at the end of the frame, so until then the camera still tests as
    // alive. Without this reset, a Capture in the same frame would reuse a camera about to vanish.
    captureCamera = nullptr;
}

void CameraSnapshot::Show(DazazEngine::RenderTexture* texture)
{
    FitDisplay();
    // Restore later releases this texture, so the caller hands it over.
    snapshot = texture;
    ro2ded::NullCheck(material)->MaterialSetTexture(textureProperty, texture);
    ro2ded::NullCheck(display)->SetActive(true);
}

void CameraSnapshot::Restore()
{
    // The material lets go of the texture before it is released. A repeated call finds snapshot
    // null and skips the release.
    if (SnapshotAlive(material))
        material->MaterialSetTexture(textureProperty, nullptr);
    if (SnapshotAlive(snapshot))
    {
        RenderTextureSetup::ReleaseRenderTexture(snapshot);
        snapshot = nullptr;
    }
    // Covers a capture that ended before FinishCapture could turn the camera back on.
    if (SnapshotAlive(disabledCamera) && !disabledCamera->get_enabled())
        disabledCamera->set_enabled(true);
}

void CameraSnapshot::OnDisable()
{
    if (SnapshotAlive(captureCamera))
        captureCamera->set_enabled(false);
}

bool CameraSnapshotRoutine::MoveNextImpl()
{
    switch (state)
    {
    case 0:
        current = nullptr;
        state = 1;
        return true;
    case 1:
        // Set before the call, so the routine counts as finished even if FinishCapture raises.
        state = -1;
        if (owner != nullptr)
            owner->FinishCapture();
        return false;
    default:
        return false;
    }
}

void CameraSnapshotRoutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void CameraSnapshotRoutine::DefineClass(ro2ded::ClassBuilder<CameraSnapshotRoutine>& c)
{
    DefineEnumeratorClass(c, "CameraSnapshotRoutine").Method("Dispose", &CameraSnapshotRoutine::Dispose);
}

void CameraSnapshot::DefineClass(ro2ded::ClassBuilder<CameraSnapshot>& c)
{
    // The engine finds OnDisable and OnDestroy by these names, so the strings must stay as
    // written.
    c.Name("Assembly-CSharp.dll", "", "CameraSnapshot")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("material", &CameraSnapshot::material)
        .Field("display", &CameraSnapshot::display)
        .Field("textureProperty", &CameraSnapshot::textureProperty)
        .Field("cameraTag", &CameraSnapshot::cameraTag)
        .Field("snapshot", &CameraSnapshot::snapshot)
        .Field("sizeHint", &CameraSnapshot::sizeHint)
        .Field("sourceCamera", &CameraSnapshot::sourceCamera)
        .Field("captureCamera", &CameraSnapshot::captureCamera)
        .Field("disabledCamera", &CameraSnapshot::disabledCamera)
        .Method("Capture", &CameraSnapshot::Capture)
        .Method("Show", &CameraSnapshot::Show)
        .Method("Restore", &CameraSnapshot::Restore)
        .Method("get_snapshot", &CameraSnapshot::GetSnapshot)
        .Method("OnDisable", &CameraSnapshot::OnDisable)
        .Method("OnDestroy", &CameraSnapshot::OnDestroy);
}
