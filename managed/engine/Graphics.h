/*
 * Declares the drawing entry points as families of overloads, together with the records and
 * enumerations that travel with a call. A short overload drops arguments from the full list that
 * the matching core method spells out. Queued mesh draws and texture draws have fixed-layout
 * records, and the assertions at the end pin their sizes. A render target setup holds managed
 * arrays instead and stays on the managed side. The static state is the instance limit and the
 * guard for its initialisation, so the limit is read through a getter that runs the initialiser
 * first.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/RenderBuffer.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

// The static drawing API of scripts: queued, immediate, procedural and
// instanced mesh draws, texture draws, blits and copies, and the choice of
// render targets. The managed side fills defaults and packs records; the
// instanced draws and the full render-target setup check their arguments
// here before anything reaches the engine.
namespace DazazEngine
{
// Forward declarations are enough for these classes because they appear below only as pointers.
// Types held or passed by value, such as RenderBuffer and Bounds, need their full headers.
struct Camera;
struct ComputeBuffer;
struct Material;
struct MaterialPropertyBlock;
struct Mesh;
struct Object;
struct RenderTexture;
struct Texture;
// Naming the underlying type makes the enumeration complete here, so it can be passed by value
// without its header. The full definition must use int32_t too, or the two declarations conflict.
enum class MeshTopology : int32_t;
enum class CubemapFace : int32_t;

namespace Rendering
{
struct CommandBuffer;

enum class ShadowCastingMode : int32_t
{
    // Off and On have the integer values of false and true. The two further modes can't be
    // expressed by a bool, which is why DrawMesh has separate overloads for the two types.
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};
// An enumeration can't have member functions, so its class definition is a free function, chosen
// by the type of the builder argument. The structs below use a static member for the same purpose.
void DefineClass(ro2ded::ClassBuilder<ShadowCastingMode>& c);

enum class RenderBufferLoadAction : int32_t
{
    Load = 0,
    // The value is 2, not 1, and it differs from the DontCare of the store actions. Casting a
    // number from one enumeration to the other changes its meaning: a store DontCare of 1 names no
    // load action at all.
    DontCare = 2,
};
void DefineClass(ro2ded::ClassBuilder<RenderBufferLoadAction>& c);

enum class RenderBufferStoreAction : int32_t
{
    // Zero keeps the contents in both action enumerations, Store here and Load above, so zeroed
    // memory reads as "keep everything".
    Store = 0,
    DontCare = 1,
};
void DefineClass(ro2ded::ClassBuilder<RenderBufferStoreAction>& c);

enum class GraphicsTier : int32_t
{
    // The names count from one and the values from zero, so Tier3 is 2. Convert with that offset
    // when a tier number comes from outside.
    Tier1 = 0,
    Tier2 = 1,
    Tier3 = 2,
};
void DefineClass(ro2ded::ClassBuilder<GraphicsTier>& c);
} // namespace Rendering

// The record of one queued mesh draw, passed by address.
struct Internal_DrawMeshMatrixArguments
{
    // The mesh, material, camera and property block have no field in this record, so they have to
    // travel beside it. Field order is part of the layout shared with the engine, and reordering
    // two int32_t fields would still compile and keep the same size.
    int32_t layer;
    int32_t submeshIndex;
    Matrix4x4 matrix;
    // Holds the number of a ShadowCastingMode, so all four modes from 0 to 3 fit. It is a plain
    // int32_t, which means the scoped enumeration needs an explicit cast on the way in.
    int32_t castShadows;
    // A flag kept in four bytes, unlike useLightProbes below, which is a one-byte bool. The two
    // can't be swapped or given the same type without moving the layout.
    int32_t receiveShadows;
    // The anchor is carried as an id rather than a pointer, so this record contains no object
    // reference.
    int32_t probeAnchorInstanceId;
    bool useLightProbes;

    static void DefineClass(ro2ded::ClassBuilder<Internal_DrawMeshMatrixArguments>& c);
};

// The record of one texture draw, passed by address; the immediate GUI
// builds the same one.
struct Internal_DrawTextureArguments
{
    Rect screenRect;
    Rect sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    // The drawing methods take a Color while the record stores a Color32, so a conversion is
    // needed before the field is filled. It takes four bytes here, which lets pass end at offset
    // 56, where the pointers begin.
    Color32 color;
    int32_t pass;
    Texture* texture;
    Material* material;

    static void DefineClass(ro2ded::ClassBuilder<Internal_DrawTextureArguments>& c);
};

// Several colour buffers and one depth buffer with their load and store
// actions. It holds managed arrays, so it never crosses to native code by
// value.
struct RenderTargetSetup
{
    // The field is an array even for one target, so a single colour buffer has to be put into an
    // array before it can be stored here. None of the fields has an initialiser: a plain local of
    // this type holds indeterminate pointers until it is zeroed or one of the construct methods
    // has run.
    System::ArrayOf<RenderBuffer>* color;
    RenderBuffer depth;
    int32_t mipLevel;
    // Stored as a number although the constructors take a CubemapFace, so the scoped enumeration
    // has to be cast when it is written and again when it is read back.
    int32_t cubemapFace;
    int32_t depthSlice;
    // Load and store actions for the colour buffers sit in arrays of their own, apart from the
    // buffers. Code that changes the number of colour buffers has to keep the three arrays in
    // step.
    System::ArrayOf<Rendering::RenderBufferLoadAction>* colorLoad;
    System::ArrayOf<Rendering::RenderBufferStoreAction>* colorStore;
    // There is a single depth buffer, so its two actions are plain values and need no array.
    Rendering::RenderBufferLoadAction depthLoad;
    Rendering::RenderBufferStoreAction depthStore;

    // Constructor bodies, run on the value in place.
    void RenderTargetSetupConstructFull(System::ArrayOf<RenderBuffer>* colors, RenderBuffer depthBuffer, int32_t mip,
                                        CubemapFace face, System::ArrayOf<Rendering::RenderBufferLoadAction>* loads,
                                        System::ArrayOf<Rendering::RenderBufferStoreAction>* stores,
                                        Rendering::RenderBufferLoadAction depthLoadAction,
                                        Rendering::RenderBufferStoreAction depthStoreAction);
    // Takes the buffers' own actions and leaves them at 0.
    void RenderTargetSetupConstruct(System::ArrayOf<RenderBuffer>* colors, RenderBuffer depthBuffer, int32_t mip,
                                    CubemapFace face);
    void RenderTargetSetupConstructArray(System::ArrayOf<RenderBuffer>* colors, RenderBuffer depthBuffer);
    void RenderTargetSetupConstructArrayMip(System::ArrayOf<RenderBuffer>* colors, RenderBuffer depthBuffer,
                                            int32_t mip);
    // The One variants take a single colour buffer by value. Both parameters have the same type,
    // so swapping colour and depth still compiles; the order is colour first throughout.
    void RenderTargetSetupConstructOne(RenderBuffer colorBuffer, RenderBuffer depthBuffer);
    void RenderTargetSetupConstructOneMip(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mip);
    void RenderTargetSetupConstructOneFace(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mip,
                                           CubemapFace face);
    void RenderTargetSetupConstructOneSlice(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mip,
                                            CubemapFace face, int32_t slice);

    // A 0 left behind in a buffer reads as Load here and as Store in the companion method. A
    // second setup built from the same buffers would therefore pick up those values rather than
    // the ones first chosen.
    static System::ArrayOf<Rendering::RenderBufferLoadAction>*
    RenderTargetSetupTakeLoadActions(System::ArrayOf<RenderBuffer>* buffers);
    static System::ArrayOf<Rendering::RenderBufferStoreAction>*
    RenderTargetSetupTakeStoreActions(System::ArrayOf<RenderBuffer>* buffers);

    // Neither conversion returns to its caller, so no code after a call to them runs. The
    // signatures exist to complete the marshalling set for this type.
    [[noreturn]] static void MarshalToNative(const RenderTargetSetup* managed, void* native);
    [[noreturn]] static void MarshalFromNative(const void* native, RenderTargetSetup* managed);
    // Empty because neither conversion above ever returns, so no finished native copy exists that
    // would need releasing.
    static void MarshalCleanUp(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<RenderTargetSetup>& c);
};

// Deriving from System::Object brings the name Object into this class's scope. That is why the
// probe anchor parameters are written as DazazEngine::Object: an unqualified Object would mean the
// base class here.
struct Graphics : System::Object
{
    using MatrixList = System::Collections::Generic::List<Matrix4x4>;
    using ShadowMode = Rendering::ShadowCastingMode;

    // Stays 0 until GraphicsStaticInit has run. Read it through GetMaxInstanceCount, since a
    // direct read before that would see a limit of no instances.
    static inline int32_t GraphicsMaxInstanceCount = 0;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void GraphicsStaticInit();
    // Passes the guard and the initialiser together, so code that needs the statics calls this
    // rather than GraphicsStaticInit itself.
    static void EnsureStatics() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &GraphicsStaticInit); }
    static int32_t GetMaxInstanceCount()
    {
        // Must come before the read. With the two steps swapped, the first caller could get the
        // initial 0 instead of the real limit.
        EnsureStatics();
        return GraphicsMaxInstanceCount;
    }

    // Queued draws, position group.
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer);
    // The layer comes before the camera and the sub-mesh index after it. In the instanced draws
    // the sub-mesh index comes second and the layer near the end, and as both are int32_t, a
    // mixed-up order can go unnoticed by the compiler.
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera);
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera, int32_t submeshIndex);
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties);
    // An integer converts to bool but not to the scoped ShadowMode, so a bare 3 for castShadows
    // selects this overload and becomes true. ShadowsOnly is then lost; pass the enumeration value
    // to keep it.
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows);
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows,
                         bool receiveShadows);
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows,
                         bool receiveShadows, bool useLightProbes);
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties,
                         ShadowMode castShadows);
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties,
                         ShadowMode castShadows, bool receiveShadows);
    // The argument after receiveShadows differs between the two families: here it is the probe
    // anchor, in the bool family it is useLightProbes. Changing castShadows from a bool to a mode
    // therefore means revisiting the arguments behind it.
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties,
                         ShadowMode castShadows, bool receiveShadows, DazazEngine::Object* probeAnchor);
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int32_t layer,
                         Camera* camera, int32_t submeshIndex, MaterialPropertyBlock* properties,
                         ShadowMode castShadows, bool receiveShadows, DazazEngine::Object* probeAnchor,
                         bool useLightProbes);
    // Queued draws, matrix group.
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer);
    // One matrix replaces the position and rotation pair, so each later argument moves forward by
    // one place. A matrix can also carry scale, which the pair can't express.
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex, MaterialPropertyBlock* properties);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows,
                         bool receiveShadows);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex, MaterialPropertyBlock* properties, bool castShadows, bool receiveShadows,
                         bool useLightProbes);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                         bool receiveShadows);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                         bool receiveShadows, DazazEngine::Object* probeAnchor);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                         bool receiveShadows, DazazEngine::Object* probeAnchor, bool useLightProbes);
    // Has the complete argument list in one form only: a matrix and a ShadowMode. A position with
    // a rotation must be combined into a matrix, and a bool castShadows turned into a mode, before
    // a call can get here.
    static void GraphicsDrawMeshCore(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                                     int32_t submeshIndex, MaterialPropertyBlock* properties, ShadowMode castShadows,
                                     bool receiveShadows, DazazEngine::Object* probeAnchor, bool useLightProbes);

    // Immediate draws with the pass set last; material index -1 draws every
    // sub-mesh.
    static void DrawMeshNow(Mesh* mesh, Vector3 position, Quaternion rotation);
    static void DrawMeshNow(Mesh* mesh, Vector3 position, Quaternion rotation, int32_t materialIndex);
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix);
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex);
    // No mesh, material or transform is passed, only a topology and how many vertices to run. What
    // appears depends wholly on the pass and state set beforehand.
    static void DrawProcedural(MeshTopology topology, int32_t vertexCount);
    static void DrawProcedural(MeshTopology topology, int32_t vertexCount, int32_t instanceCount);
    // There is no vertex or instance count in the signature; the argument buffer and the offset
    // into it take their place.
    static void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs);
    static void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset);

    // Instanced draws.
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                  System::ArrayOf<Matrix4x4>* matrices);
    // A separate count lets a caller keep one large array and draw only part of it, for example 40
    // matrices out of room for 100. The overload without a count leaves only the array itself to
    // tell how many there are.
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                  System::ArrayOf<Matrix4x4>* matrices, int32_t count);
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                  System::ArrayOf<Matrix4x4>* matrices, int32_t count,
                                  MaterialPropertyBlock* properties);
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                  System::ArrayOf<Matrix4x4>* matrices, int32_t count,
                                  MaterialPropertyBlock* properties, ShadowMode castShadows);
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                  System::ArrayOf<Matrix4x4>* matrices, int32_t count,
                                  MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows);
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                  System::ArrayOf<Matrix4x4>* matrices, int32_t count,
                                  MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows,
                                  int32_t layer);
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material,
                                  System::ArrayOf<Matrix4x4>* matrices, int32_t count,
                                  MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows,
                                  int32_t layer, Camera* camera);
    // Passing a bare nullptr for the matrices in a four-argument call is ambiguous between the
    // array and the list overload, so a null needs a typed pointer.
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices);
    // The fifth argument is a property block here but a count in the array family. A literal 0
    // after a list compiles as a null property block, not as a count of zero.
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                  MaterialPropertyBlock* properties);
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                  MaterialPropertyBlock* properties, ShadowMode castShadows);
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                  MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows);
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                  MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows,
                                  int32_t layer);
    static void DrawMeshInstanced(Mesh* mesh, int32_t submeshIndex, Material* material, MatrixList* matrices,
                                  MaterialPropertyBlock* properties, ShadowMode castShadows, bool receiveShadows,
                                  int32_t layer, Camera* camera);
    // The matrices and their count arrive separately and can disagree, so the count has to be held
    // against both the array's length and the instance limit from GetMaxInstanceCount.
    static void GraphicsDrawMeshInstancedCore(Mesh* mesh, int32_t submeshIndex, Material* material,
                                              System::ArrayOf<Matrix4x4>* matrices, int32_t count,
                                              MaterialPropertyBlock* properties, ShadowMode castShadows,
                                              bool receiveShadows, int32_t layer, Camera* camera);
    // Takes no count, because a list knows its own. The array behind a list can be longer than the
    // list, say room for 8 with 5 items in use, so that array's length must not be taken as the
    // number of matrices.
    static void GraphicsDrawMeshInstancedListCore(Mesh* mesh, int32_t submeshIndex, Material* material,
                                                  MatrixList* matrices, MaterialPropertyBlock* properties,
                                                  ShadowMode castShadows, bool receiveShadows, int32_t layer,
                                                  Camera* camera);
    // The caller supplies the bounds because no matrices are passed from which the extent of the
    // instances could be worked out.
    static void DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                          ComputeBuffer* bufferWithArgs);
    static void DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                          ComputeBuffer* bufferWithArgs, int32_t argsOffset);
    static void DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                          ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                          MaterialPropertyBlock* properties);
    static void DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                          ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                          MaterialPropertyBlock* properties, ShadowMode castShadows);
    static void DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                          ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                          MaterialPropertyBlock* properties, ShadowMode castShadows,
                                          bool receiveShadows);
    static void DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                          ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                          MaterialPropertyBlock* properties, ShadowMode castShadows,
                                          bool receiveShadows, int32_t layer);
    static void DrawMeshInstancedIndirect(Mesh* mesh, int32_t submeshIndex, Material* material, Bounds bounds,
                                          ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                          MaterialPropertyBlock* properties, ShadowMode castShadows,
                                          bool receiveShadows, int32_t layer, Camera* camera);
    // The bounds sit where the array form has its matrices, and the buffer with its offset
    // replaces the count. From the property block on, the arguments have the same order as in the
    // array core.
    static void GraphicsDrawMeshInstancedIndirectCore(Mesh* mesh, int32_t submeshIndex, Material* material,
                                                      Bounds bounds, ComputeBuffer* bufferWithArgs, int32_t argsOffset,
                                                      MaterialPropertyBlock* properties, ShadowMode castShadows,
                                                      bool receiveShadows, int32_t layer, Camera* camera);

    // Texture draws in screen pixels under the current matrices.
    static void Internal_DrawTexture(Internal_DrawTextureArguments* arguments);
    static void DrawTexture(Rect screenRect, Texture* texture);
    static void DrawTexture(Rect screenRect, Texture* texture, Material* material);
    static void DrawTexture(Rect screenRect, Texture* texture, Material* material, int32_t pass);
    // The borders run left, right, top, bottom, the same order as in the record. All four are
    // int32_t, so a different order, such as clockwise, compiles and stretches the wrong edges.
    static void DrawTexture(Rect screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder);
    static void DrawTexture(Rect screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Material* material);
    static void DrawTexture(Rect screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Material* material, int32_t pass);
    static void DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder);
    static void DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Material* material);
    static void DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Material* material, int32_t pass);
    static void DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Color color);
    static void DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Color color, Material* material);
    static void DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Color color, Material* material, int32_t pass);
    // The argument order isn't the record's order: the texture stands between the two rectangles
    // here but after the pass in the record. Fill the record by field name rather than by
    // position.
    static void GraphicsDrawTextureCore(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder,
                                        int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, Color color,
                                        Material* material, int32_t pass);

    // Blits into a render texture (null: the screen) through a material.
    static void Blit(Texture* source, RenderTexture* dest);
    static void Blit(Texture* source, RenderTexture* dest, Material* material);
    static void Blit(Texture* source, RenderTexture* dest, Material* material, int32_t pass);
    // With this overload present, Blit(source, nullptr) is ambiguous between a null destination
    // and a null material. To blit to the screen, pass a null of type RenderTexture*.
    static void Blit(Texture* source, Material* material);
    static void Blit(Texture* source, Material* material, int32_t pass);
    static void BlitMultiTap(Texture* source, RenderTexture* dest, Material* material,
                             System::ArrayOf<Vector2>* offsets);
    static void CopyTexture(Texture* src, Texture* dst);
    static void CopyTexture(Texture* src, int32_t srcElement, Texture* dst, int32_t dstElement);
    static void CopyTexture(Texture* src, int32_t srcElement, int32_t srcMip, Texture* dst, int32_t dstElement,
                            int32_t dstMip);
    // Only the source side has a width and height, so the region keeps its size and the
    // destination gives just a corner. The arguments run element, mip, x, y on both sides, with
    // the size in between.
    static void CopyTexture(Texture* src, int32_t srcElement, int32_t srcMip, int32_t srcX, int32_t srcY,
                            int32_t srcWidth, int32_t srcHeight, Texture* dst, int32_t dstElement, int32_t dstMip,
                            int32_t dstX, int32_t dstY);
    // Returns a bool where CopyTexture returns nothing, so the caller has a result to test before
    // using the destination.
    static bool ConvertTexture(Texture* src, Texture* dst);
    static bool ConvertTexture(Texture* src, int32_t srcElement, Texture* dst, int32_t dstElement);
    static void ExecuteCommandBuffer(Rendering::CommandBuffer* buffer);

    // Render targets.
    static void SetRenderTarget(RenderTexture* rt);
    static void SetRenderTarget(RenderTexture* rt, int32_t mipLevel);
    static void SetRenderTarget(RenderTexture* rt, int32_t mipLevel, CubemapFace face);
    static void SetRenderTarget(RenderTexture* rt, int32_t mipLevel, CubemapFace face, int32_t depthSlice);
    static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer);
    static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel);
    static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel, CubemapFace face);
    static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel, CubemapFace face,
                                int32_t depthSlice);
    // Offers no mip level, face or slice, although the array core below requires all three. This
    // overload therefore has to supply them itself; a caller who needs a particular mip level can
    // use a RenderTargetSetup.
    static void SetRenderTarget(System::ArrayOf<RenderBuffer>* colorBuffers, RenderBuffer depthBuffer);
    static void SetRenderTarget(RenderTargetSetup setup);
    static void GraphicsSetRenderTargetFromTexture(RenderTexture* rt, int32_t mipLevel, CubemapFace face,
                                                   int32_t depthSlice);
    static void GraphicsSetRenderTargetFromBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel,
                                                   CubemapFace face, int32_t depthSlice);
    static void GraphicsSetRenderTargetFromArray(System::ArrayOf<RenderBuffer>* colorBuffers, RenderBuffer depthBuffer,
                                                 int32_t mipLevel, CubemapFace face, int32_t depthSlice);
    // The setup is passed by value, but the copy shares its three arrays with the caller's setup.
    // Writing to an array element in here would be visible outside, while changing a scalar field
    // would not.
    static void GraphicsSetRenderTargetFromSetup(RenderTargetSetup setup);
    // Needed because a scoped enumeration can hold any int32_t through a cast: 1 names no load
    // action and 2 names no store action. The check returns nothing, so callers get no flag to
    // test.
    static void GraphicsValidateLoadAction(Rendering::RenderBufferLoadAction action, System::String* bufferWord);
    static void GraphicsValidateStoreAction(Rendering::RenderBufferStoreAction action, System::String* bufferWord);
    // Returns a RenderBuffer by value, as does the depth version. The pair has the types
    // SetRenderTarget takes, so code can keep both before switching targets and pass them back
    // afterwards, colour first.
    static RenderBuffer GraphicsActiveColorBuffer();
    static RenderBuffer GraphicsActiveDepthBuffer();
    // A bare nullptr for the target is ambiguous, since a RenderTexture and a ComputeBuffer
    // overload both accept it. The three-argument form exists for compute buffers only.
    static void SetRandomWriteTarget(int32_t index, RenderTexture* uav);
    static void SetRandomWriteTarget(int32_t index, ComputeBuffer* uav);
    static void SetRandomWriteTarget(int32_t index, ComputeBuffer* uav, bool preserveCounterValue);
    // Takes no index, so it offers no way to clear one slot and keep the others.
    static void ClearRandomWriteTargets();
    static Rendering::GraphicsTier get_activeTier();
    static void set_activeTier(Rendering::GraphicsTier value);

    static void DefineClass(ro2ded::ClassBuilder<Graphics>& c);
};
} // namespace DazazEngine

// The fields add up to 4 + 4 + 64 + 4 + 4 + 4 + 1 = 85 bytes, rounded up to 88 by the four-byte
// alignment. Three padding bytes follow useLightProbes, so another bool added there would still
// pass this check while changing the record.
static_assert(sizeof(DazazEngine::Internal_DrawMeshMatrixArguments) == 88, "the record the engine reads");
// The rectangles take 32 bytes, the borders 16, and colour and pass 4 each, which puts texture at
// 56 with no padding. Two eight-byte pointers then end the record at 72, so the check holds only
// for a 64-bit build.
static_assert(sizeof(DazazEngine::Internal_DrawTextureArguments) == 72 &&
                  offsetof(DazazEngine::Internal_DrawTextureArguments, texture) == 56,
              "the record the engine reads");
