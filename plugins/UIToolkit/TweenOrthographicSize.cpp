/*
 * Reads and writes a camera's orthographic size; the camera must not be null.
 */
#include "plugins/UIToolkit/TweenOrthographicSize.h"

#include "managed/engine/Camera.h"

float TweenOrthographicSize::Read(DazazEngine::Camera* cam)
{
    return cam->get_orthographicSize();
}

void TweenOrthographicSize::Write(DazazEngine::Camera* cam, float value)
{
    cam->set_orthographicSize(value);
}
