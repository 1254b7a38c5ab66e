/*
 * Binds the script-visible particle system renderer to the engine. A table of internal calls comes
 * first, each one bound to a script signature given as text; the property and method bodies below
 * forward to it with the renderer as first argument, and the DefineClass functions register the
 * enums and the class under their script names. Numbers and the pivot are written through checked
 * calls, while enums, object references and counts go through plain ones. No renderer state is
 * cached here, so a getter asks the engine again each time it is called.
 */
#include "managed/engine/ParticleSystemRenderer.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace ParticleSystemRendererCalls
{
// Sig is the C++ shape of the engine function, with the renderer as its first parameter. It has to
// agree with the signature text passed to the constructor: the compiler sees two unrelated things,
// so a mismatch in parameter order or type would not be caught at build time.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Script numbers reach every vertex and the culling box: a NaN or an infinity
// is refused and the renderer keeps what it had; ranges stay unchecked.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
using R = ParticleSystemRenderer;
// Adjacent string literals join at compile time, so RENDERER_CALL("get_mesh()") becomes
// "DazazEngine.ParticleSystemRenderer::get_mesh()". The argument must therefore be a literal, not
// a variable. The macro is undefined again after the table, which keeps the short name from
// reaching later code.
#define RENDERER_CALL(name) "DazazEngine.ParticleSystemRenderer::" name
Call<ParticleSystemRenderMode(R*)> getRenderMode(RENDERER_CALL("get_renderMode()"));
// Enum setters use the plain call, since an integer can be neither NaN nor infinite and no rule
// text applies. The value crosses as the int32_t the header gives the enum as its underlying type.
Call<void(R*, ParticleSystemRenderMode)>
    setRenderMode(RENDERER_CALL("set_renderMode(DazazEngine.ParticleSystemRenderMode)"));
Call<float(R*)> getLengthScale(RENDERER_CALL("get_lengthScale()"));
// The second argument is the rule the value must meet before the engine sees it. With "[finite]"
// both 2.5 and -3 go through, because sign and size are not part of the test.
Checked<void(R*, float)> setLengthScale(RENDERER_CALL("set_lengthScale(System.Single)"), "[finite]");
Call<float(R*)> getVelocityScale(RENDERER_CALL("get_velocityScale()"));
Checked<void(R*, float)> setVelocityScale(RENDERER_CALL("set_velocityScale(System.Single)"), "[finite]");
Call<float(R*)> getCameraVelocityScale(RENDERER_CALL("get_cameraVelocityScale()"));
Checked<void(R*, float)> setCameraVelocityScale(RENDERER_CALL("set_cameraVelocityScale(System.Single)"), "[finite]");
Call<float(R*)> getNormalDirection(RENDERER_CALL("get_normalDirection()"));
Checked<void(R*, float)> setNormalDirection(RENDERER_CALL("set_normalDirection(System.Single)"), "[finite]");
Call<ParticleSystemRenderSpace(R*)> getAlignment(RENDERER_CALL("get_alignment()"));
Call<void(R*, ParticleSystemRenderSpace)>
    setAlignment(RENDERER_CALL("set_alignment(DazazEngine.ParticleSystemRenderSpace)"));
// A vector crosses by address, which the signature writes as "Vector3&". The getter therefore
// returns void and fills the caller's variable; get_pivot turns that back into a plain return
// value.
Call<void(R*, Vector3*)> getPivot(RENDERER_CALL("INTERNAL_get_pivot(DazazEngine.Vector3&)"));
Checked<void(R*, Vector3*)> setPivot(RENDERER_CALL("INTERNAL_set_pivot(DazazEngine.Vector3&)"), "[finite]");
Call<ParticleSystemSortMode(R*)> getSortMode(RENDERER_CALL("get_sortMode()"));
Call<void(R*, ParticleSystemSortMode)> setSortMode(RENDERER_CALL("set_sortMode(DazazEngine.ParticleSystemSortMode)"));
Call<float(R*)> getSortingFudge(RENDERER_CALL("get_sortingFudge()"));
Checked<void(R*, float)> setSortingFudge(RENDERER_CALL("set_sortingFudge(System.Single)"), "[finite]");
Call<float(R*)> getMinParticleSize(RENDERER_CALL("get_minParticleSize()"));
Checked<void(R*, float)> setMinParticleSize(RENDERER_CALL("set_minParticleSize(System.Single)"), "[finite]");
Call<float(R*)> getMaxParticleSize(RENDERER_CALL("get_maxParticleSize()"));
Checked<void(R*, float)> setMaxParticleSize(RENDERER_CALL("set_maxParticleSize(System.Single)"), "[finite]");
Call<Mesh*(R*)> getMesh(RENDERER_CALL("get_mesh()"));
Call<void(R*, Mesh*)> setMesh(RENDERER_CALL("set_mesh(DazazEngine.Mesh)"));
// The engine's name for this entry differs from the property scripts see, which is get_meshCount.
// The text here has to keep the engine's spelling.
Call<int32_t(R*)> getMeshCount(RENDERER_CALL("Internal_GetMeshCount()"));
Call<int32_t(R*, System::ArrayOf<Mesh*>*)> getMeshes(RENDERER_CALL("GetMeshes(DazazEngine.Mesh[])"));
// The count is a parameter of its own beside the array, so the engine is told how many entries to
// take instead of deriving it from the array's length.
Call<void(R*, System::ArrayOf<Mesh*>*, int32_t)> setMeshes(RENDERER_CALL("SetMeshes(DazazEngine.Mesh[],System.Int32)"));
Call<Material*(R*)> getTrailMaterial(RENDERER_CALL("get_trailMaterial()"));
Call<void(R*, Material*)> setTrailMaterial(RENDERER_CALL("set_trailMaterial(DazazEngine.Material)"));
Call<int32_t(R*)> getActiveVertexStreamsCount(RENDERER_CALL("get_activeVertexStreamsCount()"));
// The signature declares System.Object, not a list, so both stream calls take the list as a bare
// object and the wrappers below convert it.
Call<void(R*, System::Object*)> setActiveVertexStreams(RENDERER_CALL("SetActiveVertexStreamsInternal(System.Object)"));
Call<void(R*, System::Object*)> getActiveVertexStreams(RENDERER_CALL("GetActiveVertexStreamsInternal(System.Object)"));
#undef RENDERER_CALL
} // namespace ParticleSystemRendererCalls

