/*
 * Turns a projector into one custom-draw node that draws the meshes in its frustum again with its
 * material. InitializeClass hands the render-node preparation a count and an add function; these
 * walk the camera manager's projector set and end in AddRenderNode, which picks the receivers,
 * takes a reference on the material's shared data and fills the node. The node's callbacks then
 * work from that data alone: RenderNode draws, and CleanupNode gives the reference back. The
 * setters for the clip planes, lens and size run CheckConsistency, since the projection is built
 * from the values it bounds.
 */
#include "Runtime/Lighting/Projector.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/ObjectDrawValueSender.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/StoredBitField.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(Projector, 119, 0);

namespace Projector_cpp
{
const float kMinimumMagnitude = 0.00000001f;

// Pushes a value that is too close to zero out to the minimum magnitude and keeps its sign, so
// that it can be divided by. -0.5 is returned as it is, -0.000000001 becomes -0.00000001, and zero
// becomes the positive minimum.
float AwayFromZero(float value)
{
    if (std::fabs(value) >= kMinimumMagnitude)
        return value;
    return value < 0.0f ? -kMinimumMagnitude : kMinimumMagnitude;
}

// The render-node preparation's view of the camera manager's projector set,
// in set order.
Projector* ProjectorAt(int index, int& queueValue)
{
    CameraManager* manager = GetCameraManager();
    if (manager == nullptr)
        return nullptr;
    // The set has no indexing, so this walks it and counts index down: index 2 passes two entries
    // and stops at the third. An index past the end, or a negative one, finds nothing and leaves
    // queueValue as it was.
    for (const auto& entry : manager->GetProjectors())
        if (index-- == 0)
        {
            queueValue = entry.first;
            return entry.second;
        }
    return nullptr;
}

int ProjectorCount()
{
    CameraManager* manager = GetCameraManager();
    return manager != nullptr ? int(manager->GetProjectors().size()) : 0;
}

// Fits AddRenderNode to the callback the preparation expects. The position is resolved again on
// each call, so it means something only while the set stays as it was when ProjectorCount was
// asked.
bool AddProjectorNode(int projector, RenderNodeQueue& queue, int nodeIndex, RenderNodeScratch& scratch)
{
    int queueValue = 0;
    Projector* p = ProjectorAt(projector, queueValue);
    return p != nullptr && Projector::AddRenderNode(queueValue, nodeIndex, *p, queue, scratch);
}

// Matrices of the built-in block named by the projector's shader values.
struct ProjectorMatrixSlots
{
    int projection = -1, distance = -1, clip = -1;
};
const ProjectorMatrixSlots& MatrixSlots()
{
    // The names are looked up once, on the first call, and the indices are kept for the life of
    // the process; C++ runs this initialisation once even when several threads arrive together.
    static const ProjectorMatrixSlots slots = []
    {
        ProjectorMatrixSlots s;
        GetBuiltinMatrixParamIndex("dazaz_Projector", s.projection);
        GetBuiltinMatrixParamIndex("dazaz_ProjectorDistance", s.distance);
        GetBuiltinMatrixParamIndex("dazaz_ProjectorClip", s.clip);
        return s;
    }();
    return slots;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}
} // namespace Projector_cpp

