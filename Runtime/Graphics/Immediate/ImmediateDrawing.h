#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Matrix4x4f.h"

class Camera;
class Mesh;
class Quaternionf;
class Shader;
class ShaderPropertySheet;
class Vector3f;
class MeshIntermediateRenderer;

// Drawing outside the culled render loop: meshes drawn now with the pass set
// last, meshes queued for this frame's cameras, geometry without buffers, and
// the device matrices that scripts push, pop and load.

// Draws one sub-mesh (every one for -1) of mesh with the given world matrix
// and transform type; the device's world matrix is restored afterwards.
// Channels the additional-streams mesh has come from it.
void DrawMeshNow(int channelMask, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, int transformType,
                 Mesh* additionalStreams = nullptr);
// The script form: uses the pass that material.SetPass applied last, and the
// current camera's view. Logs and draws nothing without a usable pass.
void DrawMeshNowChecked(Mesh* mesh, int subMeshIndex, const Matrix4x4f& matrix, int transformType);
void DrawMeshNowWithTransform(int channelMask, Mesh& mesh, int subMeshIndex, const Vector3f& position,
                              const Quaternionf& rotation);
void DrawMeshNowScaled(int channelMask, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix);

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, UInt32 byteOffset);

// What a script's DrawMesh call asks for this frame.
struct DrawMeshRequest
{
    Matrix4x4f matrix;
    Mesh* mesh = nullptr;
    InstanceID material = 0;
    int layer = 0;
    int castShadows = 0;
    bool receiveShadows = false;
    int subMeshIndex = 0;
    // Null: every camera.
    Camera* camera = nullptr;
    InstanceID probeAnchor = 0;
    bool useLightProbes = false;
    // Null: none; its hash is computed here.
    ShaderPropertySheet* properties = nullptr;
};
// The one-frame renderer of the request (null when no list can take it).
MeshIntermediateRenderer* DrawMeshForCameras(const DrawMeshRequest& request);

// Draws the mesh's sub-meshes from its device buffers (text meshes and the
// immediate GUI); a mesh without indices draws nothing.
void DrawMeshThroughDynamicBuffer(int channelMask, Mesh& mesh);

// Clears the active target (colour 1, depth 2, stencil 4): through the
// device, or with a quad when the device's clear would ignore a viewport
// smaller than the target or quad clears are asked for. properties (may be
// null) reach the quad's pass.
void ClearCurrentTarget(int clearFlags, const float color[4], float depth, int stencil,
                        const ShaderPropertySheet* properties = nullptr);
// A quad over the viewport drawn with pass (clearFlags & 7) of the clear
// shader (the built-in one when null); nothing without a shader of eight
// passes. Depth and stencil come from the pass.
void ClearWithQuad(int clearFlags, const float color[4], const ShaderPropertySheet* properties,
                   Shader* clearShader = nullptr);
// One white immediate quad over (0, 0)-(1, 1) at depth 0.1 whose texture
// coordinates run over the rectangle, mirrored vertically with flipY.
void DrawTexturedQuad(int channels, bool flipY, float x, float y, float width, float height);

// The GL matrix state of scripts.
void PushDeviceMatrices();
// Pops the three stacks and re-applies their tops, also after a failed pop.
void PopDeviceMatrices();
// Push, the device's state invalidation, pop.
void InvalidateDeviceState();
void LoadOrthoMatrix();
// Orthographic over the current camera's pixel rectangle; nothing without a
// current camera.
void LoadPixelMatrix();
void LoadPixelMatrix(float left, float right, float bottom, float top);
void LoadIdentityViewMatrix();