ParticleSystemRenderMode ParticleSystemRenderer::get_renderMode()
{
    return ParticleSystemRendererCalls::getRenderMode(this);
}
void ParticleSystemRenderer::set_renderMode(ParticleSystemRenderMode value)
{
    ParticleSystemRendererCalls::setRenderMode(this, value);
}
float ParticleSystemRenderer::get_lengthScale()
{
    return ParticleSystemRendererCalls::getLengthScale(this);
}
void ParticleSystemRenderer::set_lengthScale(float value)
{
    ParticleSystemRendererCalls::setLengthScale(this, value);
}
float ParticleSystemRenderer::get_velocityScale()
{
    return ParticleSystemRendererCalls::getVelocityScale(this);
}
void ParticleSystemRenderer::set_velocityScale(float value)
{
    ParticleSystemRendererCalls::setVelocityScale(this, value);
}
float ParticleSystemRenderer::get_cameraVelocityScale()
{
    return ParticleSystemRendererCalls::getCameraVelocityScale(this);
}
void ParticleSystemRenderer::set_cameraVelocityScale(float value)
{
    ParticleSystemRendererCalls::setCameraVelocityScale(this, value);
}
float ParticleSystemRenderer::get_normalDirection()
{
    return ParticleSystemRendererCalls::getNormalDirection(this);
}
void ParticleSystemRenderer::set_normalDirection(float value)
{
    ParticleSystemRendererCalls::setNormalDirection(this, value);
}
ParticleSystemRenderSpace ParticleSystemRenderer::get_alignment()
{
    return ParticleSystemRendererCalls::getAlignment(this);
}
void ParticleSystemRenderer::set_alignment(ParticleSystemRenderSpace value)
{
    ParticleSystemRendererCalls::setAlignment(this, value);
}
Vector3 ParticleSystemRenderer::get_pivot()
{
    // Zeroed first, so the returned vector has a defined value even if the call writes nothing
    // into it.
    Vector3 pivot{};
    ParticleSystemRendererCalls::getPivot(this, &pivot);
    return pivot;
}
void ParticleSystemRenderer::set_pivot(Vector3 value)
{
    // The address is that of this function's own copy of the argument, valid for the length of the
    // call, and the caller's vector is left alone.
    ParticleSystemRendererCalls::setPivot(this, &value);
}
ParticleSystemSortMode ParticleSystemRenderer::get_sortMode()
{
    return ParticleSystemRendererCalls::getSortMode(this);
}
void ParticleSystemRenderer::set_sortMode(ParticleSystemSortMode value)
{
    ParticleSystemRendererCalls::setSortMode(this, value);
}
float ParticleSystemRenderer::get_sortingFudge()
{
    return ParticleSystemRendererCalls::getSortingFudge(this);
}
void ParticleSystemRenderer::set_sortingFudge(float value)
{
    ParticleSystemRendererCalls::setSortingFudge(this, value);
}
float ParticleSystemRenderer::get_minParticleSize()
{
    return ParticleSystemRendererCalls::getMinParticleSize(this);
}
void ParticleSystemRenderer::set_minParticleSize(float value)
{
    ParticleSystemRendererCalls::setMinParticleSize(this, value);
}
float ParticleSystemRenderer::get_maxParticleSize()
{
    return ParticleSystemRendererCalls::getMaxParticleSize(this);
}
void ParticleSystemRenderer::set_maxParticleSize(float value)
{
    ParticleSystemRendererCalls::setMaxParticleSize(this, value);
}
Mesh* ParticleSystemRenderer::get_mesh()
{
    return ParticleSystemRendererCalls::getMesh(this);
}
void ParticleSystemRenderer::set_mesh(Mesh* value)
{
    ParticleSystemRendererCalls::setMesh(this, value);
}
int32_t ParticleSystemRenderer::get_meshCount()
{
    return ParticleSystemRendererCalls::getMeshCount(this);
}
int32_t ParticleSystemRenderer::GetMeshes(System::ArrayOf<Mesh*>* meshes)
{
    return ParticleSystemRendererCalls::getMeshes(this, meshes);
}
void ParticleSystemRenderer::SetMeshes(System::ArrayOf<Mesh*>* meshes, int32_t size)
{
    // The size goes on as given. SetMeshesAll is the form that derives it from the array.
    ParticleSystemRendererCalls::setMeshes(this, meshes, size);
}
void ParticleSystemRenderer::SetMeshesAll(System::ArrayOf<Mesh*>* meshes)
{
    // The length is read from the array itself, so the null test has to come first: a null array
    // raises here, before any call to the engine. An array of three entries becomes
    // SetMeshes(meshes, 3), counting null entries too, and an empty one passes a size of 0.
    SetMeshes(meshes, ro2ded::NullCheck(meshes)->get_Length());
}
Material* ParticleSystemRenderer::get_trailMaterial()
{
    return ParticleSystemRendererCalls::getTrailMaterial(this);
}
void ParticleSystemRenderer::set_trailMaterial(Material* value)
{
    ParticleSystemRendererCalls::setTrailMaterial(this, value);
}
int32_t ParticleSystemRenderer::get_activeVertexStreamsCount()
{
    return ParticleSystemRendererCalls::getActiveVertexStreamsCount(this);
}
void ParticleSystemRenderer::SetActiveVertexStreams(
    System::Collections::Generic::List<ParticleSystemVertexStream>* streams)
{
    // A missing list is reported with the script parameter's name, before the engine call, so the
    // call below starts from a non-null list.
    if (streams == nullptr)
        ro2ded::RaiseArgumentNullException("streams");
    // The cast changes the pointer's type and nothing else, which relies on a list being laid out
    // as a managed object. The element type is lost on the way, so the fixed parameter type of
    // this method is what keeps other lists out.
    ParticleSystemRendererCalls::setActiveVertexStreams(this, reinterpret_cast<System::Object*>(streams));
}
void ParticleSystemRenderer::GetActiveVertexStreams(
    System::Collections::Generic::List<ParticleSystemVertexStream>* streams)
{
    if (streams == nullptr)
        ro2ded::RaiseArgumentNullException("streams");
    // The call returns void, so whatever the engine reports can reach the caller only through the
    // list that was passed in. The caller creates and owns that list.
    ParticleSystemRendererCalls::getActiveVertexStreams(this, reinterpret_cast<System::Object*>(streams));
}

