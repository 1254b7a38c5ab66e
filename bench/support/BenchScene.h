#pragma once

// Pieces of the scenes that benchmarks draw with cameras on the real device:
// placed game objects, the scenes that show alone, the quad mesh the
// renderers share, the program a warm frame left bound and the mesh bound for
// plain drawing. Header-only.

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "tests/support/ObjectWorld.h"

namespace bench_support
{
// An active game object with only a transform, at the position.
inline GameObject* MakeObject(const char* name, const Vector3f& position)
{
    GameObject* go = CreateObject<GameObject>();
    go->SetName(name);
    Transform* transform = CreateObject<Transform>();
    go->AddComponentInternal(transform);
    transform->SetLocalPosition(position);
    go->Activate();
    return go;
}

// The benchmarks of one executable share one object world, and the scene
// each builds stays in it. A scene makes its objects here and shows them
// alone before it draws, so that no frame culls, lights or draws the scene of
// a benchmark that ran before.
class SceneObjects
{
public:
    SceneObjects() { All().push_back(this); }
    ~SceneObjects() { All().erase(std::find(All().begin(), All().end(), this)); }
    SceneObjects(const SceneObjects&) = delete;
    SceneObjects& operator=(const SceneObjects&) = delete;

    GameObject* Make(const char* name, const Vector3f& position)
    {
        GameObject* go = MakeObject(name, position);
        m_Objects.push_back(go);
        return go;
    }
    // Every other scene's objects inactive, this one's active.
    void ShowAlone()
    {
        for (SceneObjects* scene : All())
            if (scene != this)
                for (GameObject* go : scene->m_Objects)
                    go->SetActive(false);
        for (GameObject* go : m_Objects)
            go->SetActive(true);
    }

private:
    static std::vector<SceneObjects*>& All()
    {
        static std::vector<SceneObjects*> all;
        return all;
    }
    std::vector<GameObject*> m_Objects;
};

// Makes the mesh a square of side 0.8 around the origin in the z = 0 plane;
// false when its indices are refused.
inline bool SetQuad(Mesh& mesh)
{
    const Vector3f corners[4] = {{-0.4f, -0.4f, 0}, {0.4f, -0.4f, 0}, {0.4f, 0.4f, 0}, {-0.4f, 0.4f, 0}};
    mesh.SetVertices(corners, 4);
    const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
    return mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles);
}

// The program bound now and its object-to-world uniform (-1 without one).
inline void CurrentProgram(GfxDeviceGLES& device, GLuint& program, GLint& objectToWorld)
{
    const GLFunctions& gl = device.GetGL().gl;
    GLint current = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    program = GLuint(current);
    if (program != 0)
        objectToWorld = gl.glGetUniformLocation(program, "dazaz_ObjectToWorld");
}

// The mesh's positions as attribute 0 and its indices bound for plain
// drawing, outside any vertex array object.
inline void BindMeshPositions(GfxDeviceGLES& device, Mesh& mesh)
{
    const GLFunctions& gl = device.GetGL().gl;
    const SharedMeshRenderingData& buffers = mesh.GetRenderingData();
    gl.glBindVertexArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<BufferGLES*>(buffers.m_VertexStreams[0].buffer)->GetGLName());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(buffers.m_VertexStreams[0].stride), nullptr);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<BufferGLES*>(buffers.m_IndexBuffer)->GetGLName());
}
} // namespace bench_support
