#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector3f.h"

class Camera;
class GUIElement;
struct ShaderPassContext;

// Draws the screen-space GUI elements over the image of its game object's
// camera and finds the element under a screen point.
class GUILayer : public Behaviour
{
    REGISTER_CLASS(GUILayer, Behaviour);

public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode);
    ~GUILayer() override;

    static void InitializeClass();
    static void CleanupClass();

    // Every element on a layer in cullingMask, in ascending local z.
    void Render(UInt32 cullingMask, ShaderPassContext& context, const Rectf& cameraRect);
    // The nearest element (greatest local z) under a screen point, never one
    // on layer 2; null outside the camera's viewport.
    GUIElement* HitTest(const Vector3f& screenPoint);
};

// The process's element set: requests queue until a layer renders.
namespace gui_elements
{
void RequestAdd(GUIElement& element);
void RequestRemove(GUIElement& element);
// Applies the queued requests; the set in order of instance id.
void ApplyPending();
size_t ElementCount();
} // namespace gui_elements
