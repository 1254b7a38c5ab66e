#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/math/Rectf.h"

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
    // The element's rectangle in screen pixels, y up.
    virtual Rectf GetScreenRect() = 0;
};
