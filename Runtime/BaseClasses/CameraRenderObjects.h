#pragma once

class Behaviour;

// How script behaviours with "OnRenderObject" reach the camera manager's
// render-object list, for modules that do not link the camera module. The
// camera module installs add and remove (while they are null nothing is
// listed); the scripting side installs call, which the camera manager uses
// for every listed behaviour after each camera's render.
struct CameraRenderObjectHooks
{
    // Moves the behaviour to the end of the list (nothing without a manager).
    void (*add)(Behaviour& behaviour) = nullptr;
    // Takes it out of the list and of any walk in progress.
    void (*remove)(Behaviour& behaviour) = nullptr;
    // Runs the behaviour's "OnRenderObject".
    void (*call)(Behaviour& behaviour) = nullptr;
};

CameraRenderObjectHooks& GetCameraRenderObjectHooks();
