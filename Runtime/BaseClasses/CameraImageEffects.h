#pragma once

class GameObject;
class Object;
class RenderTexture;

// An image effect as the camera calls it: its owner, the texture to read and
// the texture to write (null = back buffer).
typedef void (*CameraImageEffectCallback)(Object* owner, RenderTexture* source, RenderTexture* destination);

// How a component's image effect reaches the Camera on its game object, for
// modules that do not link the camera module (script behaviours). The camera
// module installs add and remove; while they are null nothing is registered.
struct CameraImageEffectHooks
{
    // Adds the effect to the image filters of the game object's Camera
    // (nothing without one).
    void (*add)(GameObject& gameObject, Object& owner, CameraImageEffectCallback callback, bool transformsToLDR,
                bool opaque) = nullptr;
    // Takes the owner's effect with that callback out again.
    void (*remove)(GameObject& gameObject, Object& owner, CameraImageEffectCallback callback) = nullptr;
    // Installed by the scripting side: the enabled components of the game
    // object that own image effects add them again (a camera created on an
    // object that already has them).
    void (*registerEffectsOf)(GameObject& gameObject) = nullptr;
};

CameraImageEffectHooks& GetCameraImageEffectHooks();
