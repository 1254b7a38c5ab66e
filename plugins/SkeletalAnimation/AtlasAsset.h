#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Shader.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/Texture.h"
#include "plugins/SkeletalAnimation/Atlas.h"

namespace SkeletalAnimation
{
// An atlas text with the materials of its pages, built into an Atlas on
// first request and kept until cleared.
struct AtlasAsset : DazazEngine::ScriptableObject
{
    DazazEngine::TextAsset* atlasFile = nullptr;
    System::ArrayOf<DazazEngine::Material*>* materials = nullptr;
    Atlas* atlas = nullptr;

    // Clear and GetAtlas are overridable: every caller goes through the slot.
    static inline ro2ded::VirtualSlot<void()> ClearSlot;
    static inline ro2ded::VirtualSlot<Atlas*()> GetAtlasSlot;

    bool get_IsLoaded() { return atlas != nullptr; }
    void Clear() { ClearSlot(this); }
    void BaseClear() { atlas = nullptr; }
    void Reset() { Clear(); }
    Atlas* GetAtlas() { return GetAtlasSlot(this); }
    // Null (after logging why) when the text or the materials are missing or
    // the text does not read (a page's search meeting an empty material slot
    // included); nothing is cached then, so the next call reads again.
    Atlas* BaseGetAtlas();
    static AtlasAsset* CreateRuntimeInstance(DazazEngine::TextAsset* atlasText,
                                             System::ArrayOf<DazazEngine::Material*>* materials, bool initialize);
    static AtlasAsset* CreateRuntimeInstanceFromTextures(DazazEngine::TextAsset* atlasText,
                                                         System::ArrayOf<DazazEngine::Texture2D*>* textures,
                                                         DazazEngine::Shader* shader, bool initialize);
    // A quad showing one region; material is its page's material.
    DazazEngine::Mesh* GenerateMesh(System::String* name, DazazEngine::Mesh* mesh, DazazEngine::Material*& material,
                                    float scale);

    static void DefineClass(ro2ded::ClassBuilder<AtlasAsset>& c);

private:
    void DropRegionsOutsideTheirPages(Atlas* built);
};

// Gives each page the material whose main texture has the page image's name.
struct AssetMaterialTextureLoader : AtlasTextureLoader
{
    AtlasAsset* atlasAsset = nullptr;

    explicit AssetMaterialTextureLoader(AtlasAsset* atlasAsset) : atlasAsset(atlasAsset) {}

    void LoadImpl(AtlasPage* page, System::String* path);
    void UnloadImpl(System::Object*) {}

    static void DefineClass(ro2ded::ClassBuilder<AssetMaterialTextureLoader>& c);
};
} // namespace SkeletalAnimation
