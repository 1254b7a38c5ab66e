#pragma once

struct RenderLoopContext;

// After the opaque objects and the skybox: when the camera asks for depth
// and motion vectors, a screen-size texture of the camera's own motion over
// the whole screen and the opaque objects' motion where they moved (or ask
// for it), published as "_CameraMotionVectorsTexture".
void RenderMotionVectors(RenderLoopContext& context);
// The graphics settings name a supported motion-vector shader and the device
// can render its two-channel half-float texture.
bool MotionVectorsSupported();
// Returns the loop's texture of this render to the pool.
void ReleaseMotionVectorTexture(RenderLoopContext& context);