// Each entry pairs the name scripts see with the C++ constant. The builder learns of nothing that
// is not listed, so a value added to the enum in the header needs an entry here as well.
void DefineClass(ro2ded::ClassBuilder<ParticleSystemRenderMode>& c)
{
    using M = ParticleSystemRenderMode;
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemRenderMode")
        .Value("Billboard", M::Billboard)
        .Value("Stretch", M::Stretch)
        .Value("HorizontalBillboard", M::HorizontalBillboard)
        .Value("VerticalBillboard", M::VerticalBillboard)
        .Value("Mesh", M::Mesh)
        .Value("None", M::None);
}

void DefineClass(ro2ded::ClassBuilder<ParticleSystemSortMode>& c)
{
    using M = ParticleSystemSortMode;
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemSortMode")
        .Value("None", M::None)
        .Value("Distance", M::Distance)
        .Value("OldestInFront", M::OldestInFront)
        .Value("YoungestInFront", M::YoungestInFront);
}

void DefineClass(ro2ded::ClassBuilder<ParticleSystemRenderSpace>& c)
{
    using M = ParticleSystemRenderSpace;
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemRenderSpace")
        .Value("View", M::View)
        .Value("World", M::World)
        .Value("Local", M::Local)
        .Value("Facing", M::Facing);
}