Projector::Projector(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Projector::~Projector() = default;

void Projector::InitializeClass()
{
    // Data stored under the older spellings is matched to the names that Transfer uses now.
    RegisterRenamedField("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterRenamedField("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
    RenderNodeProjectors projectors;
    projectors.count = &Projector_cpp::ProjectorCount;
    projectors.addRenderNode = &Projector_cpp::AddProjectorNode;
    SetRenderNodeProjectors(projectors);
}

void Projector::CleanupClass()
{
    // A default-constructed set replaces the function pointers that InitializeClass registered.
    SetRenderNodeProjectors(RenderNodeProjectors());
}

// The same numbers stand in the member initialisers and as the fallbacks in CheckConsistency, so a
// changed default has to be changed in all three places. The material is not touched here.
void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored number that is not finite passes the rules below and makes the
    // projection matrix NaN: it takes Reset's value.
    const StoredValueSite site(*this);
    using StoredValueCheck::Finite;
    m_NearClipPlane = Finite(site, "m_NearClipPlane", m_NearClipPlane, 0.1f);
    m_FarClipPlane = Finite(site, "m_FarClipPlane", m_FarClipPlane, 100.0f);
    m_FieldOfView = Finite(site, "m_FieldOfView", m_FieldOfView, 60.0f);
    m_AspectRatio = Finite(site, "m_AspectRatio", m_AspectRatio, 1.0f);
    m_OrthographicSize = Finite(site, "m_OrthographicSize", m_OrthographicSize, 10.0f);
    if (m_Orthographic)
    {
        // An orthographic projector may have a near plane at or behind its origin, and far may
        // even lie before near; only a gap of 0.01 is enforced, on the side far is already on.
        // With near at 5, a far of 5.005 becomes 5.01 and a far of 4.995 becomes 4.99.
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - 0.01f : m_NearClipPlane + 0.01f;
    }
    else
    {
        // A perspective projection needs near above zero. Near is settled first because far's
        // lower limit is built on it: near 0 and far 0 become 0.01 and 0.02.
        if (m_NearClipPlane < 0.01f)
            m_NearClipPlane = 0.01f;
        if (m_FarClipPlane < m_NearClipPlane + 0.01f)
            m_FarClipPlane = m_NearClipPlane + 0.01f;
    }
    // Negative values are let through; only those around zero, which would collapse the
    // projection, are moved.
    m_FieldOfView = Projector_cpp::AwayFromZero(m_FieldOfView);
    m_AspectRatio = Projector_cpp::AwayFromZero(m_AspectRatio);
    m_OrthographicSize = Projector_cpp::AwayFromZero(m_OrthographicSize);
}

// The order of the fields and the Align after the one-byte bool belong to the stored layout, so
// moving either changes what is written.
template <class TransferFunction> void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane");
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane");
    transfer.Transfer(m_FieldOfView, "m_FieldOfView");
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material");
    StoredBitField<> layers{m_IgnoreLayers};
    transfer.Transfer(layers, "m_IgnoreLayers", 0x400001);
}

IMPLEMENT_OBJECT_SERIALIZE(Projector)

#define PROJECTOR_SETTER(Name, Type, member)                                                                           \
    void Projector::Set##Name(Type value)                                                                              \
    {                                                                                                                  \
        member = value;                                                                                                \
        CheckConsistency();                                                                                            \
    }
PROJECTOR_SETTER(NearClipPlane, float, m_NearClipPlane)
PROJECTOR_SETTER(FarClipPlane, float, m_FarClipPlane)
PROJECTOR_SETTER(FieldOfView, float, m_FieldOfView)
PROJECTOR_SETTER(AspectRatio, float, m_AspectRatio)
PROJECTOR_SETTER(Orthographic, bool, m_Orthographic)
PROJECTOR_SETTER(OrthographicSize, float, m_OrthographicSize)
#undef PROJECTOR_SETTER

void Projector::AddToManager()
{
    // The queue is read at this moment and orders the projector in the set, which is why
    // SetMaterial removes and adds a registered projector.
    if (CameraManager* manager = GetCameraManager())
        manager->AddProjector(this, GetRenderQueue());
}

void Projector::RemoveFromManager()
{
    if (CameraManager* manager = GetCameraManager())
        manager->RemoveProjector(this);
}

void Projector::SetMaterial(InstanceID material)
{
    if (m_Material.GetInstanceID() == material)
        return;
    // The new ID has to be in place before the projector is added again, because AddToManager asks
    // GetRenderQueue, which reads the material through this pointer.
    m_Material.SetInstanceID(material);
    // The set is ordered by queue: a registered projector is placed anew.
    if (IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
}

int Projector::GetRenderQueue() const
{
    Material* material = m_Material;
    if (material == nullptr)
        return 2501;
    const int queue = material->GetRenderQueue();
    // Only exactly 2000 is moved. A material at 2450 or 3000 keeps its own queue.
    return queue == 2000 ? 2501 : queue;
}

Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f m;
    if (m_Orthographic)
    {
        // The size is half the height, and the aspect ratio widens it: size 10 with aspect 2 spans
        // -20 to 20 in x and -10 to 10 in y.
        const float s = m_OrthographicSize, a = m_AspectRatio;
        m.SetOrtho(-s * a, s * a, -s, s, m_NearClipPlane, m_FarClipPlane);
    }
    else
        m.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return m;
}

