/*
 * Ties engine texture ids to heap-allocated records of their GL textures, stored as integers in
 * the native texture map. The map's entry owns the record: replacing, forgetting or clearing it
 * frees the record, and pointers found earlier dangle from then on.
 */
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/core/memory/MemorySystem.h"

TextureRecordGLES* FindTextureRecordGLES(TextureID id)
{
    if (!id.IsValid())
        return nullptr;
    return reinterpret_cast<TextureRecordGLES*>(FindNativeTexture(id));
}

UInt32 FindGLTextureGLES(TextureID id)
{
    const TextureRecordGLES* record = FindTextureRecordGLES(id);
    return record ? record->name : 0;
}

TextureRecordGLES* RegisterTextureRecordGLES(TextureID id, const TextureRecordGLES& value)
{
    // The copy is made before the old record is freed, so 'value' may refer to the record being
    // replaced.
    TextureRecordGLES* record =
        RequireAllocation(NewWithLabel<TextureRecordGLES>(kMemGfxDevice, value), "a texture record");
    if (std::intptr_t old = RemoveNativeTexture(id))
        DeleteWithLabel(reinterpret_cast<TextureRecordGLES*>(old), kMemGfxDevice);
    SetNativeTexture(id, reinterpret_cast<std::intptr_t>(record));
    return record;
}

TextureRecordGLES* GetOrCreateTextureRecordGLES(GLWrapperGLES& gl, TextureID id, UInt32 target)
{
    TextureRecordGLES* record = FindTextureRecordGLES(id);
    if (!record)
        record = RegisterTextureRecordGLES(id, TextureRecordGLES());
    // Also reached for a record that was registered without a name; one that has a name keeps its
    // target, whatever 'target' says.
    if (record->name == 0)
    {
        record->name = gl.GenTexture();
        record->target = target;
    }
    return record;
}

UInt32 ForgetTextureRecordGLES(TextureID id)
{
    TextureRecordGLES* record = reinterpret_cast<TextureRecordGLES*>(RemoveNativeTexture(id));
    if (!record)
        return 0;
    const UInt32 name = record->name;
    DeleteWithLabel(record, kMemGfxDevice);
    return name;
}

void ReleaseAllTextureRecordsGLES(GLWrapperGLES* gl)
{
    ClearNativeTextures(
        [](std::intptr_t native, void* user)
        {
            // The lambda captures nothing, so the wrapper arrives through 'user'; the name has to
            // be read before the record is freed.
            TextureRecordGLES* record = reinterpret_cast<TextureRecordGLES*>(native);
            if (user && record->name != 0)
                static_cast<GLWrapperGLES*>(user)->DeleteTexture(record->name);
            DeleteWithLabel(record, kMemGfxDevice);
        },
        gl);
}
