#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"

struct ShaderPassContext;

// A screen-space element that a camera's GUI layer draws over its image.
class GUIElement : public Behaviour
{
    REGISTER_CLASS(GUIElement, Behaviour);

public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode);
    ~GUIElement() override;

    // Draws the element for a camera whose pixel rectangle is given.
    virtual void RenderGUIElement(const Rectf& cameraRect, ShaderPassContext& context) = 0;
    // The element's rectangle in screen pixels, y up, for a camera whose
    // pixel rectangle is given.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Whether the element's screen rectangle holds the point: left and
    // bottom edges in, right and top edges out.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);

    // The GUI layers' element set changes through requests applied when a
    // layer next renders.
    void AddToManager() override;
    void RemoveFromManager() override;
};