// Builds the matrices from world space; RenderNode multiplies in each receiver's world matrix
// later. The products apply from right to left, so w, which takes a world position into the
// projector's space, comes first in each.
void Projector::ComputeMatrices(Material* material, ProjectorMatrices& out) const
{
    using namespace Projector_cpp;
    const Matrix4x4f w = GetGameObject().GetTransform()->GetWorldToLocalMatrixNoScale();
    const Matrix4x4f p = GetProjectionMatrix();
    // The projector looks along its positive z, while the projection expects what is ahead at
    // negative z.
    const Matrix4x4f flip = Scale(1, 1, -1);
    // x takes the value of z.
    Matrix4x4f z = Matrix4x4f::identity;
    z.Get(0, 0) = 0;
    z.Get(0, 2) = 1;
    const float near = m_NearClipPlane, far = m_FarClipPlane;
    // Halving x and y and then adding half of w moves the -1 to 1 range to texture coordinates
    // from 0 to 1 after the divide: the right edge gives 0.5 + 0.5 = 1 and the left edge -0.5 +
    // 0.5 = 0.
    out.projection = Translation(0.5f, 0.5f, 0) * p * flip * Scale(0.5f, 0.5f, 1) * w;
    // The x result is the depth as a fraction of far: with far at 100, a point 25 units ahead
    // gives 0.25.
    out.distance = z * Scale(1 / far, 1 / far, 1 / far) * w;
    const float depth = 1 / (far - near);
    // Here x runs from 0 at the near plane to 1 at the far plane. The shift by near has to act
    // before the scaling; with near 10 and far 110, depth 60 gives (60 - 10) / 100 = 0.5.
    out.clip = z * Scale(depth, depth, depth) * Translation(-near, -near, -near) * w;
    // Culling needs the plain -1 to 1 frustum, so the texture remapping is left out.
    out.cullingViewProjection = p * flip * w;
    out.material = material;
    out.subShaderIndex = 0;
    out.passCount = 0;
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime != nullptr && runtime->GetSubShaderCount() > 0)
        out.passCount = int(runtime->GetSubShader(0).m_Passes.size());
}

// The rejections run before anything is acquired, and the queue's node is written last, so a false
// result leaves the node as it was and holds no reference.
bool Projector::AddRenderNode(int queueValue, int index, Projector& projector, RenderNodeQueue& nodes,
                              RenderNodeScratch& pages)
{
    Material* material = projector.m_Material;
    if (material == nullptr)
        return false;
    CameraManager* manager = GetCameraManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // The projector's own layer must be in the camera's culling mask; layer 5 tests bit 32. A
    // camera with a replacement shader gets no projector nodes.
    if (camera == nullptr || (camera->GetCullingMask() & (1u << projector.GetGameObject().GetLayer())) == 0 ||
        camera->GetReplacementShaderID() != kInstanceIDNone)
        return false;

    ProjectorMatrices matrices;
    projector.ComputeMatrices(material, matrices);
    Plane planes[6];
    ExtractProjectionPlanes(matrices.cullingViewProjection, planes);
    dynamic_array<int> receivers(kMemTempJobAlloc);
    // Receivers are taken only from the renderer nodes at the front of the queue, so nodes added
    // for other projectors are not projected onto.
    for (int n = 0; n < nodes.rendererNodeCount && n < index; ++n)
    {
        const ::RenderNode& node = nodes.nodes[n];
        // A set bit in m_IgnoreLayers excludes that layer. The mask with 31 keeps the shift within
        // the 32 bits.
        if (AABBInSixPlanes(node.worldAABB, planes) && (projector.m_IgnoreLayers & (1u << (node.layer & 31))) == 0)
            receivers.push_back(n);
    }
    if (receivers.empty())
        return false;
    // From here on the reference has to be either released or handed to the node.
    SharedMaterialData* shared = material->AcquireSharedDataSnapshot();
    if (shared == nullptr)
        return false;

    // The length is rounded up to a multiple of eight, as ProjectorNodeData, which holds pointers,
    // is allocated next: three receivers take 12 bytes and reserve 16.
    const size_t listBytes = (receivers.size() * sizeof(int) + 7) & ~size_t(7);
    int* list = static_cast<int*>(pages.Allocate(listBytes));
    void* block = list != nullptr ? pages.Allocate(sizeof(ProjectorNodeData)) : nullptr;
    // A null block covers the failure of either allocation, since the second is not tried after
    // the first fails.
    if (block == nullptr)
    {
        ThreadSharedObject::Release(shared, kMemMaterial);
        return false;
    }
    // The temporary array ends with this function, while the node is drawn later, so the indices
    // move into page memory.
    std::memcpy(list, receivers.data(), receivers.size() * sizeof(int));
    // No destructor is run on this block; CleanupNode releases the material by hand, and a new
    // member that owns something would need the same there.
    ProjectorNodeData* data = new (block) ProjectorNodeData{shared, matrices, int(receivers.size()), list};

    ::RenderNode& node = nodes.nodes[index];
    node = ::RenderNode();
    node.kind = ::RenderNode::kCustomDrawNode;
    // In this node the layer field carries the projector's queue value, not a layer number as in
    // the receivers tested above.
    node.layer = queueValue;
    node.customData = data;
    node.drawCallback = &Projector::RenderNode;
    node.cleanupCallback = &Projector::CleanupNode;
    return true;
}

