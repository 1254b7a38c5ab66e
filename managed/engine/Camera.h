#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Screen.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

// The camera members that the engine's pointer-event code asks of every
// camera and the GUI layer's hit test: internal-call wrappers only.
namespace DazazEngine
{
struct CameraRenderCallback;

struct Camera : Behaviour
{
    // Plain public fields that their users assign and combine.
    static inline CameraRenderCallback* preCullCallback = nullptr;
    static inline CameraRenderCallback* preRenderCallback = nullptr;
    static inline CameraRenderCallback* postRenderCallback = nullptr;
    // Called by the engine around each camera's culling and rendering.
    static void FireOnPreCull(Camera* camera);
    static void FireOnPreRender(Camera* camera);
    static void FireOnPostRender(Camera* camera);

    static int32_t get_allCamerasCount();
    // Fills cameras (as far as it is long); answers how many it filled.
    static int32_t GetAllCameras(System::ArrayOf<Camera*>* cameras);
    Object* get_targetTexture();
    int32_t get_targetDisplay();
    int32_t get_eventMask();
    int32_t get_cullingMask();
    float get_nearClipPlane();
    float get_farClipPlane();
    int32_t get_clearFlags();
    Rect CameraGetPixelRect();
    static Camera* get_main();
    bool get_orthographic();
    float get_orthographicSize();
    // The normalised viewport rectangle.
    Rect CameraGetRect();
    Vector3 CameraViewportToWorldPoint(Vector3 position);
    Ray CameraScreenPointToRay(Vector3 position);
    // The game object the 3D or 2D physics ray hits within distance on the
    // layers of mask, or null.
    GameObject* CameraRaycastTry(Ray ray, float distance, int32_t layerMask);
    GameObject* CameraRaycastTry2D(Ray ray, float distance, int32_t layerMask);

    static void DefineClass(ro2ded::ClassBuilder<Camera>& c);
};

// The render events' handler type.
struct CameraRenderCallback : ro2ded::DelegateType<CameraRenderCallback, void(Camera*)>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraRenderCallback>& c);
};

struct GUIElement : Behaviour
{
    static void DefineClass(ro2ded::ClassBuilder<GUIElement>& c);
};

struct GUILayer : Behaviour
{
    // The GUI element under the screen position, or null.
    GUIElement* GUILayerHitTest(Vector3 screenPosition);

    static void DefineClass(ro2ded::ClassBuilder<GUILayer>& c);
};

} // namespace DazazEngine
