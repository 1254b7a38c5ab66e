#pragma once

#include <cstdint>
#include <utility>

#include "managed/engine/Component.h"

namespace DazazEngine
{
struct Camera;
struct GameObject;
struct Material;
struct RenderTexture;
} // namespace DazazEngine
struct CameraSnapshotRoutine;

// Freezes what a scene camera sees into a texture shown on a material: a
// copy of the camera renders one frame into a new render texture while the
// display is hidden; the frame after, the texture goes on the material and
// the display, the source camera and the scene come back.
struct CameraSnapshot : DazazEngine::MonoBehaviour
{
    static constexpr const char* kCaptureCameraName = "SnapshotCamera";
    static constexpr const char* kSnapshotName = "CameraSnapshot";
    static constexpr const char* kDisplayChildName = "SnapshotDisplay";
    // 16-bit ARGB, 4 bits a channel.
    static constexpr int32_t kSnapshotFormat = 5;
    static constexpr int32_t kTrilinear = 2;

    DazazEngine::Material* material = nullptr;
    DazazEngine::GameObject* display = nullptr;
    System::String* textureProperty = nullptr;
    System::String* cameraTag = nullptr;
    DazazEngine::RenderTexture* snapshot = nullptr;
    int32_t sizeHint = 1280;
    DazazEngine::Camera* sourceCamera = nullptr;
    DazazEngine::Camera* captureCamera = nullptr;
    DazazEngine::Camera* disabledCamera = nullptr;
    // The running capture's one-frame wait.
    CameraSnapshotRoutine* routine = nullptr;

    void FindSourceCamera();
    // The snapshot's size for the screen's aspect; scales the display child.
    std::pair<int32_t, int32_t> FitDisplay();
    static std::pair<int32_t, int32_t> SizeForScreen(int32_t width, int32_t height);
    void Capture();
    void Show(DazazEngine::RenderTexture* texture);
    void Restore();
    DazazEngine::RenderTexture* GetSnapshot() { return snapshot; }
    void OnDisable();
    void OnDestroy() { Restore(); }
    // The frame after the capture.
    void FinishCapture();

    static void DefineClass(ro2ded::ClassBuilder<CameraSnapshot>& c);
};

// Waits one frame, then finishes the capture; disposed, it does nothing more.
struct CameraSnapshotRoutine : System::Object
{
    CameraSnapshot* owner = nullptr;
    System::Object* current = nullptr;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
    void Dispose() { state = -1; }
    static void DefineClass(ro2ded::ClassBuilder<CameraSnapshotRoutine>& c);
};
