#pragma once

// While scripts can run, rectangle transforms ask the managed RectTransform
// to re-apply the properties that scripts drive.
void InstallRectTransformScriptingHook();
void RemoveRectTransformScriptingHook();
