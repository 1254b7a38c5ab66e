/*
 * Hands out temporary render textures and remembers each one until it is given back. Get adds to
 * the list, Release takes one texture out and ReleaseAll empties it, so the list holds the
 * textures still owed to the engine.
 */
#include "game/Utilities/TemporaryTexturePool.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

TemporaryTexturePool::TemporaryTexturePool()
    : handedOut(ro2ded::New<System::Collections::Generic::List<DazazEngine::RenderTexture*>>())
{
}

DazazEngine::RenderTexture* TemporaryTexturePool::Get(int32_t width, int32_t height, int32_t depth, int32_t format,
                                                      int32_t filterMode)
{
    DazazEngine::RenderTexture* texture = DazazEngine::RenderTexture::GetTemporary(width, height, depth, format);
    // A size the engine gives no texture for: the managed code's first
    // member access on it raises.
    if (texture == nullptr)
        ro2ded::RaiseNullReferenceException();
    texture->set_filterMode(filterMode);
    texture->set_wrapMode(kWrapClamp);
    texture->set_name(System::String::New(kTextureName));
    handedOut->Add(texture);
    return texture;
}

void TemporaryTexturePool::Release(DazazEngine::RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // Removal comes first and doubles as the ownership test: a foreign texture, or one already
    // given back, is not in the list, so it is logged and left alone.
    if (!handedOut->Remove(texture))
    {
        GameLog::LogError(System::String::Format(
            System::String::New("The texture {0} was not handed out by this pool; not released"), texture));
        return;
    }
    DazazEngine::RenderTexture::ReleaseTemporary(texture);
}

void TemporaryTexturePool::ReleaseAll()
{
    for (int32_t i = 0; i < handedOut->get_Count(); ++i)
        DazazEngine::RenderTexture::ReleaseTemporary(handedOut->get_Item(i));
    // Without this a later Release or ReleaseAll would give the same textures back a second time.
    handedOut->Clear();
}

void TemporaryTexturePool::DefineClass(ro2ded::ClassBuilder<TemporaryTexturePool>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TemporaryTexturePool")
        .Constructor<>()
        .Method("Get", &TemporaryTexturePool::Get)
        .Method("Release", &TemporaryTexturePool::Release)
        .Method("ReleaseAll", &TemporaryTexturePool::ReleaseAll);
}
