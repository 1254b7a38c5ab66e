#pragma once

class CameraStackState;
class RenderTexture;
struct ShaderPassContext;

// The deferred paths' "_CameraDepthNormalsTexture": one full-screen pass
// over the depth and normals they already published, into the stack's
// "Camera DepthNormals" temporary, published on the global sheet. Null when
// the combine shader or the temporary is missing. stack: whose temporary it
// is; null for the current camera stack's.
RenderTexture* CombineDepthNormals(ShaderPassContext& context, CameraStackState* stack = nullptr);

// Forgets the combine material (module clean-up).
void CleanupCombineDepthNormals();