// The entries follow the header's order, from Position at 0 to CustomData2XYZW at 38. The number
// comes from the constant and not from the place in this chain, so a swapped pair of names would
// still compile but would give scripts the wrong stream.
void DefineClass(ro2ded::ClassBuilder<ParticleSystemVertexStream>& c)
{
    using S = ParticleSystemVertexStream;
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemVertexStream")
        .Value("Position", S::Position)
        .Value("Normal", S::Normal)
        .Value("Tangent", S::Tangent)
        .Value("Color", S::Color)
        .Value("Uv0", S::Uv0)
        .Value("Uv1", S::Uv1)
        .Value("Uv2", S::Uv2)
        .Value("Uv3", S::Uv3)
        .Value("FrameBlend", S::FrameBlend)
        .Value("FrameNumber", S::FrameNumber)
        .Value("Center", S::Center)
        .Value("CornerIndex", S::CornerIndex)
        .Value("SizeX", S::SizeX)
        .Value("SizeXY", S::SizeXY)
        .Value("SizeXYZ", S::SizeXYZ)
        .Value("RotationZ", S::RotationZ)
        .Value("RotationXYZ", S::RotationXYZ)
        .Value("AngularVelocityZ", S::AngularVelocityZ)
        .Value("AngularVelocityXYZ", S::AngularVelocityXYZ)
        .Value("Velocity", S::Velocity)
        .Value("Speed", S::Speed)
        .Value("NormalizedAge", S::NormalizedAge)
        .Value("InverseStartLifetime", S::InverseStartLifetime)
        .Value("ParticleRandomX", S::ParticleRandomX)
        .Value("ParticleRandomXY", S::ParticleRandomXY)
        .Value("ParticleRandomXYZ", S::ParticleRandomXYZ)
        .Value("ParticleRandomXYZW", S::ParticleRandomXYZW)
        .Value("AgeRandomX", S::AgeRandomX)
        .Value("AgeRandomXY", S::AgeRandomXY)
        .Value("AgeRandomXYZ", S::AgeRandomXYZ)
        .Value("AgeRandomXYZW", S::AgeRandomXYZW)
        .Value("CustomData1X", S::CustomData1X)
        .Value("CustomData1XY", S::CustomData1XY)
        .Value("CustomData1XYZ", S::CustomData1XYZ)
        .Value("CustomData1XYZW", S::CustomData1XYZW)
        .Value("CustomData2X", S::CustomData2X)
        .Value("CustomData2XY", S::CustomData2XY)
        .Value("CustomData2XYZ", S::CustomData2XYZ)
        .Value("CustomData2XYZW", S::CustomData2XYZW);
}

