/*
 * Declares the native types that present the engine's cameras, and the screen-space GUI elements
 * drawn with them, to managed code. They declare no instance fields of their own; the only state
 * held here is Camera's three static render callbacks. Macro lists write out most of Camera's
 * accessors, so one list entry stands for one or two methods. Each struct has a static DefineClass
 * that receives a ClassBuilder for that struct, while the two eye enums use free functions.
 * GUITexture and GUIText share the hit test and rectangle of GUIElement, and GUILayer reports a
 * hit as a GUIElement.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Font.h"
#include "managed/engine/Screen.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

// The camera members that the engine's pointer-event code asks of every
// camera and the GUI layer's hit test: internal-call wrappers only.
namespace DazazEngine
{
// Forward declarations are enough here because the types below name these only as pointers, array
// elements or parameters. RenderBuffer is the strict case: CameraSetTargetBuffers takes it by
// value, so code that defines or calls that method needs the full type first.
struct Material;
struct RectOffset;
struct CameraRenderCallback;
struct RenderTexture;
struct Cubemap;
struct Shader;
struct RenderBuffer;
struct Texture;
namespace Rendering
{
struct CommandBuffer;
}

// Simple camera settings: each a get_/set_ pair of one internal call each.
#define CAMERA_SETTINGS(X)                                                                                             \
    X(float, fieldOfView)                                                                                              \
    X(float, nearClipPlane)                                                                                            \
    X(float, farClipPlane)                                                                                             \
    X(float, orthographicSize)                                                                                         \
    X(float, depth)                                                                                                    \
    X(float, aspect)                                                                                                   \
    X(float, stereoSeparation)                                                                                         \
    X(float, stereoConvergence)                                                                                        \
    X(bool, orthographic)                                                                                              \
    X(bool, allowHDR)                                                                                                  \
    X(bool, forceIntoRenderTexture)                                                                                    \
    X(bool, allowMSAA)                                                                                                 \
    X(bool, useJitteredProjectionMatrixForTransparentRendering)                                                        \
    X(bool, stereoMirrorMode)                                                                                          \
    X(bool, useOcclusionCulling)                                                                                       \
    X(bool, layerCullSpherical)                                                                                        \
    X(bool, clearStencilAfterLightingPass)                                                                             \
    X(int32_t, cullingMask)                                                                                            \
    X(int32_t, eventMask)                                                                                              \
    X(int32_t, targetDisplay)                                                                                          \
    X(int32_t, renderingPath)                                                                                          \
    X(int32_t, opaqueSortMode)                                                                                         \
    X(int32_t, transparencySortMode)                                                                                   \
    X(int32_t, clearFlags)                                                                                             \
    X(int32_t, cameraType)                                                                                             \
    X(int32_t, stereoTargetEye)                                                                                        \
    X(int32_t, depthTextureMode)

// Settings held as values: read and written through a local.
#define CAMERA_VALUE_SETTINGS(X)                                                                                       \
    X(Vector3, transparencySortAxis, TransparencySortAxis)                                                             \
    X(Color, backgroundColor, BackgroundColor)                                                                         \
    X(Rect, rect, Rect)                                                                                                \
    X(Rect, pixelRect, PixelRect)                                                                                      \
    X(Matrix4x4, worldToCameraMatrix, WorldToCameraMatrix)                                                             \
    X(Matrix4x4, projectionMatrix, ProjectionMatrix)                                                                   \
    X(Matrix4x4, nonJitteredProjectionMatrix, NonJitteredProjectionMatrix)                                             \
    X(Matrix4x4, cullingMatrix, CullingMatrix)

// The six point conversions.
#define CAMERA_CONVERSIONS(X)                                                                                          \
    X(WorldToScreenPoint)                                                                                              \
    X(WorldToViewportPoint)                                                                                            \
    X(ViewportToWorldPoint)                                                                                            \
    X(ScreenToWorldPoint)                                                                                              \
    X(ScreenToViewportPoint)                                                                                           \
    X(ViewportToScreenPoint)

// The script face of the engine camera: settings, matrices, targets,
// rendering calls, point conversions, rays, the camera lists and the render
// events the engine fires.
struct Camera : Behaviour
{
    // Has no mono value, so the per-eye matrix accessors that take it cannot be asked for a mono
    // matrix. The numbers agree with Left and Right of MonoOrStereoscopicEye, but scoped enums do
    // not convert into each other; going from one to the other takes a cast.
    enum class StereoscopicEye : int32_t
    {
        Left = 0,
        Right = 1
    };
    // Used by the frustum corner methods, which accept a non-stereo camera as well. Mono comes
    // last so that 0 and 1 keep the same meaning as in StereoscopicEye.
    enum class MonoOrStereoscopicEye : int32_t
    {
        Left = 0,
        Right = 1,
        Mono = 2
    };

    // Plain public fields that their users assign and combine.
    static inline CameraRenderCallback* preCullCallback = nullptr;
    // Being inline statics, these fields have one instance shared by all translation units that
    // include the header. Null means that nobody listens. A plain assignment drops the handlers
    // already there, so a user who wants to keep them must combine instead.
    static inline CameraRenderCallback* preRenderCallback = nullptr;
    static inline CameraRenderCallback* postRenderCallback = nullptr;
    // Called by the engine around each camera's culling and rendering.
    static void FireOnPreCull(Camera* camera);
    // The camera given here is the sole argument of the CameraRenderCallback signature, so one
    // handler can serve several cameras and tell them apart.
    static void FireOnPreRender(Camera* camera);
    static void FireOnPostRender(Camera* camera);

// Turns one list entry into a getter and a setter: X(float, depth) becomes float get_depth() and
// void set_depth(float value). Settings that stand for enums or masks travel as plain int32_t, so
// the compiler does not check their values.
#define CAMERA_SETTING_MEMBERS(T, name)                                                                                \
    T get_##name();                                                                                                    \
    void set_##name(T value);
    // The 27 entries of the list declare 54 methods. An entry added to the list changes this class
    // at once, and both of its methods then need a definition before they can be used.
    CAMERA_SETTINGS(CAMERA_SETTING_MEMBERS)
#undef CAMERA_SETTING_MEMBERS
#define CAMERA_VALUE_MEMBERS(T, name, Name)                                                                            \
    T CameraGet##Name();                                                                                               \
    void CameraSet##Name(T value);
    CAMERA_VALUE_SETTINGS(CAMERA_VALUE_MEMBERS)
#undef CAMERA_VALUE_MEMBERS

    Object* get_targetTexture();
    // The target as scripts see it: a render texture or null.
    RenderTexture* CameraGetTargetTexture();
    // Accepts only a RenderTexture, although get_targetTexture answers a plain Object. Code that
    // reads the target in order to set it again should read it through CameraGetTargetTexture,
    // whose type fits this parameter without a cast.
    void set_targetTexture(RenderTexture* value);
    System::ArrayOf<float>* get_layerCullDistances();
    void set_layerCullDistances(System::ArrayOf<float>* value);
    // From here to get_stereoActiveEye the members are read-only. They are written out by hand
    // because an entry in CAMERA_SETTINGS would declare a setter for each of them too.
    int32_t get_actualRenderingPath();
    RenderTexture* get_activeTexture();
    int32_t get_pixelWidth();
    int32_t get_pixelHeight();
    int32_t get_commandBufferCount();
    bool get_stereoEnabled();
    int32_t get_stereoActiveEye();
    // Read-only like the group above, and kept out of CAMERA_VALUE_SETTINGS for the same reason.
    // The results are returned by value, so editing them does not alter the camera.
    Matrix4x4 CameraGetCameraToWorldMatrix();
    Vector3 CameraGetVelocity();

    // The resets of the world-to-camera matrix, projection matrix, culling matrix and aspect each
    // stand beside a setter that the macro lists declare. The two stereo resets take no eye,
    // unlike the stereo setters, which work on one eye at a time.
    void CameraResetWorldToCameraMatrix();
    void CameraResetProjectionMatrix();
    void CameraResetAspect();
    void CameraResetReplacementShader();
    void CameraResetCullingMatrix();
    void ResetStereoViewMatrices();
    void ResetStereoProjectionMatrices();
    void ResetTransparencySortSettings();

    Matrix4x4 CameraGetStereoViewMatrix(StereoscopicEye eye);
    // Takes one eye per call, so setting up a stereo pair needs two calls, one with Left and one
    // with Right.
    void CameraSetStereoViewMatrix(StereoscopicEye eye, Matrix4x4 matrix);
    Matrix4x4 CameraGetStereoProjectionMatrix(StereoscopicEye eye);
    void CameraSetStereoProjectionMatrix(StereoscopicEye eye, Matrix4x4 matrix);

    // The two overloads differ in the colour side only: one buffer, or an array of them. Either
    // way there is a single depth buffer, which the whole array shares.
    void CameraSetTargetBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer);
    void CameraSetTargetBuffers(System::ArrayOf<RenderBuffer>* colorBuffers, RenderBuffer depthBuffer);

    void Render();
    void RenderWithShader(Shader* shader, System::String* replacementTag);
    void SetReplacementShader(Shader* shader, System::String* replacementTag);
    void RenderDontRestore();
    void CopyFrom(Camera* other);
    bool CameraRenderToCubemap(Cubemap* cubemap, int32_t faceMask);
    // Shorthand that passes on to the two-argument overload. Since there is a twin for
    // RenderTexture, a bare nullptr argument is ambiguous and does not compile; the caller has to
    // give it a type.
    bool CameraRenderToCubemap(Cubemap* cubemap)
    {
        // 63 is binary 111111: the six lowest bits are set, one for each face of a cube. A mask of
        // 1 would have only the lowest of them set.
        return CameraRenderToCubemap(cubemap, 63);
    }
    bool CameraRenderToCubemap(RenderTexture* cubemap, int32_t faceMask);
    bool CameraRenderToCubemap(RenderTexture* cubemap)
    {
        // Must stay the same mask as in the Cubemap overload, or the two short forms would cover
        // different faces.
        return CameraRenderToCubemap(cubemap, 63);
    }

    // The event is a bare int32_t in this whole group, so a wrong number compiles.
    // AddCommandBuffer and RemoveCommandBuffer name both event and buffer, RemoveCommandBuffers
    // names just the event, and RemoveAllCommandBuffers names neither.
    void AddCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer);
    void RemoveCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer);
    void RemoveCommandBuffers(int32_t evt);
    void RemoveAllCommandBuffers();
    System::ArrayOf<Rendering::CommandBuffer*>* GetCommandBuffers(int32_t evt);

// Declares one method per conversion with the Camera prefix: X(WorldToScreenPoint) becomes Vector3
// CameraWorldToScreenPoint(Vector3 position). The macro is undefined right after use so that it
// does not reach the files that include this header.
#define CAMERA_CONVERSION_MEMBER(Name) Vector3 Camera##Name(Vector3 position);
    CAMERA_CONVERSIONS(CAMERA_CONVERSION_MEMBER)
#undef CAMERA_CONVERSION_MEMBER
    Ray CameraViewportPointToRay(Vector3 position);
    Ray CameraScreenPointToRay(Vector3 position);
    // Fills the first four elements of outCorners.
    void CameraCalculateFrustumCorners(Rect viewport, float z, MonoOrStereoscopicEye eye,
                                       System::ArrayOf<Vector3>* outCorners);
    // Has the same parameters as CameraCalculateFrustumCorners, so the compiler cannot tell a
    // mix-up of the two. The caller supplies the array in both cases; nothing is returned.
    void CameraCalculateFrustumCornersInternal(Rect viewport, float z, MonoOrStereoscopicEye eye,
                                               System::ArrayOf<Vector3>* outCorners);
    // The game object the 3D or 2D physics ray hits within distance on the
    // layers of mask, or null.
    GameObject* CameraRaycastTry(Ray ray, float distance, int32_t layerMask);
    GameObject* CameraRaycastTry2D(Ray ray, float distance, int32_t layerMask);
    Matrix4x4 CameraCalculateObliqueMatrix(Vector4 clipPlane);

    static Camera* get_main();
    static Camera* get_current();
    // Hands back an array, whereas GetAllCameras below writes into one that the caller brings and
    // can use again. get_allCamerasCount gives the size to allocate for that one.
    static System::ArrayOf<Camera*>* get_allCameras();
    static int32_t get_allCamerasCount();
    // Fills cameras; answers how many it filled.
    static int32_t GetAllCameras(System::ArrayOf<Camera*>* cameras);
    // Static, so the camera to act on is the argument and not the object the call is made on.
    static void SetupCurrent(Camera* cur);

    static void DefineClass(ro2ded::ClassBuilder<Camera>& c);
};
// Enums cannot have member functions, so their DefineClass is a free function, overloaded on the
// builder's type argument.
void DefineClass(ro2ded::ClassBuilder<Camera::StereoscopicEye>& c);
void DefineClass(ro2ded::ClassBuilder<Camera::MonoOrStereoscopicEye>& c);

// The render events' handler type.
struct CameraRenderCallback : ro2ded::DelegateType<CameraRenderCallback, void(Camera*)>
{
    // The base receives this type itself and the handler signature: one Camera pointer in, nothing
    // out. Camera can use the type before this point because it holds only pointers to it.
    static void DefineClass(ro2ded::ClassBuilder<CameraRenderCallback>& c);
};

// Common base of GUITexture and GUIText. Its methods are not virtual, so a call through a
// GUIElement pointer runs the code of this class for either kind of element.
struct GUIElement : Behaviour
{
    // Whether the screen position lies in the element's rectangle for the
    // camera's pixel rectangle (the whole screen for a null camera).
    bool GUIElementHitTest(Vector3 screenPosition, Camera* camera);
    bool GUIElementHitTest(Vector3 screenPosition);
    // The element's rectangle in screen pixels for that camera (the whole
    // screen for none).
    Rect GetScreenRect(Camera* camera);
    Rect GetScreenRect();

    static void DefineClass(ro2ded::ClassBuilder<GUIElement>& c);
};

// A texture drawn in screen space by the cameras' GUI layers.
struct GUITexture : GUIElement
{
    Texture* get_texture();
    void set_texture(Texture* value);
    Color get_color();
    void set_color(Color value);
    // The rectangle is a copy. To move one edge, read it, change the copy and hand the whole
    // rectangle to set_pixelInset.
    Rect get_pixelInset();
    void set_pixelInset(Rect value);
    // A stand-alone copy: edits reach the element only through set_border.
    RectOffset* get_border();
    void set_border(RectOffset* value);

    static void DefineClass(ro2ded::ClassBuilder<GUITexture>& c);
};

// A text drawn in screen space by the cameras' GUI layers; its colour is
// stored with 8 bits a channel.
struct GUIText : GUIElement
{
    System::String* get_text();
    void set_text(System::String* value);
    // This element's own instance of its material (made on first read).
    Material* get_material();
    void set_material(Material* value);
    Vector2 get_pixelOffset();
    void set_pixelOffset(Vector2 value);
    Font* get_font();
    void set_font(Font* value);
    TextAlignment get_alignment();
    void set_alignment(TextAlignment value);
    TextAnchor get_anchor();
    void set_anchor(TextAnchor value);
    float get_lineSpacing();
    void set_lineSpacing(float value);
    float get_tabSize();
    void set_tabSize(float value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    FontStyle get_fontStyle();
    void set_fontStyle(FontStyle value);
    bool get_richText();
    void set_richText(bool value);
    Color get_color();
    // With 8 bits a channel a value moves to a multiple of 1/255. A channel set to 0.5 falls
    // between 127/255 (about 0.498) and 128/255 (about 0.502), so compare a colour read back with
    // a tolerance and not for equality.
    void set_color(Color value);

    static void DefineClass(ro2ded::ClassBuilder<GUIText>& c);
};

// The hit comes back as the base type. A caller that needs the texture or the text must first find
// out which kind of element it got.
struct GUILayer : Behaviour
{
    // The GUI element under the screen position, or null.
    GUIElement* GUILayerHitTest(Vector3 screenPosition);

    static void DefineClass(ro2ded::ClassBuilder<GUILayer>& c);
};

} // namespace DazazEngine
