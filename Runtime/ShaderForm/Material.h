#pragma once

#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/DazazPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector4f.h"

class Shader;
class GrabPassCache;

// The runtime form of a material: its built sheet, keywords, state keys,
// override tags and disabled passes in one counted record. The material holds
// one reference; render snapshots take more. A record held more than once is
// never written: the material copies it first.
class SharedMaterialData : public ThreadSharedObject
{
public:
    enum
    {
        kPropertiesBuilt = 1,
        kInstancingEnabled = 2,
        kStateStale = 4
    };

    SharedMaterialData();
    SharedMaterialData(const SharedMaterialData& source);
    SharedMaterialData& operator=(const SharedMaterialData&) = delete;

    // The override value of the tag, 0 when none.
    ShaderTagID FindOverrideTag(ShaderTagID tag) const;
    // Sorted insert or replace; RemoveOverrideTag keeps the order.
    void SetOverrideTagValue(ShaderTagID tag, ShaderTagID value);
    void RemoveOverrideTag(ShaderTagID tag);

    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    SInt32 constantKey = 0;
    SInt32 stateKey = 0;
    UInt8 flags = 0;
    InstanceID ownerMaterial = 0;
    dynamic_array<ShaderTagID> disabledPasses;
    std::vector<std::pair<ShaderTagID, ShaderTagID>> overrideTags;
};

// Applies one pass with a snapshot's keywords, sheet and state key; builds
// nothing. The context's keywords are restored afterwards. Returns the vertex
// channel mask of the applied variant, or -1.
int ApplyMaterialPassFromSnapshot(SharedMaterialData& snapshot, ShaderPassContext& context, Shader* shader,
                                  ShaderForm::Pass* pass, int passIndex, GrabPassCache* grabTarget,
                                  ShaderForm::SubProgram** result);

// The asset that binds a shader to property values, keywords, override tags
// and a queue. Properties are kept twice: the saved form that is stored, and
// a sheet built lazily from the shader's defaults plus the saved values.
// What the last script pass (material.SetPass) left for immediate drawing:
// its shader and the vertex channel mask of the applied pass (-1 when the
// pass could not be applied).
struct ScriptSetPassRecord
{
    InstanceID shader = 0;
    int channels = -1;
};
ScriptSetPassRecord& GetScriptSetPassRecord();