void ParticleSystemRenderer::DefineClass(ro2ded::ClassBuilder<ParticleSystemRenderer>& c)
{
    using R = ParticleSystemRenderer;
    // SetMeshes is registered twice under one script name, once with an explicit size and once
    // without; the two are told apart by their parameters. The accessors are registered under the
    // get_ and set_ names that script properties use.
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemRenderer")
        .Parent<Renderer>()
        .Sealed()
        .Constructor<>()
        .Method("get_renderMode", &R::get_renderMode)
        .Method("set_renderMode", &R::set_renderMode)
        .Method("get_lengthScale", &R::get_lengthScale)
        .Method("set_lengthScale", &R::set_lengthScale)
        .Method("get_velocityScale", &R::get_velocityScale)
        .Method("set_velocityScale", &R::set_velocityScale)
        .Method("get_cameraVelocityScale", &R::get_cameraVelocityScale)
        .Method("set_cameraVelocityScale", &R::set_cameraVelocityScale)
        .Method("get_normalDirection", &R::get_normalDirection)
        .Method("set_normalDirection", &R::set_normalDirection)
        .Method("get_alignment", &R::get_alignment)
        .Method("set_alignment", &R::set_alignment)
        .Method("get_pivot", &R::get_pivot)
        .Method("set_pivot", &R::set_pivot)
        .Method("get_sortMode", &R::get_sortMode)
        .Method("set_sortMode", &R::set_sortMode)
        .Method("get_sortingFudge", &R::get_sortingFudge)
        .Method("set_sortingFudge", &R::set_sortingFudge)
        .Method("get_minParticleSize", &R::get_minParticleSize)
        .Method("set_minParticleSize", &R::set_minParticleSize)
        .Method("get_maxParticleSize", &R::get_maxParticleSize)
        .Method("set_maxParticleSize", &R::set_maxParticleSize)
        .Method("get_mesh", &R::get_mesh)
        .Method("set_mesh", &R::set_mesh)
        .Method("get_meshCount", &R::get_meshCount)
        .Method("GetMeshes", &R::GetMeshes)
        .Method("SetMeshes", &R::SetMeshes)
        .Method("SetMeshes", &R::SetMeshesAll)
        .Method("get_trailMaterial", &R::get_trailMaterial)
        .Method("set_trailMaterial", &R::set_trailMaterial)
        .Method("get_activeVertexStreamsCount", &R::get_activeVertexStreamsCount)
        .Method("SetActiveVertexStreams", &R::SetActiveVertexStreams)
        .Method("GetActiveVertexStreams", &R::GetActiveVertexStreams);
}
} // namespace DazazEngine
