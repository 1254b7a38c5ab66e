/*
 * Declares a material that keeps its graph inputs, flags and loading behaviour in one record,
 * m_Data, and its generated textures as references in m_Textures. Callers look an input up by
 * name, store a value through a setter and ask for a rebuild; the preset reader takes that path
 * with FindInput, SetInput and one closing RebuildTextures. The flag getters read bits of
 * m_Data.flags directly, so they follow the record at once. Generated textures ask their owner for
 * IsReadable and GetLoadingBehavior to decide whether to keep pixels and which format to report.
 */
#pragma once

#include "Runtime/Graphics/Substance/SubstanceRecords.h"
#include "Runtime/ShaderForm/Material.h"

class ProceduralTexture;
class Texture2D;

// The package asset. Its class has no reader in this program: references to
// it resolve through the package registry (RegisterSubstancePackage).
struct SubstanceArchive
{
    static constexpr const char* kTypeName = "SubstanceArchive";
};

// A material whose textures the procedural-texture kit generates at run
// time from a package of texture graphs: the graph's inputs, the generated
// textures, the loading behaviour, and the requests to the substance system
// that link and generate it (main thread).
class ProceduralMaterial : public Material
{
    REGISTER_CLASS(ProceduralMaterial, Material);
    DECLARE_OBJECT_SERIALIZE()

public:
    // Loading behaviours.
    enum
    {
        kDoNothing = 0,
        kGenerate = 1,
        // The numbers matter as well as the names: ProceduralTexture::GetFormat compares the
        // behaviour with the literals 2 and 3, so renumbering the two bake entries would change
        // which format it reports.
        kBakeAndKeep = 2,
        kBakeAndDiscard = 3,
        kCache = 4,
        kDoNothingAndCache = 5,
    };
    enum QueueRequest
    {
        kRequestGenerate,
        kRequestReleaseCache,
    };

    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    // The substance system lives from class set-up to class clean-up.
    static void InitializeClass();
    static void PostInitializeClass() {}
    static void CleanupClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override {}
    void CleanupBeforeDestroy() override;

    // Inputs by name (then label).
    SubstanceInput* FindInput(const char* name) { return m_Data.FindInput(name); }
    // Goes through FindInput, so a label matches as well as a name.
    bool HasProceduralProperty(const char* name) { return FindInput(name) != nullptr; }
    bool GetProceduralBoolean(const char* name);
    float GetProceduralFloat(const char* name);
    Vector4f GetProceduralVector(const char* name);
    int GetProceduralEnum(const char* name);
    Texture2D* GetProceduralTexture(const char* name);
    void SetProceduralBoolean(const char* name, bool value);
    void SetProceduralFloat(const char* name, float value);
    void SetProceduralVector(const char* name, const Vector4f& value);
    void SetProceduralEnum(const char* name, int index);
    void SetProceduralTexture(const char* name, Texture2D* texture);
    bool IsProceduralPropertyCached(const char* name);
    void CacheProceduralProperty(const char* name, bool cached);
    void ClearCache();
    bool IsProceduralPropertyVisible(const char* name);

    // Logs that no input has this name or label.
    void WarnNoSuchInput(const char* name) const;
    void SetInput(const char* name, const SubstanceValue& value);
    void SetInputValue(SubstanceInput& input, const SubstanceValue& value);
    static void ClampInputValue(const SubstanceInput& input, SubstanceValue& value);

    void RebuildTextures();
    void RebuildTexturesImmediately();
    void FreezeAndReleaseSourceData();
    void QueueSubstance(QueueRequest request);
    enum LinkRequest
    {
        kLinkNothing,
        kLinkPosted,
        kLinkAlreadyQueued,
    };
    LinkRequest RequestLink();
    void SetupTextures();
    void ReleaseHandle();
    void CloneTextures(bool rename);
    void CopyBack(const ProceduralMaterialData& record);
    void DriveTime(float time);
    static ProceduralMaterial* CreateCopy(ProceduralMaterial& source);
    static void ReloadAll(bool unload, bool regenerate);

    int GetCacheSize() const;
    void SetCacheSize(int value);
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }
    bool IsProcessing() const { return m_PendingGenerations != 0; }
    // ProceduralTexture::UploadSubstanceOutput keeps a CPU copy of an output only while this bit
    // is set, and ReadPixels32 refuses to read while it is clear.
    bool IsReadable() const { return (m_Data.flags & kSubstanceReadable) != 0; }
    void SetReadable(bool readable);
    bool IsFrozen() const { return (m_Data.flags & kSubstanceFrozen) != 0; }
    bool IsBroken() const { return (m_Data.flags & kSubstanceBroken) != 0; }
    int GetLoadingBehavior() const { return m_Data.loadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_Data.loadingBehavior = behavior; }
    bool IsLoadTimeGenerated() const;
    void SetLoadTimeGenerated(bool generated);
    bool IsCachedDataAvailable() const;
    ProceduralTexture* GetGeneratedTexture(const char* name);
    std::vector<ProceduralTexture*> GetGeneratedTextures();
    core::string GetPreset() const;
    bool SetPreset(const core::string& preset);
    // The frozen refusal's message for an operation.
    core::string FrozenMessage(const char* operation) const;

    // Hands out the live record, not a copy. Writing to it bypasses SetInput and does not by
    // itself start a generation.
    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    int GetPendingGenerations() const { return m_PendingGenerations; }
    // Each increase must be balanced by an equal decrease, because IsProcessing treats any
    // non-zero count as busy: +2 followed by -1 leaves 1, which still reads as processing.
    void AddPendingGenerations(int delta) { m_PendingGenerations += delta; }
    dynamic_array<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    PPtr<SubstanceArchive>& GetSubstancePackage() { return m_SubstancePackage; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Takes base-2 logarithms, not texels: SetSize(10, 9) asks for 1024 by 512. GetWidth and
    // GetHeight return the same logarithms.
    void SetSize(int widthLog2, int heightLog2)
    {
        m_Width = widthLog2;
        m_Height = heightLog2;
    }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }

private:
    // A new generation-request copy of the record (label Substance).
    ProceduralMaterialData* NewRequestCopy() const;
    void FixAlphaIdentifiers();
    bool IsBakeAndDiscardWhilePlaying() const;
    int CountTextureInputsBefore(const SubstanceInput& input, int type) const;

    int m_PendingGenerations = 0;
    PPtr<SubstanceArchive> m_SubstancePackage;
    // A base-2 logarithm like m_Height; the default 9 means 512 texels.
    SInt32 m_Width = 9;
    SInt32 m_Height = 9;
    bool m_GenerateMipmaps = true;
    // Holds references rather than owning pointers: an entry is resolved when it is used and can
    // come back null.
    dynamic_array<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_Data;
    SInt32 m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0;
};
