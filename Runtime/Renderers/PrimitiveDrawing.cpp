// What a built-in primitive draws: the built-in mesh of its type on its mesh
// filter and the default material on its renderer.

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/core/init/InitCleanupRegistry.h"

namespace PrimitiveDrawing_cpp
{
void SetUpPrimitiveDrawing(GameObject& gameObject, int primitiveType)
{
    static const char* const kMeshes[] = {"New-Sphere.fbx", "New-Capsule.fbx", "New-Cylinder.fbx",
                                          "Cube.fbx",       "New-Plane.fbx",   "Quad.fbx"};
    if (primitiveType < 0 || primitiveType > 5)
        return;
    if (MeshFilter* filter = gameObject.QueryComponent<MeshFilter>())
    {
        // A missing resource leaves the filter without a mesh.
        Object* mesh = GetBuiltinResourceManager().GetResource(Mesh::GetClassTypeRecord(), kMeshes[primitiveType]);
        filter->SetSharedMesh(dynamic_cast<Mesh*>(mesh));
    }
    if (MeshRenderer* renderer = gameObject.QueryComponent<MeshRenderer>())
    {
        Material* material = Material::GetDefaultMaterial();
        renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), 1));
        renderer->SetMaterial(material != nullptr ? material->GetInstanceID() : InstanceID(0), 0);
    }
}

void Install(void*)
{
    SetPrimitiveDrawingSetup(&SetUpPrimitiveDrawing);
}
void Uninstall(void*)
{
    if (GetPrimitiveDrawingSetup() == &SetUpPrimitiveDrawing)
        SetPrimitiveDrawingSetup(nullptr);
}
InitCleanupRegistration gPrimitiveDrawing(&Install, &Uninstall, 0);
} // namespace PrimitiveDrawing_cpp