void Projector::RenderNode(const RenderNodeQueue& queue, int nodeIndex, int, const void* passData)
{
    using namespace Projector_cpp;
    const ProjectorNodeData& data = *static_cast<const ProjectorNodeData*>(queue.nodes[nodeIndex].customData);
    ShaderPassContext& context = *static_cast<ShaderPassContext*>(const_cast<void*>(passData));
    Shader* shader = data.material->shader;
    ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // The shader is the one held in the shared data, so the subshader index is checked against it
    // before use.
    if (runtime == nullptr || data.matrices.subShaderIndex >= runtime->GetSubShaderCount())
        return;
    ShaderForm::SubShader& sub = runtime->GetSubShader(data.matrices.subShaderIndex);

    GfxDevice& device = GetGfxDevice();
    // Drawing the receivers changes the device's matrices, and these copies are put back at the
    // end.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    RenderNodeBatcher batcher(device, context.properties, queue, false, false, context.jobifiedRendering);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // Each receiver draws with its own sign and fade; the loop drawing this
    // node gets its own back after.
    const KeptObjectDrawValues loopValues(builtins, context);
    ObjectDrawValueSender drawValues(batcher, context);
    const ProjectorMatrixSlots& slots = MatrixSlots();
    for (int r = 0; r < data.receiverCount; ++r)
    {
        const int receiver = data.receivers[r];
        const ::RenderNode& node = queue.nodes[receiver];
        // The receiver's world matrix goes on the right, so the shader can apply the result
        // straight to object-space vertices.
        builtins.matrices[slots.projection] = data.matrices.projection * node.worldMatrix;
        builtins.matrices[slots.distance] = data.matrices.distance * node.worldMatrix;
        builtins.matrices[slots.clip] = data.matrices.clip * node.worldMatrix;
        drawValues.Send(DrawValuesOf(node),
                        ObjectDrawValueSender::kLODFadeDirect | ObjectDrawValueSender::kTransformSign);
        // A pass covers the receiver's material slots before the next pass begins: two passes and
        // three slots give slots 0, 1, 2 with pass 0, then again with pass 1.
        for (int p = 0; p < int(sub.m_Passes.size()); ++p)
            for (int slot = 0; slot < node.materialCount; ++slot)
            {
                const SharedMaterialData* slotMaterial = node.materials[slot].sharedMaterialData;
                const Shader* slotShader = slotMaterial != nullptr ? slotMaterial->shader : nullptr;
                const ShaderForm::RuntimeShader* slotRuntime =
                    slotShader != nullptr ? slotShader->GetRuntimeShader() : nullptr;
                // The receiver's own shader can opt out for its slot. A slot without a material or
                // shader cannot, and is still drawn.
                if (slotRuntime != nullptr && slotRuntime->m_IgnoreProjector != 0)
                    continue;
                batcher.RenderSingle(context, *data.material, shader, sub.m_Passes[p], p, receiver,
                                     NodeSubMesh(node, slot), false);
            }
    }
    // Pending draws have to go out before the matrices are restored here and before loopValues is
    // destroyed at the end of the function.
    batcher.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Gives back the reference taken in AddRenderNode. The pointer is cleared afterwards, so a second
// call finds null and does nothing; the page memory itself is not freed here.
void Projector::CleanupNode(RenderNodeQueue& queue, int nodeIndex)
{
    ::RenderNode& node = queue.nodes[nodeIndex];
    ProjectorNodeData* data = static_cast<ProjectorNodeData*>(node.customData);
    if (data == nullptr)
        return;
    ThreadSharedObject::Release(data->material, kMemMaterial);
    data->material = nullptr;
    node.customData = nullptr;
}
