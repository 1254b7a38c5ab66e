/*
 * Reads and writes a camera's field of view; the camera is dereferenced untested, so it must not
 * be null.
 */
#include "plugins/UIToolkit/TweenFieldOfView.h"

#include "managed/engine/Camera.h"

float TweenFieldOfView::Read(DazazEngine::Camera* cam)
{
    return cam->get_fieldOfView();
}

void TweenFieldOfView::Write(DazazEngine::Camera* cam, float value)
{
    cam->set_fieldOfView(value);
}
