/*
 * Puts static recorders in place of five managed-to-engine calls. Install looks up the body now
 * registered under each name, keeps it in a static pointer and registers the recorder under that
 * name. From then on a managed call adds an entry to the one process-wide Records and is passed on
 * through the saved pointer. Clear empties the lists but leaves the recorders in place, so a test
 * clears, acts, then reads Recorded(). The entries hold plain pointers and own nothing, so an
 * object may be gone by the time its entry is read.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Graphics.h"
#include "platform/ro2ded/InternalCalls.h"

// Mesh draws (Graphics.DrawMesh), blits (Graphics.Blit, with and without a
// material) and temporary render textures (RenderTexture.GetTemporary and
// ReleaseTemporary) as managed code asks for them. Each call is recorded and
// then handed to the engine's own body when the process has one, so a Mesa
// test still draws. DrawCallRecorder::Install() runs once per process, after
// the runtime started and before any of the calls is first made (from a
// global test environment); Clear() empties the records.
class DrawCallRecorder
{
public:
    struct MeshDraw
    {
        DazazEngine::Mesh* mesh;
        DazazEngine::Material* material;
        int32_t layer;
        int32_t submesh;
        DazazEngine::Matrix4x4 matrix;
    };
    struct BlitCall
    {
        DazazEngine::Texture* source;
        DazazEngine::RenderTexture* dest;
        // Null for a plain copy.
        DazazEngine::Material* material;
    };
    // Holds the size, depth and format as requested, not as read back from the texture. The
    // texture is null when the process has no engine body to make one.
    struct Temporary
    {
        DazazEngine::RenderTexture* texture;
        int32_t width;
        int32_t height;
        int32_t depth;
        int32_t format;
    };
    struct Records
    {
        std::vector<MeshDraw> meshDraws;
        std::vector<BlitCall> blits;
        std::vector<Temporary> temporaries;
        // Kept apart from temporaries: a release does not remove the entry made when the texture
        // was handed out, so a test pairs the two lists by pointer.
        std::vector<DazazEngine::RenderTexture*> released;
    };

    static Records& Recorded()
    {
        static Records records;
        return records;
    }
    // Assigns empty lists to the same object, so a reference got from Recorded() stays valid while
    // references to its elements do not.
    static void Clear() { Recorded() = Records(); }

    static void Install()
    {
        // A second pass would save whatever is registered by then, which may be the recorder
        // itself, and forwarding would then call itself without end.
        static bool installed = false;
        if (installed)
            return;
        installed = true;
        Take(kDrawMesh, s_DrawMesh, &DrawMesh);
        Take(kBlit, s_Blit, &Blit);
        Take(kBlitMaterial, s_BlitMaterial, &BlitMaterial);
        Take(kGetTemporary, s_GetTemporary, &GetTemporary);
        Take(kReleaseTemporary, s_ReleaseTemporary, &ReleaseTemporary);
    }

private:
    using Args = DazazEngine::Internal_DrawMeshMatrixArguments;
    typedef void (*DrawMeshFn)(Args*, DazazEngine::MaterialPropertyBlock*, DazazEngine::Material*, DazazEngine::Mesh*,
                               DazazEngine::Camera*);
    typedef void (*BlitFn)(DazazEngine::Texture*, DazazEngine::RenderTexture*);
    typedef void (*BlitMaterialFn)(DazazEngine::Texture*, DazazEngine::RenderTexture*, DazazEngine::Material*, int32_t,
                                   bool);
    typedef DazazEngine::RenderTexture* (*GetTemporaryFn)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                                          int32_t);
    typedef void (*ReleaseTemporaryFn)(DazazEngine::RenderTexture*);

    static constexpr const char* kDrawMesh = "DazazEngine.Graphics::Internal_DrawMeshMatrix";
    static constexpr const char* kBlit = "DazazEngine.Graphics::Blit";
    static constexpr const char* kBlitMaterial = "DazazEngine.Graphics::Internal_BlitMaterial";
    static constexpr const char* kGetTemporary = "DazazEngine.RenderTexture::GetTemporary";
    static constexpr const char* kReleaseTemporary = "DazazEngine.RenderTexture::ReleaseTemporary";

    // The engine's body agrees with the managed declaration on layout, not
    // on C++ type, as every internal call does.
    template <typename F> static void Take(const char* name, F& engine, F recorder)
    {
        // The lookup has to come before the registration, which puts the recorder under the same
        // name. A null result is kept as it is, and the recorders test for it before they forward.
        engine = reinterpret_cast<F>(const_cast<void*>(FindScriptingInternalCall(name)));
        RegisterScriptingInternalCall(name, recorder);
    }

    DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK static void DrawMesh(Args* args, DazazEngine::MaterialPropertyBlock* block,
                                                           DazazEngine::Material* material, DazazEngine::Mesh* mesh,
                                                           DazazEngine::Camera* camera)
    {
        // Layer, submesh and matrix are copied out of args, which belongs to the caller. The
        // property block and the camera are passed on but not recorded.
        Recorded().meshDraws.push_back({mesh, material, args->layer, args->submeshIndex, args->matrix});
        if (s_DrawMesh != nullptr)
            s_DrawMesh(args, block, material, mesh, camera);
    }
    DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK static void Blit(DazazEngine::Texture* source, DazazEngine::RenderTexture* dest)
    {
        Recorded().blits.push_back({source, dest, nullptr});
        if (s_Blit != nullptr)
            s_Blit(source, dest);
    }
    DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK static void BlitMaterial(DazazEngine::Texture* source,
                                                               DazazEngine::RenderTexture* dest,
                                                               DazazEngine::Material* material, int32_t pass,
                                                               bool setRenderTarget)
    {
        // Shares the list with Blit, so the order between both kinds of blit is kept. The pass and
        // setRenderTarget are only passed on, and a null material here leaves the same entry as a
        // plain Blit.
        Recorded().blits.push_back({source, dest, material});
        if (s_BlitMaterial != nullptr)
            s_BlitMaterial(source, dest, material, pass, setRenderTarget);
    }
    DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK static DazazEngine::RenderTexture*
    GetTemporary(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t readWrite, int32_t antiAliasing,
                 int32_t vrUsage)
    {
        // Unlike the other recorders, this one calls the engine first, because the entry needs the
        // texture that the engine returns.
        DazazEngine::RenderTexture* texture =
            s_GetTemporary != nullptr ? s_GetTemporary(width, height, depth, format, readWrite, antiAliasing, vrUsage)
                                      : nullptr;
        Recorded().temporaries.push_back({texture, width, height, depth, format});
        return texture;
    }
    DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK static void ReleaseTemporary(DazazEngine::RenderTexture* texture)
    {
        Recorded().released.push_back(texture);
        if (s_ReleaseTemporary != nullptr)
            s_ReleaseTemporary(texture);
    }

    // Null until Install fills them. As inline statics they are one set for the whole program,
    // however many sources include this header.
    static inline DrawMeshFn s_DrawMesh = nullptr;
    static inline BlitFn s_Blit = nullptr;
    static inline BlitMaterialFn s_BlitMaterial = nullptr;
    static inline GetTemporaryFn s_GetTemporary = nullptr;
    static inline ReleaseTemporaryFn s_ReleaseTemporary = nullptr;
};