class Material : public NamedObject
{
    REGISTER_CLASS(Material, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    Material(MemoryLabel label, ObjectCreationMode mode);
    ~Material() override;

    // Class hooks: once engine graphics are up the default material is made;
    // clean-up forgets the three defaults (the world destroys the objects).
    static void InitializeClass();
    static void CleanupClass();

    // Stand-in for empty material slots of renderers: no shader, hidden.
    static Material* GetDefaultMaterial();
    // Made on first use from the shader of that name (the error shader when
    // it is not there), hidden; a destroyed one is made again.
    static Material* GetDefaultStandardMaterial();
    static Material* GetDefaultStencilWriteMaterial();

    static Material* CreateMaterial(Shader* shader, int hideFlags);
    static Material* CreateMaterialCopy(Material& source, int hideFlags);
    // Procedural materials are copied by their own operation (a new material
    // of their class, made ready by their module, which installs it).
    static void SetProceduralCopyFunction(Material* (*copy)(Material& source));
    // The material's own instance for the owner (renderer, text); made once.
    static Material* GetOrCreateOwnedInstance(Material* material, Object& owner, int quietFlags);

    void Reset() override;
    void ResetWithShader(Shader* shader);
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    size_t GetExtraMemorySize() const override;
    void ClearProperties();

    // Shader, queue, passes. Without a shader the error shader stands in;
    // without that either there are no passes and nothing is applied.
    Shader* GetShader() const;
    InstanceID GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetShader(Shader* shader);
    int GetRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetPassCount() const;
    core::string GetPassName(int passIndex) const;
    int FindPass(const char* name) const;
    int SetPass(int passIndex, ShaderPassContext& context, int subShaderIndex = 0);
    // The script-facing form: the index is checked against GetPassCount. It
    // records the shader and the result for immediate drawing.
    bool SetPassChecked(int passIndex);

    // Properties.
    void SetFloat(FastPropertyName name, float value);
    void SetInt(FastPropertyName name, int value) { SetFloat(name, float(value)); }
    void SetColor(FastPropertyName name, const ColorRGBA& color);
    void SetColorComponent(FastPropertyName name, int component, float value);
    void SetVector(FastPropertyName name, const Vector4f& value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void SetFloatArray(FastPropertyName name, const float* values, int count);
    void SetVectorArray(FastPropertyName name, const Vector4f* values, int count);
    void SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int count);
    void SetBuffer(FastPropertyName name, SInt32 handle);
    void SetTexture(FastPropertyName name, Object* texture);
    void SetTextureScaleAndOffset(FastPropertyName name, const float scale[2], const float offset[2]);
    // A terrain material draws one chunk of its terrain through the
    // placement of its base-map texture.
    void SetTerrainChunkScaleOffset(FastPropertyName name, const float scale[2], const float offset[2])
    {
        SetTextureScaleAndOffset(name, scale, offset);
    }
    void SetTextureScaleAndOffsetComponent(FastPropertyName name, int component, float value);
    float GetFloat(FastPropertyName name);
    int GetInt(FastPropertyName name) { return int(GetFloat(name)); }
    ColorRGBA GetColor(FastPropertyName name);
    Vector4f GetVector(FastPropertyName name);
    Matrix4x4f GetMatrix(FastPropertyName name);
    Object* GetTexture(FastPropertyName name) const;
    Vector4f GetTextureScaleAndOffset(FastPropertyName name);
    bool HasProperty(FastPropertyName name);
    void CopyPropertiesFromMaterial(Material& source);
    // This material's numbers and vectors blended from start's towards end's
    // (ShaderPropertySheet::Lerp); t is taken as given.
    void Lerp(Material& start, Material& end, float t);
    UInt32 ComputeCRC();
    const ShaderPropertySheet& GetProperties();

    // Keywords, tags, passes enabled.
    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    bool IsKeywordEnabled(const char* name) const;
    std::vector<core::string> GetShaderKeywords() const;
    void SetShaderKeywords(const std::vector<core::string>& names);
    void SetKeywordSet(const ShaderKeywordSet& keywords);
    const core::string& GetShaderKeywordsText() const { return m_ShaderKeywords; }
    void SetOverrideTag(ShaderTagID tag, ShaderTagID value);
    void SetOverrideTag(const char* tag, const char* value);
    core::string GetTag(const char* tag, bool activeSubShaderOnly, const char* defaultValue) const;
    void SetShaderPassEnabled(const char* passTag, bool enabled);
    bool GetShaderPassEnabled(const char* passTag) const;
    void SetEnableInstancing(bool enable);
    bool GetEnableInstancing() const { return m_EnableInstancingVariants; }
    void SetDoubleSidedGI(bool value) { m_DoubleSidedGI = value; }
    bool GetDoubleSidedGI() const { return m_DoubleSidedGI; }
    void SetLightmapFlags(UInt32 flags) { m_LightmapFlags = flags; }
    UInt32 GetLightmapFlags() const { return m_LightmapFlags; }

    // Snapshots for the render loops: one reference each, released with
    // ThreadSharedObject::Release(record, kMemMaterial).
    SharedMaterialData* AcquireSharedDataSnapshot();
    // Builds nothing: null unless the properties are built and fresh.
    SharedMaterialData* TryAcquireSharedDataSnapshot();
    const SharedMaterialData* GetSharedData() const { return m_SharedData; }

    // Reports the shader and every saved texture to the collector.
    static void ReportDependencies(const Material& material, void (*add)(void* collector, InstanceID id),
                                   void* collector);

    // Points the records built for the shader (null: the records without
    // one) at the error shader; a destroyed shader calls it with itself.
    static void RebindMaterialsToErrorShader(Shader* shader);

    InstanceID GetOwnerID() const { return m_OwnerID; }

    DazazPropertySheet m_SavedProperties;

private:
    bool PropertiesReady() const;
    void EnsurePropertiesReady();
    void EnsureSharedData();
    void MakeSharedDataUnique();
    void BuildProperties();
    void UpdateStateKeys();
    void PropertyChanged(FastPropertyName name);
    void ResetShaderDependentState();
    void ParseKeywordsInto(const core::string& text, ShaderKeywordSet& keywords) const;
    void UpdateKeywordString();
    void CopySettingsFromOther(Material& source);
    template <class TransferFunction> void TransferSavedProperties(TransferFunction& transfer);

    PPtr<Shader> m_Shader;
    SInt32 m_CustomRenderQueue = -1;
    InstanceID m_OwnerID = 0;
    core::string m_ShaderKeywords;
    bool m_EnableInstancingVariants = false;
    bool m_DoubleSidedGI = false;
    UInt32 m_LightmapFlags = 4;
    SharedMaterialData* m_SharedData = nullptr;
};
