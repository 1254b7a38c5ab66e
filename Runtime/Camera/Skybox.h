#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/ObjectSerialize.h"

class Camera;
class Material;
struct ShaderPassContext;

// A camera's own sky: while enabled with a material it replaces the render
// settings' skybox for the camera on the same game object.
class Skybox : public Behaviour
{
    REGISTER_CLASS(Skybox, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    Skybox(MemoryLabel label, ObjectCreationMode mode);
    ~Skybox() override;

    // Nothing to update each frame.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    Material* GetMaterial() const;
    void SetMaterial(Material* material);

private:
    PPtr<Material> m_CustomSkybox;
};

// Draws the sky for the camera: six faces for a six-pass unlit material,
// else a sphere with every usable pass; nothing without a material. The
// projection has no far plane, so the sky is never clipped.
void RenderSkybox(Material* material, Camera& camera, ShaderPassContext& context);
// The same for one face (cube-face table order) of an ambient probe: a
// six-pass material draws only the pass that face looks at; the main light
// is the given direction with no colour.
void RenderSkyboxForProbe(Material* material, Camera& camera, ShaderPassContext& context,
                          const Vector3f& lightDirection, int cubeFace);

// The skybox sphere's triangle-list vertices on the unit sphere (built once).
const dynamic_array<Vector3f>& GetSkyboxSphereVertices();
