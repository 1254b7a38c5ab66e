/*
 * Declares the asset that ties a skeleton file to its atlases and mix settings and owns the loaded
 * result. The public settings are inputs to the load, while skeletonData and stateData are its
 * cached output. Both outputs are null before a load and after Clear, and GetSkeletonData or
 * GetAnimationStateData fills them on demand.
 */
#pragma once

#include "plugins/SkeletalAnimation/AnimationMixTable.h"
#include "plugins/SkeletalAnimation/AtlasAsset.h"
#include "plugins/SkeletalAnimation/AtlasAttachmentLoader.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"

namespace SkeletalAnimation
{
// The exported skeleton file with its atlases, scale and mix settings; reads
// the file once and keeps the setup data and its mix table until cleared.
struct SkeletonDataAsset : DazazEngine::ScriptableObject
{
    System::ArrayOf<AtlasAsset*>* atlasAssets = nullptr;
    // Used when the file is read; the CreateRuntimeInstance methods replace this default with
    // their own argument.
    float scale = 0.01f;
    DazazEngine::TextAsset* skeletonFile = nullptr;
    // Parallel to toAnimation and duration: the same index in all three describes one mix.
    System::ArrayOf<System::String*>* fromAnimation = nullptr;
    System::ArrayOf<System::String*>* toAnimation = nullptr;
    System::ArrayOf<float>* duration = nullptr;
    float defaultMix = 0.0f;
    DazazEngine::Object* controller = nullptr;
    SkeletonData* skeletonData = nullptr;
    AnimationMixTable* stateData = nullptr;

    SkeletonDataAsset();

    bool get_IsLoaded() { return skeletonData != nullptr; }
    void Reset() { Clear(); }
    // Drops only the cached references and keeps the settings, so the next request reads the file
    // again. Skeletons already built keep using the old data.
    void Clear()
    {
        skeletonData = nullptr;
        stateData = nullptr;
    }
    static SkeletonDataAsset* CreateRuntimeInstance(DazazEngine::TextAsset* skeletonDataFile, AtlasAsset* atlasAsset,
                                                    bool initialize, float scale);
    static SkeletonDataAsset* CreateRuntimeInstanceWithAtlases(DazazEngine::TextAsset* skeletonDataFile,
                                                               System::ArrayOf<AtlasAsset*>* atlasAssets,
                                                               bool initialize, float scale);
    // Returns null when there is no file or the read fails; quiet only silences the log. An
    // exception from filling the mix table still reaches the caller.
    SkeletonData* GetSkeletonData(bool quiet);
    void InitializeWithData(SkeletonData* data);
    System::ArrayOf<Atlas*>* GetAtlasArray();
    static SkeletonData* ReadSkeletonDataFromBytes(System::ArrayOf<uint8_t>* bytes, AttachmentLoader* loader,
                                                   float scale);
    static SkeletonData* ReadSkeletonDataFromText(System::String* text, AttachmentLoader* loader, float scale);
    void FillStateData();
    AnimationMixTable* GetAnimationStateData();

    static void DefineClass(ro2ded::ClassBuilder<SkeletonDataAsset>& c);

private:
    // The mix table is filled from the settings before anything is cached.
    void FillStateData(AnimationMixTable* table);
};
} // namespace SkeletalAnimation
