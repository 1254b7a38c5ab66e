/*
 * Tests how a material keeps its saved values, its shared record and its shader in step, and how
 * it is stored and read back. The fixtures build shaders and materials in a recording shader world
 * and delete them in a fixed order after the test. Material tests drive setters, keywords, passes,
 * snapshots, default materials and the fallback to the error shader, then compare the saved maps
 * with the record in use. Transfer tests write a material to bytes, read it back plainly,
 * byte-swapped or through a type tree, and compare values and bytes. Reading fills the saved maps
 * alone, so tests call AwakeAfterLoad before they ask for a value through a getter such as
 * GetFloat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingShaderWorld.h"

namespace material_tests
{
using namespace ShaderForm;
using namespace shader_form_test;
using namespace serialize_test;

// The fixture owns whatever is in its two lists and deletes it in TearDown. A test that deletes a
// listed object itself must first take it off the list, or it would be deleted twice.
class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override { device = StartRecordingShaderWorld(); }
    void TearDown() override
    {
        // Materials go before shaders, because deleting a shader re-points the records of
        // materials still using it at the error shader. Newest first means an owned instance goes
        // before the owner it was made for.
        for (auto it = materials.rbegin(); it != materials.rend(); ++it)
            Object::Delete(*it);
        // Runs while the shaders are still alive, since the error shader a test installed is
        // itself one of the listed shaders.
        Shader::CleanupDefaults();
        for (auto it = shaders.rbegin(); it != shaders.rend(); ++it)
            Object::Delete(*it);
        StopRecordingShaderWorld();
    }

    // Fills m_DefValue from index 0 and leaves the remaining entries as SerializedProperty sets
    // them, so {0.5f} writes one entry and {} writes none. The list must not be longer than
    // m_DefValue, as the loop has no bound of its own.
    static SerializedProperty Prop(const char* name, int type, std::initializer_list<float> value)
    {
        SerializedProperty p;
        p.m_Name = name;
        p.m_Type = type;
        int i = 0;
        for (float v : value)
            p.m_DefValue[i++] = v;
        return p;
    }

    // A shader declaring colour "_Color" (0.5, 0.25, 1, 1), float "_Glossiness"
    // 0.5 and texture "_MainTex", with passes named "A" and "B".
    Shader* MakeShader(const char* name = "Custom/Lit", InstanceID id = kInstanceIDNone)
    {
        SerializedShader form;
        form.m_Name = name;
        form.m_PropInfo.m_Props = {Prop("_Color", 0, {0.5f, 0.25f, 1, 1}), Prop("_Glossiness", 2, {0.5f}),
                                   Prop("_MainTex", 4, {})};
        form.m_SubShaders = {SubShaderOf({NormalPass("A"), NormalPass("B")})};
        // A caller may pass an explicit id to bring a shader back under the id of a deleted one,
        // so that references stored by id resolve again. With the default argument the shader gets
        // an id that no test relies on beforehand.
        Shader* shader = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), id, kMemBaseObject));
        // The form has to be in place before the awake calls, as nothing hands it over later. The
        // threaded half of the awake runs first.
        shader->GetParsedForm() = form;
        shader->AwakeAfterLoadThreaded();
        shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
        shaders.push_back(shader);
        return shader;
    }
    // A null shader is allowed and gives a material without shader and with an empty name.
    // Otherwise the material takes the shader's name, which later shows up in log lines and
    // instance names.
    Material* Make(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        materials.push_back(material);
        return material;
    }

    RecordingShaderDevice* device = nullptr;
    std::vector<Shader*> shaders;
    std::vector<Object*> materials;
};

TEST_F(MaterialTest, SavedAndSheetValuesFollowTheSetters)
{
    Material* m = Make(MakeShader());
    const FastPropertyName color("_Color");
    // The saved maps are already filled from the shader's declared defaults when the material is
    // created. The count is checked before indexing, because indexing a map with an absent key
    // would add it.
    ASSERT_EQ(1u, m->m_SavedProperties.m_Colors.count(color));
    EXPECT_FLOAT_EQ(0.25f, m->m_SavedProperties.m_Colors[color].g);
    EXPECT_FLOAT_EQ(0.5f, m->m_SavedProperties.m_Floats[FastPropertyName("_Glossiness")]);
    EXPECT_EQ(1u, m->m_SavedProperties.m_TexEnvs.count(FastPropertyName("_MainTex")));

    m->SetColor(color, ColorRGBA(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(1, m->m_SavedProperties.m_Colors[color].r);
    EXPECT_FLOAT_EQ(1, m->GetColor(color).r);
    // SetVector touches the sheet only.
    m->SetVector(color, Vector4f(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(1, m->m_SavedProperties.m_Colors[color].r);
    EXPECT_FLOAT_EQ(1, m->GetColor(color).g);

    // An undeclared id reads back until the next build.
    const FastPropertyName extra("_Undeclared");
    // The shader does not declare this id, so the value goes to the sheet in use and not to the
    // saved maps, which is why the count below stays 0.
    m->SetFloat(extra, 3);
    EXPECT_FLOAT_EQ(3, m->GetFloat(extra));
    EXPECT_EQ(0u, m->m_SavedProperties.m_Floats.count(extra));
    // Setting the same shader again still rebuilds the sheet from the saved values and the
    // shader's declarations. The 3 was in neither, so the getter falls back to 0.
    m->SetShader(m->GetShader());
    EXPECT_FLOAT_EQ(0, m->GetFloat(extra));
    EXPECT_FALSE(m->HasProperty(extra));

    // Getters of absent ids.
    EXPECT_EQ(nullptr, m->GetTexture(extra));
    // An absent texture reads as the identity placement: scale (1, 1) in x and y, offset (0, 0) in
    // z and w.
    const Vector4f st = m->GetTextureScaleAndOffset(FastPropertyName("_Nothing"));
    EXPECT_EQ(Vector4f(1, 1, 0, 0), st);
    EXPECT_EQ(Matrix4x4f::identity.m_Data[0], m->GetMatrix(extra).m_Data[0]);
}

// A change of shader clears the custom queue and the "RenderType" override, while other tags,
// keywords and saved colours carry over.
TEST_F(MaterialTest, SetShaderResetsQueueAndRenderTypeButKeepsKeywordsAndSaved)
{
    Material* m = Make(MakeShader());
    m->SetCustomRenderQueue(3000);
    m->SetOverrideTag("RenderType", "Transparent");
    m->SetOverrideTag("Other", "Kept");
    m->EnableKeyword("FOO");
    m->SetColor(FastPropertyName("_Color"), ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(3000, m->GetRenderQueue());
    EXPECT_STREQ("Transparent", m->GetTag("RenderType", false, "").c_str());

    // This shader declares the same "_Color" with a default green of 0.25, so reading 0.2 at the
    // end proves that the saved value won over the default.
    Shader* other = MakeShader("Custom/Other");
    m->SetShader(other);
    // -1 means that no custom queue is set. GetRenderQueue then reports the shader's own queue,
    // here 2000, where it returned the custom 3000 before.
    EXPECT_EQ(-1, m->GetCustomRenderQueue());
    EXPECT_EQ(2000, m->GetRenderQueue());
    EXPECT_STREQ("none", m->GetTag("RenderType", false, "none").c_str());
    EXPECT_STREQ("Kept", m->GetTag("Other", false, "").c_str());
    EXPECT_TRUE(m->IsKeywordEnabled("FOO"));
    EXPECT_FLOAT_EQ(0.2f, m->GetColor(FastPropertyName("_Color")).g);
}

// The text is the set of enabled keywords, sorted and joined by single spaces, so the order in
// which a caller passes or enables them leaves no trace.
TEST_F(MaterialTest, KeywordTextIsRewrittenSortedOnlyWhenTheSetChanges)
{
    Material* m = Make(MakeShader());
    m->SetShaderKeywords({"SPOT", "DIRECTIONAL"});
    EXPECT_STREQ("DIRECTIONAL SPOT", m->GetShaderKeywordsText().c_str());
    m->EnableKeyword("POINT");
    EXPECT_STREQ("DIRECTIONAL POINT SPOT", m->GetShaderKeywordsText().c_str());

    // The same set in another order, or an enabled keyword again: no change.
    m->EnableKeyword("SPOT");
    EXPECT_STREQ("DIRECTIONAL POINT SPOT", m->GetShaderKeywordsText().c_str());
    m->SetShaderKeywords({"SPOT", "POINT", "DIRECTIONAL"});
    EXPECT_STREQ("DIRECTIONAL POINT SPOT", m->GetShaderKeywordsText().c_str());
    m->DisableKeyword("POINT");
    EXPECT_STREQ("DIRECTIONAL SPOT", m->GetShaderKeywordsText().c_str());
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ((std::vector<core::string>{"DIRECTIONAL", "SPOT"}), m->GetShaderKeywords());
}

TEST_F(MaterialTest, SetPassKeepsTheContextKeywordsAndMissingShadersApplyNothing)
{
    Material* m = Make(MakeShader());
    m->EnableKeyword("MAT_ONLY");
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    // The context is global and shared with later calls. SetPass may use the material's "MAT_ONLY"
    // for the pass it applies but must leave the context's keywords as they were, or one
    // material's keywords would leak into the next draw.
    context.keywords = Keywords({"GLOBAL_ONE"});
    const ShaderKeywordSet before = context.keywords;
    EXPECT_NE(-1, m->SetPass(0, context, 0));
    EXPECT_EQ(before, context.keywords);
    // The shader has two passes, 0 and 1, so 2 is the first index out of range. SetPass reports it
    // by returning -1.
    EXPECT_EQ(-1, m->SetPass(2, context, 0));
    EXPECT_EQ(-1, m->SetPass(0, context, 5));
    EXPECT_EQ(1, m->FindPass("B"));
    // Pass names are compared with their case: "B" is pass 1, while "b" is not found.
    EXPECT_EQ(-1, m->FindPass("b"));
    {
        // The capture lives in its own block so that it counts just the messages of the calls
        // inside. An index out of range gives an empty name and one error line, not a crash.
        LogCapture log;
        EXPECT_STREQ("", m->GetPassName(7).c_str());
        EXPECT_EQ(1, log.CountMessages("Trying to access pass 7, but material 'Custom/Lit' has only 2 passes.",
                                       kLogTypeError));
    }

    // No shader and no error shader: no crash, nothing applied.
    Material* bare = Make(nullptr);
    EXPECT_EQ(0, bare->GetPassCount());
    EXPECT_EQ(2000, bare->GetRenderQueue());
    EXPECT_EQ(-1, bare->SetPass(0, context, 0));
    EXPECT_FALSE(bare->SetPassChecked(0));
    EXPECT_FALSE(m->SetPassChecked(2));
    EXPECT_TRUE(m->SetPassChecked(1));
    {
        LogCapture log;
        // Unlike an unknown name on a material with a shader, a search without any shader also
        // logs an error. The quotes in the message are empty because a material made without
        // shader has no name.
        EXPECT_EQ(-1, bare->FindPass("A"));
        EXPECT_EQ(1, log.CountMessages("Trying to find pass A, but material '' has no shader.", kLogTypeError));
    }

    // With an error shader installed, a material without shader uses it.
    Shader* error = MakeShader("Internal-ErrorShader");
    // The fallback is looked up at the time of the call: nothing is done to the material, yet its
    // pass count goes from 0 to the error shader's 2.
    Shader::SetErrorShader(error);
    EXPECT_EQ(error, bare->GetShader());
    EXPECT_EQ(2, bare->GetPassCount());
}

TEST_F(MaterialTest, SnapshotsKeepTheirValuesAndOwnedInstancesAreMadeOnce)
{
    Material* m = Make(MakeShader());
    const FastPropertyName color("_Color");
    // Acquiring a snapshot adds a reference that the caller has to release. While it is held, the
    // record must keep the values it had at this point.
    SharedMaterialData* first = m->AcquireSharedDataSnapshot();
    // With a snapshot outstanding, the setter cannot write into the shared record, so the material
    // moves on to a new one. The first snapshot keeps the default green 0.25 and the second shows
    // 1.
    m->SetColor(color, ColorRGBA(1, 1, 1, 1));
    SharedMaterialData* second = m->AcquireSharedDataSnapshot();
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(0.25f, first->properties.GetGammaVector(first->properties.FindPropertyIndex(color, 1)).y);
    EXPECT_FLOAT_EQ(1, second->properties.GetGammaVector(second->properties.FindPropertyIndex(color, 1)).y);

    // A snapshot outlives the material's release of its record.
    m->CleanupBeforeDestroy();
    // The material has dropped its own reference, so the one left is the one this test holds
    // through the second snapshot. The record and its built properties stay readable until that is
    // released.
    EXPECT_EQ(1, second->GetRefCount());
    EXPECT_NE(0, second->flags & SharedMaterialData::kPropertiesBuilt);
    ThreadSharedObject::Release(first, kMemMaterial);
    ThreadSharedObject::Release(second, kMemMaterial);

    Material* n = Make(MakeShader());
    n->EnableKeyword("STALE");
    // The try form does not build anything: it returns null while the record is out of date, here
    // after a new material got a keyword. The plain form below builds the record, after which the
    // try form hands out the same one.
    EXPECT_EQ(nullptr, n->TryAcquireSharedDataSnapshot());
    SharedMaterialData* fresh = n->AcquireSharedDataSnapshot();
    SharedMaterialData* again = n->TryAcquireSharedDataSnapshot();
    EXPECT_EQ(fresh, again);
    // Both pointers are the same record, but each acquire added a reference, so it has to be
    // released twice.
    ThreadSharedObject::Release(fresh, kMemMaterial);
    ThreadSharedObject::Release(again, kMemMaterial);

    Material* owner = Make(MakeShader());
    // The source does not belong to this owner yet, so a copy is made with " (Instance)" added to
    // its name. Passing that copy in again returns it unchanged, so repeated calls do not pile up
    // copies.
    Material* instance = Material::GetOrCreateOwnedInstance(n, *owner, 1);
    materials.push_back(instance);
    EXPECT_EQ(instance, Material::GetOrCreateOwnedInstance(instance, *owner, 1));
    EXPECT_STREQ("Custom/Lit (Instance)", instance->GetName());
    EXPECT_TRUE(instance->IsKeywordEnabled("STALE"));
}

TEST_F(MaterialTest, PassesSwitchOffAndOnAndDependenciesListShaderAndTextures)
{
    Material* m = Make(MakeShader());
    m->SetShaderPassEnabled("ShadowCaster", false);
    // Disabling is not counted. The second call changes nothing, and the single enable further
    // down is enough to switch the pass on again.
    m->SetShaderPassEnabled("ShadowCaster", false);
    m->SetShaderPassEnabled("Always", false);
    EXPECT_FALSE(m->GetShaderPassEnabled("ShadowCaster"));
    // A pass name that was never disabled reads as enabled, whether or not the shader has such a
    // pass.
    EXPECT_TRUE(m->GetShaderPassEnabled("Never"));
    m->SetShaderPassEnabled("ShadowCaster", true);
    EXPECT_TRUE(m->GetShaderPassEnabled("ShadowCaster"));
    EXPECT_FALSE(m->GetShaderPassEnabled("Always"));

    Material* texture = Make(nullptr);
    // The saved slots hold instance ids and the report passes on ids alone, so any live object
    // will do as the target here. "_Second" is not declared by the shader and is reported all the
    // same.
    m->m_SavedProperties.m_TexEnvs[FastPropertyName("_Second")].m_Texture.SetInstanceID(texture->GetInstanceID());
    m->m_SavedProperties.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture.SetInstanceID(texture->GetInstanceID());
    std::vector<InstanceID> reported;
    // The callback is a plain function pointer, so the lambda captures nothing and gets the list
    // through the void pointer given as the last argument.
    Material::ReportDependencies(
        *m, [](void* c, InstanceID id) { static_cast<std::vector<InstanceID>*>(c)->push_back(id); }, &reported);
    // One shader plus two texture slots. The slots refer to the same object and are still reported
    // one by one, so removing duplicates is up to the caller.
    ASSERT_EQ(3u, reported.size());
    EXPECT_EQ(m->GetShaderInstanceID(), reported[0]);
    // A collector that adds each object once keeps two.
    EXPECT_EQ(2u, std::set<InstanceID>(reported.begin(), reported.end()).size());
}

// Every live material, for tests that count what the defaults made.
std::vector<Material*> LiveMaterials()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindAllDerivedObjects(Material::GetClassTypeRecord(), objects, false);
    std::vector<Material*> out;
    for (Object* object : objects)
        out.push_back(static_cast<Material*>(object));
    // The result is a separate list of pointers, so a caller can delete materials while walking
    // it.
    return out;
}

TEST_F(MaterialTest, DefaultMaterialsComeFromTheClassHooksAndShaderNames)
{
    StartObjectWorld([](TypeRegistry&) {});
    ScriptMapper* mapper = CreateObject<ScriptMapper>();
    // Shaders are found by name through the mapper, so it has to be in the manager table, with
    // "Standard" added, before a default material is asked for.
    GetManagerTable().managers[kScriptMapper] = mapper;
    Shader* standard = MakeShader("Standard");
    mapper->m_Shaders.Add(PPtr<Shader>(standard), "Standard");
    Shader* error = MakeShader("Internal-ErrorShader");
    Shader::SetErrorShader(error);
    Material* shaderless = Make(nullptr);

    // Set-up run twice registers once: graphics start makes one material.
    GetTypeRegistry()->InitializeAllClasses();
    // The one live material is the shaderless one made above. Registering the class makes none by
    // itself; the callback below raises the count to 2.
    ASSERT_EQ(1u, LiveMaterials().size());
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    ASSERT_EQ(2u, LiveMaterials().size());
    Material* byDefault = Material::GetDefaultMaterial();
    ASSERT_NE(nullptr, byDefault);
    EXPECT_NE(shaderless, byDefault);
    // The plain default material refers to no shader at all, so its stored id is 0 even though an
    // error shader is installed.
    EXPECT_EQ(0, byDefault->GetShaderInstanceID());
    EXPECT_EQ(61, byDefault->GetHideFlags());

    // Made on the first request and kept, so the second call returns the same pointer.
    Material* lit = Material::GetDefaultStandardMaterial();
    EXPECT_EQ(lit, Material::GetDefaultStandardMaterial());
    EXPECT_EQ(standard, lit->GetShader());
    EXPECT_EQ(61, lit->GetHideFlags());
    // The mapper lists "Standard" and nothing else, and this default ends up on the error shader
    // instead of failing.
    Material* stencil = Material::GetDefaultStencilWriteMaterial();
    EXPECT_EQ(error, stencil->GetShader());
    EXPECT_NE(lit, stencil);

    // A renderer asking for its own material with an empty slot gets an
    // instance of the standard default.
    Material* instance = Material::GetOrCreateOwnedInstance(nullptr, *shaderless, 1);
    ASSERT_NE(nullptr, instance);
    EXPECT_STREQ("Standard (Instance)", instance->GetName());
    EXPECT_EQ(standard, instance->GetShader());
    EXPECT_EQ(shaderless->GetInstanceID(), instance->GetOwnerID());

    // A destroyed default is made again, not handed out dangling.
    Object::Delete(lit);
    // The new pointer is not compared with the old one, as the allocator may give the new material
    // the address just freed. Its shader is checked instead.
    Material* remade = Material::GetDefaultStandardMaterial();
    EXPECT_EQ(standard, remade->GetShader());

    // Clean-up forgets the defaults without destroying them, and graphics
    // starting again makes nothing.
    const size_t before = LiveMaterials().size();
    StopObjectWorld();
    EXPECT_EQ(before, LiveMaterials().size());
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    // The hook went away with the clean-up, so the callback no longer makes a material. The getter
    // below still makes one on request, hence before + 1.
    EXPECT_EQ(before, LiveMaterials().size());
    EXPECT_NE(nullptr, Material::GetDefaultStandardMaterial());
    EXPECT_EQ(before + 1, LiveMaterials().size());
    // The earlier default is still alive at this point, so nothing new can have its address, and a
    // differing pointer proves that it was forgotten.
    EXPECT_NE(byDefault, Material::GetDefaultMaterial());

    // The defaults and the owned instance are not in the fixture's list and have to be deleted
    // here. The shaderless material is in the list, so TearDown deletes it.
    for (Material* material : LiveMaterials())
        if (material != shaderless)
            Object::Delete(material);
    // The slot is emptied before the mapper is deleted, so the table never points at a destroyed
    // manager.
    GetManagerTable().managers[kScriptMapper] = nullptr;
    Object::Delete(mapper);
}

TEST_F(MaterialTest, DestroyedShaderLeavesItsMaterialsOnTheErrorShader)
{
    Shader* going = MakeShader("Custom/Going");
    Shader* staying = MakeShader("Custom/Staying");
    Material* m = Make(going);
    Material* other = Make(staying);
    // Taken without a reference and used just for its address: an unchanged address shows that
    // this material's record was not replaced.
    const SharedMaterialData* otherRecord = other->GetSharedData();
    SharedMaterialData* snapshot = m->AcquireSharedDataSnapshot();
    Shader* error = MakeShader("Internal-ErrorShader");
    Shader::SetErrorShader(error);

    // Taken off the list first, since TearDown deletes what is still in it.
    shaders.erase(std::find(shaders.begin(), shaders.end(), going));
    // Deleting the shader itself walks the materials that use it. The record already points at the
    // error shader below, before anything asks for a new snapshot.
    Object::Delete(going);
    EXPECT_EQ(error, m->GetSharedData()->shader);
    // Copied before the write: the snapshot's record is untouched.
    EXPECT_NE(snapshot, m->GetSharedData());
    EXPECT_EQ(otherRecord, other->GetSharedData());
    EXPECT_EQ(staying, other->GetSharedData()->shader);
    EXPECT_EQ(error, m->GetShader());
    EXPECT_NE(-1, m->SetPass(0, ShaderPassContext::GetGlobal(), 0));
    ThreadSharedObject::Release(snapshot, kMemMaterial);

    // The error shader itself going leaves no record pointing at it.
    shaders.erase(std::find(shaders.begin(), shaders.end(), error));
    Object::Delete(error);
    // No error shader is left to fall back on, so the record's shader becomes null rather than
    // dangling, and passes count as 0.
    EXPECT_EQ(nullptr, m->GetSharedData()->shader);
    EXPECT_EQ(0, m->GetPassCount());
    EXPECT_EQ(-1, m->SetPass(0, ShaderPassContext::GetGlobal(), 0));

    // Repairs of shaders point records without a shader at the error shader.
    Material* bare = Make(nullptr);
    EXPECT_EQ(nullptr, bare->GetSharedData()->shader);
    Shader* later = MakeShader("Internal-ErrorShader");
    Shader::SetErrorShader(later);
    // The staying shader is queued for a reset, and the repair pass then also picks up the two
    // records without shader. Its own material keeps it, so the repair does not replace shaders
    // that are still valid.
    Shader::QueueResetToDefault(staying);
    Shader::ProcessPendingRepairs();
    EXPECT_EQ(later, bare->GetSharedData()->shader);
    EXPECT_EQ(later, m->GetSharedData()->shader);
    EXPECT_EQ(staying, other->GetSharedData()->shader);
}

// ---- serialized form ----

class MaterialTransferTest : public MaterialTest
{
protected:
    // A built material whose saved names sort differently from their ids.
    Material* MakeStored()
    {
        // Every kind of stored state gets a value here, so that a field lost in writing or reading
        // shows up in the comparisons.
        Material* m = Make(MakeShader());
        m->SetFloat(FastPropertyName("_Glossiness"), 0.75f);
        // Written straight into the saved map, because the setter does not save ids that the
        // shader does not declare. "_ZLate" gets its id before "_AEarly", the reverse of their
        // order by name.
        m->m_SavedProperties.m_Floats[FastPropertyName("_ZLate")] = 1;
        m->m_SavedProperties.m_Floats[FastPropertyName("_AEarly")] = 2;
        m->EnableKeyword("B_KEY");
        m->EnableKeyword("A_KEY");
        m->SetOverrideTag("RenderType", "Opaque");
        m->SetOverrideTag("Queue", "Geometry");
        m->SetShaderPassEnabled("ShadowCaster", false);
        m->SetShaderPassEnabled("Always", false);
        m->SetCustomRenderQueue(2450);
        m->SetEnableInstancing(true);
        m->SetLightmapFlags(2);
        return m;
    }
    Material* ReadBack(const std::vector<UInt8>& bytes)
    {
        Material* copy = CreateObject<Material>();
        materials.push_back(copy);
        // An EXPECT and not an ASSERT, because the fatal macros return without a value and so work
        // only in functions returning void.
        EXPECT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*copy, bytes));
        copy->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return copy;
    }
};

TEST_F(MaterialTransferTest, WriteReadWriteIsByteIdenticalAndKeepsEverything)
{
    Material* m = MakeStored();
    const std::vector<UInt8> bytes = WriteObjectBytes(*m);
    Material* copy = ReadBack(bytes);
    // Equal bytes after a round trip need an order that depends on names, not on property ids or
    // on the order of the calls that set them.
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));
    EXPECT_STREQ("A_KEY B_KEY", copy->GetShaderKeywordsText().c_str());
    EXPECT_EQ(2450, copy->GetRenderQueue());
    EXPECT_TRUE(copy->GetEnableInstancing());
    EXPECT_EQ(2u, copy->GetLightmapFlags());
    EXPECT_STREQ("Opaque", copy->GetTag("RenderType", false, "").c_str());
    EXPECT_STREQ("Geometry", copy->GetTag("Queue", false, "").c_str());
    ASSERT_EQ(2u, copy->GetSharedData()->disabledPasses.size());
    // Disabled passes keep the order in which they were switched off: "ShadowCaster" came before
    // "Always".
    EXPECT_EQ(GetShaderTagID("ShadowCaster"), copy->GetSharedData()->disabledPasses[0]);
    EXPECT_FLOAT_EQ(0.75f, copy->GetFloat(FastPropertyName("_Glossiness")));
    EXPECT_FLOAT_EQ(2, copy->m_SavedProperties.m_Floats[FastPropertyName("_AEarly")]);

    // Through a type tree: same values.
    TypeTree tree;
    GenerateTypeTree(*static_cast<Object*>(m), tree, 0);
    EXPECT_EQ(6, tree.Root().Node().m_Version);
    Material* checked = CreateObject<Material>();
    materials.push_back(checked);
    const dynamic_array<UInt8> data = Bytes(bytes);
    // The cache reads from the byte array and the reader from the cache, so both have to stay
    // alive until the read is done.
    MemoryCacheReader cache(data);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, data.size());
    static_cast<Object*>(checked)->TransferSafeRead(reader);
    checked->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // The type tree path finds fields by name and the binary path by position. Writing both
    // results to the same bytes shows that they agree on every stored field.
    EXPECT_EQ(bytes, WriteObjectBytes(*checked));
}

// A material that woke while its shader could not be resolved yet (a scene's
// material woken before its shader is reachable) is built for the error
// shader; once the shader resolves, the next snapshot is built for it.
// A stored colour or number that is not finite is dropped with a line naming
// the material and the property, and the shader's default draws in its
// place; a texture placement that is not finite becomes the identity.
TEST_F(MaterialTransferTest, StoredValuesThatAreNotFiniteGiveWayToTheShadersDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One row: the values to store, then the colour and number that must be in use afterwards,
    // then the expected log lines in order.
    struct Case
    {
        ColorRGBA color;
        float gloss, scaleX;
        ColorRGBA keptColor;
        float keptGloss;
        std::vector<std::string> lines;
    };
    // The first row is finite and must log nothing. In the second, one nan in red drops the whole
    // colour, giving (0.5, 0.25, 1, 1) and not just a new red. In the third, -inf falls back to
    // the default 0.5, and an infinite x scale resets both scale components to 1.
    const Case cases[] = {
        {ColorRGBA(1, 0, 0, 1), 0.75f, 2.0f, ColorRGBA(1, 0, 0, 1), 0.75f, {}},
        {ColorRGBA(nan, 0, 0, 1),
         0.75f,
         2.0f,
         ColorRGBA(0.5f, 0.25f, 1, 1),
         0.75f,
         {"m_SavedProperties.m_Colors[_Color] (nan, 0, 0, 1) is not finite; the shader's default is used"}},
        {ColorRGBA(1, 0, 0, 1),
         -inf,
         inf,
         ColorRGBA(1, 0, 0, 1),
         0.5f,
         {"m_SavedProperties.m_Floats[_Glossiness] -inf is not finite; the shader's default is used",
          "m_SavedProperties.m_TexEnvs[_MainTex].m_Scale (inf, 1) is not finite; (1, 1) is used"}},
    };
    for (const Case& c : cases)
    {
        Material* m = Make(MakeShader());
        m->SetName("Paint");
        // Set in the saved maps directly, so the non-finite values reach the stored bytes whatever
        // the setters would do with them.
        m->m_SavedProperties.m_Colors[FastPropertyName("_Color")] = c.color;
        m->m_SavedProperties.m_Floats[FastPropertyName("_Glossiness")] = c.gloss;
        m->m_SavedProperties.m_TexEnvs[FastPropertyName("_MainTex")].m_Scale[0] = c.scaleX;
        Material* copy = CreateObject<Material>();
        materials.push_back(copy);
        ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*copy, WriteObjectBytes(*m)));
        // The capture starts after the write and the read, so just the messages of
        // CheckConsistency and AwakeAfterLoad are compared.
        LogCapture log;
        copy->CheckConsistency();
        copy->AwakeAfterLoad(kDefaultAwakeFromLoad);
        const ColorRGBA color = copy->GetColor(FastPropertyName("_Color"));
        // An exact comparison is enough because the value is copied, not computed. A nan that
        // survived would fail it, since nan equals nothing.
        EXPECT_EQ(c.keptColor.r, color.r);
        EXPECT_EQ(c.keptColor.g, color.g);
        EXPECT_FLOAT_EQ(c.keptGloss, copy->GetFloat(FastPropertyName("_Glossiness")));
        EXPECT_TRUE(std::isfinite(copy->m_SavedProperties.m_TexEnvs[FastPropertyName("_MainTex")].m_Scale[0]));
        // Fatal on a mismatch, because the loop below indexes the messages by the expected lines.
        // For the first row it proves that nothing was logged.
        ASSERT_EQ(c.lines.size(), log.messages.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ("(not from a file): Material 'Paint': " + c.lines[i], log.messages[i].text);
    }
}

TEST_F(MaterialTransferTest, MaterialWokenBeforeItsShaderResolvesIsRebuiltForIt)
{
    Shader* error = MakeShader("Internal-ErrorShader");
    Shader::SetErrorShader(error);
    Shader* late = MakeShader("Custom/Late");
    // The stored bytes refer to the shader, so the id is kept in order to create a shader under it
    // again after the first is gone.
    const InstanceID id = late->GetInstanceID();
    const std::vector<UInt8> bytes = WriteObjectBytes(*Make(late));
    shaders.erase(std::find(shaders.begin(), shaders.end(), late));
    Object::Delete(late);

    Material* copy = ReadBack(bytes);
    EXPECT_EQ(error, copy->GetSharedData()->shader);

    // The same id as before makes the stored reference resolve again. The material is not told
    // about it.
    Shader* again = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), id, kMemBaseObject));
    ASSERT_NE(nullptr, again);
    shaders.push_back(again);
    SerializedShader form;
    form.m_Name = "Custom/Late";
    form.m_PropInfo.m_Props = {Prop("_Color", 0, {0.5f, 0.25f, 1, 1})};
    form.m_SubShaders = {SubShaderOf({NormalPass("A")})};
    again->GetParsedForm() = form;
    again->AwakeAfterLoadThreaded();
    again->AwakeAfterLoad(kDefaultAwakeFromLoad);

    // Acquiring a snapshot is what notices that the material's own shader now resolves and
    // rebuilds the record for it. Until then the record stays on the error shader.
    SharedMaterialData* snapshot = copy->AcquireSharedDataSnapshot();
    EXPECT_EQ(again, snapshot->shader);
    EXPECT_EQ(again, copy->GetShader());
    ThreadSharedObject::Release(snapshot, kMemMaterial);
}

TEST_F(MaterialTransferTest, HandWrittenStreamSortedByNameFirstOfTwiceWins)
{
    Material* m = Make(nullptr);
    m->SetName("M");
    m->m_SavedProperties.m_Floats[FastPropertyName("_b")] = 2;
    // Added after "_b" but expected before it in the stream, as the writer sorts by name.
    m->m_SavedProperties.m_Floats[FastPropertyName("_a")] = 1;
    LittleEndianBytes expected;
    // A string is its length, its characters and zeros up to the next multiple of 4: "M" takes 4 +
    // 1 + 3 = 8 bytes and an empty string 4. Padding by the total size works because each string
    // starts on a multiple of 4.
    auto text = [&](const std::string& t)
    {
        expected.Put<SInt32>(SInt32(t.size()));
        expected.bytes.insert(expected.bytes.end(), t.begin(), t.end());
        while (expected.bytes.size() % 4)
            expected.bytes.push_back(0);
    };
    text("M");
    expected.Put<SInt32>(0).Put<SInt64>(0); // m_Shader
    text("");                               // keywords
    expected.Put<UInt32>(4);                // lightmap flags
    // Two one-byte flags followed by two bytes of padding, which bring the stream back to a
    // multiple of 4 for the queue.
    expected.Put<UInt8>(0).Put<UInt8>(0).Put<UInt8>(0).Put<UInt8>(0);
    expected.Put<SInt32>(-1);               // queue
    expected.Put<SInt32>(0).Put<SInt32>(0); // tags, disabled passes
    expected.Put<SInt32>(0);                // tex envs
    expected.Put<SInt32>(2);                // floats
    text("_a");
    expected.Put<float>(1);
    text("_b");
    expected.Put<float>(2);
    expected.Put<SInt32>(0); // colours
    EXPECT_EQ(expected.bytes, WriteObjectBytes(*m));

    // The same name twice: the first value stays.
    std::vector<UInt8> twice = expected.bytes;
    // Counted from the end: the colour count (4), two entries of length, padded name and value (12
    // each) and the float count (4) make 32 bytes. The stream is 80 bytes long, so the float count
    // is at 48.
    const size_t floatsAt = twice.size() - 4 - (4 + 4 + 4) * 2 - 4;
    LittleEndianBytes dup;
    // The replacement is 4 + 2 * 12 = 28 bytes, as long as the section it overwrites, so it fills
    // bytes 48 to 75 and the colour count at 76 stays in place.
    dup.Put<SInt32>(2);
    for (float v : {5.0f, 6.0f})
    {
        dup.Put<SInt32>(2);
        dup.bytes.push_back('_');
        dup.bytes.push_back('a');
        dup.bytes.push_back(0);
        dup.bytes.push_back(0);
        dup.Put<float>(v);
    }
    std::copy(dup.bytes.begin(), dup.bytes.end(), twice.begin() + long(floatsAt));
    Material* copy = CreateObject<Material>();
    materials.push_back(copy);
    ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*copy, twice));
    // The stream holds "_a" with 5 and then with 6. One entry remains, and the later value is
    // ignored, not written over the first.
    EXPECT_EQ(1u, copy->m_SavedProperties.m_Floats.size());
    EXPECT_FLOAT_EQ(5, copy->m_SavedProperties.m_Floats[FastPropertyName("_a")]);
}

// ---- older and foreign stored forms ----

// The saved sheet as files store it: version 3 keys properties by their text,
// version 2 and older by a "FastPropertyName" record holding the text.
struct OldKeyForm
{
    // The type and field names given by these forms go into the type tree, where the reader
    // matches them against what it expects. They have to stay exactly as files store them.
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class T> void Transfer(T& t) { t.Transfer(name, "name"); }
    core::string name;
};
struct TextureTypeName
{
    // Gives the reference below its type name. No texture object is needed, since only the stored
    // reference is written.
    static constexpr const char* kTypeName = "Texture";
};
struct Vector2Form
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class T> void Transfer(T& t)
    {
        t.Transfer(x, "x");
        t.Transfer(y, "y");
    }
    float x, y;
};
struct ColorForm
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class T> void Transfer(T& t)
    {
        t.Transfer(r, "r");
        t.Transfer(g, "g");
        t.Transfer(b, "b");
        t.Transfer(a, "a");
    }
    float r, g, b, a;
};
struct TexEnvForm
{
    static const char* GetTypeString() { return "DazazTexEnv"; }
    template <class T> void Transfer(T& t)
    {
        t.Transfer(m_Texture, "m_Texture");
        t.Transfer(m_Scale, "m_Scale");
        t.Transfer(m_Offset, "m_Offset");
    }
    PPtr<TextureTypeName> m_Texture;
    Vector2Form m_Scale, m_Offset;
};

// The version and the key type belong together: 3 with plain text keys, 2 with key records. A
// version that does not fit its key type would describe a layout that no file has.
template <int Version, class Key> struct SheetForm
{
    static const char* GetTypeString() { return "DazazPropertySheet"; }
    template <class T> void Transfer(T& t)
    {
        t.SetVersion(Version);
        t.Transfer(texEnvs, "m_TexEnvs");
        t.Transfer(floats, "m_Floats");
        t.Transfer(colors, "m_Colors");
    }
    // Lists of pairs and not maps, so entries are written in the order they were added, whether or
    // not that is sorted.
    SerializedMapPairs<Key, TexEnvForm> texEnvs;
    SerializedMapPairs<Key, float> floats;
    SerializedMapPairs<Key, ColorForm> colors;
};

// A material stored with only a name and a saved sheet: no keyword text, no
// "stringTagMap", no "disabledShaderPasses".
template <class Sheet> struct BareMaterialForm
{
    static const char* GetTypeString() { return "Material"; }
    template <class T> void Transfer(T& t)
    {
        // The same version as the current material, so what differs from a current file is that
        // fields are absent, not that an older version is declared.
        t.SetVersion(6);
        t.Transfer(name, "m_Name");
        // Text can end off a multiple of 4: "Old" takes 4 + 3 bytes, and the alignment adds one so
        // that the sheet starts at 8.
        t.Align();
        t.Transfer(sheet, "m_SavedProperties");
    }
    core::string name = "Old";
    Sheet sheet;
};

// Builds the same sheet for any key type; the caller passes a function that turns a name into a
// key. The values here are the ones ExpectSavedSheet looks for, so the two have to change
// together.
template <class Sheet, class Key> BareMaterialForm<Sheet> MakeBareForm(Key (*key)(const char*))
{
    BareMaterialForm<Sheet> form;
    TexEnvForm env;
    env.m_Scale = {2, 3};
    env.m_Offset = {0.5f, 0.25f};
    form.sheet.texEnvs.push_back({key("_MainTex"), env});
    form.sheet.floats.push_back({key("_Glossiness"), 0.75f});
    // Added after "_Glossiness", so the stored order is not sorted and the reader has to cope with
    // that.
    form.sheet.floats.push_back({key("_Cutoff"), 0.25f});
    form.sheet.colors.push_back({key("_Color"), ColorForm{1, 0.5f, 0.25f, 1}});
    return form;
}

class MaterialStoredFormTest : public MaterialTransferTest
{
protected:
    // Reads the stored form into the material through its type tree, the way
    // a file whose layout differs from the current one is read.
    template <class Form> void SafeRead(Form& form, Material& material)
    {
        TypeTree tree;
        {
            TypeTreeBuildTransfer builder(tree, 0);
            builder.TransferRoot(form);
        }
        // The tree and the bytes come from the same form, so the tree describes exactly what the
        // bytes hold. The reader then fills the material field by field from it.
        const dynamic_array<UInt8> data = WriteBinary(form);
        MemoryCacheReader cache(data);
        TypeTreeReadTransfer reader;
        reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
        reader.GetReader().Init(cache, 0, data.size());
        // Reads without waking the material. The saved maps can be checked straight away, but
        // callers need AwakeAfterLoad before they test values in use.
        static_cast<Object*>(&material)->TransferSafeRead(reader);
    }

    // A failed ASSERT in here leaves this function and not the test that called it, so the checks
    // after the call still run.
    static void ExpectSavedSheet(Material& m)
    {
        const DazazPropertySheet& saved = m.m_SavedProperties;
        ASSERT_EQ(1u, saved.m_TexEnvs.size());
        const DazazTexEnv& env = saved.m_TexEnvs.begin()->second;
        EXPECT_EQ(FastPropertyName("_MainTex").index, saved.m_TexEnvs.begin()->first.index);
        EXPECT_FLOAT_EQ(2, env.m_Scale[0]);
        EXPECT_FLOAT_EQ(3, env.m_Scale[1]);
        EXPECT_FLOAT_EQ(0.5f, env.m_Offset[0]);
        EXPECT_FLOAT_EQ(0.25f, env.m_Offset[1]);
        ASSERT_EQ(2u, saved.m_Floats.size());
        // The sheet is const, and at() does not add a missing key as indexing would, so a lost
        // property cannot pass as a zero.
        EXPECT_FLOAT_EQ(0.75f, saved.m_Floats.at(FastPropertyName("_Glossiness")));
        EXPECT_FLOAT_EQ(0.25f, saved.m_Floats.at(FastPropertyName("_Cutoff")));
        ASSERT_EQ(1u, saved.m_Colors.size());
        const ColorRGBA c = saved.m_Colors.at(FastPropertyName("_Color"));
        EXPECT_FLOAT_EQ(0.5f, c.g);
        EXPECT_FLOAT_EQ(0.25f, c.b);
    }
};

TEST_F(MaterialStoredFormTest, VersionTwoSheetWithKeyRecordsReadsLikeVersionThree)
{
    auto text = [](const char* name) { return core::string(name); };
    auto record = [](const char* name)
    {
        OldKeyForm key;
        key.name = name;
        return key;
    };
    // The plus turns the lambda into a function pointer. Without it the key type could not be
    // deduced, since deduction does not apply that conversion.
    auto current = MakeBareForm<SheetForm<3, core::string>>(+text);
    auto old = MakeBareForm<SheetForm<2, OldKeyForm>>(+record);

    Shader* shader = MakeShader();
    Material* fromCurrent = Make(shader);
    SafeRead(current, *fromCurrent);
    ExpectSavedSheet(*fromCurrent);
    Material* fromOld = Make(shader);
    SafeRead(old, *fromOld);
    ExpectSavedSheet(*fromOld);
    // Written back, both are the same current form.
    EXPECT_EQ(WriteObjectBytes(*fromCurrent), WriteObjectBytes(*fromOld));
    fromOld->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(0.75f, fromOld->GetFloat(FastPropertyName("_Glossiness")));
}

TEST_F(MaterialStoredFormTest, AbsentTagMapAndPassListClearTheMaterialsOwn)
{
    Material* m = MakeStored();
    // These two checks make sure that there is something to clear, or the empty results below
    // would prove nothing.
    ASSERT_STREQ("Opaque", m->GetTag("RenderType", false, "").c_str());
    ASSERT_FALSE(m->GetSharedData()->disabledPasses.empty());
    auto text = [](const char* name) { return core::string(name); };
    auto bare = MakeBareForm<SheetForm<3, core::string>>(+text);
    // Reads into a material that already has tags and disabled passes. Fields absent from the file
    // must reset them, so that no state from before the read is left over.
    SafeRead(bare, *m);
    m->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(m->GetSharedData()->overrideTags.empty());
    EXPECT_STREQ("none", m->GetTag("RenderType", false, "none").c_str());
    EXPECT_TRUE(m->GetSharedData()->disabledPasses.empty());
    EXPECT_TRUE(m->GetShaderPassEnabled("ShadowCaster"));
    ExpectSavedSheet(*m);
}

TEST_F(MaterialStoredFormTest, ScaleAndOffsetCarryTheirTypeTreeFlag)
{
    Material* m = MakeStored();
    TypeTree tree;
    GenerateTypeTree(*static_cast<Object*>(m), tree, 0);
    int flagged = 0;
    for (size_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        const std::string name = node.Name();
        // The first node is the root and has no parent to ask for, hence the test on the index.
        const std::string parent = i > 0 ? node.Parent().Name() : "";
        // The flag is the field's: the x and y under it carry it too.
        const bool scaleOrOffset = name == "m_Scale" || name == "m_Offset";
        const bool flaggedField = scaleOrOffset || parent == "m_Scale" || parent == "m_Offset";
        // Checked in both directions: the nodes of the two fields must carry the flag, and no
        // other node in the tree may.
        EXPECT_EQ(flaggedField, (node.Node().m_MetaFlag & 0x200000u) != 0) << name;
        flagged += scaleOrOffset;
    }
    // Guards the loop itself: if the tree had no m_Scale or m_Offset node, every check above would
    // still pass. x and y are left out of the count, so it is one for each field.
    EXPECT_EQ(2, flagged);
}

// A material's stored bytes in the given byte order, laid out by hand.
template <class Out> std::vector<UInt8> HandStoredMaterial()
{
    // The byte order is the choice of the type passed in. One layout written twice keeps the two
    // streams the same in everything but the order of bytes within numbers.
    Out out;
    auto text = [&](const std::string& t)
    {
        // The word template is needed because the type of out depends on the template parameter;
        // without it the angle bracket would parse as a less-than sign.
        out.template Put<SInt32>(SInt32(t.size()));
        out.bytes.insert(out.bytes.end(), t.begin(), t.end());
        while (out.bytes.size() % 4)
            out.bytes.push_back(0);
    };
    auto floats = [&](std::initializer_list<float> values)
    {
        for (float v : values)
            out.template Put<float>(v);
    };
    text("M");
    out.template Put<SInt32>(0).template Put<SInt64>(0); // m_Shader
    text("A_KEY B_KEY");
    out.template Put<UInt32>(2);                                                                     // lightmap flags
    // Instancing and double-sided lighting are both on, then two bytes of padding.
    out.template Put<UInt8>(1).template Put<UInt8>(1).template Put<UInt8>(0).template Put<UInt8>(0); // + align
    out.template Put<SInt32>(2450);
    out.template Put<SInt32>(1); // tags
    text("RenderType");
    text("Opaque");
    out.template Put<SInt32>(1); // disabled passes
    text("Outline");
    out.template Put<SInt32>(1); // tex envs
    text("_MainTex");
    out.template Put<SInt32>(0).template Put<SInt64>(0);
    floats({2, 3, 0.5f, 0.25f});
    out.template Put<SInt32>(2); // floats
    // Names are listed in sorted order, "_Cutoff" before "_Glossiness", because the test compares
    // these bytes with what the writer produces.
    text("_Cutoff");
    floats({0.25f});
    text("_Glossiness");
    floats({0.75f});
    out.template Put<SInt32>(1); // colours
    text("_Color");
    floats({1, 0.5f, 0.25f, 1});
    return out.bytes;
}

TEST_F(MaterialStoredFormTest, BigEndianBytesReadSwappedLikeLittleEndianOnes)
{
    const std::vector<UInt8> little = HandStoredMaterial<LittleEndianBytes>();
    const std::vector<UInt8> big = HandStoredMaterial<BigEndianBytes>();
    Material* plain = Make(nullptr);
    ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*plain, little));
    Material* swapped = Make(nullptr);
    // The swapped reader reverses multi-byte numbers, while characters and one-byte flags are the
    // same in both streams. The big-endian bytes must therefore give the same material.
    ASSERT_TRUE(ReadObjectBytes<SwappedBinaryReadTransfer>(*swapped, big));
    for (Material* m : {plain, swapped})
    {
        SCOPED_TRACE(m == plain ? "little-endian" : "big-endian");
        EXPECT_STREQ("M", m->GetName());
        EXPECT_STREQ("A_KEY B_KEY", m->GetShaderKeywordsText().c_str());
        EXPECT_EQ(2u, m->GetLightmapFlags());
        EXPECT_TRUE(m->GetEnableInstancing());
        EXPECT_TRUE(m->GetDoubleSidedGI());
        EXPECT_EQ(2450, m->GetCustomRenderQueue());
        EXPECT_EQ(GetShaderTagID("Opaque"), m->GetSharedData()->FindOverrideTag(GetShaderTagID("RenderType")));
        EXPECT_FALSE(m->GetShaderPassEnabled("Outline"));
        ExpectSavedSheet(*m);
        // Written back in the native order: the little-endian bytes again.
        const std::vector<UInt8> written = WriteObjectBytes(*m);
        // The message is built only on failure. The four-iterator form of mismatch stops at the
        // shorter range, so it also works when the lengths differ.
        EXPECT_EQ(little, written)
            << "first difference at byte "
            << std::mismatch(little.begin(), little.end(), written.begin(), written.end()).first - little.begin();
    }
}

// A scene's material may wake before its shader can be resolved: its record is
// built for the error shader. Once the shader is there, the main thread rebuilds
// the record and jobs, which must not resolve references, refuse the old one.
TEST_F(MaterialTest, ARecordBuiltForTheErrorShaderIsRebuiltOnceTheOwnShaderResolves)
{
    Shader* error = MakeShader("Internal-ErrorShader");
    Shader::SetErrorShader(error);
    Shader* early = MakeShader();
    const InstanceID shaderID = early->GetInstanceID();
    Material* m = Make(early);
    shaders.erase(std::find(shaders.begin(), shaders.end(), early));
    // The material keeps the id of its own shader, although its record now falls back to the error
    // shader.
    Object::Delete(early);

    SharedMaterialData* stale = m->AcquireSharedDataSnapshot();
    EXPECT_EQ(error, stale->shader);

    Shader* own = MakeShader("Custom/Lit", shaderID);

    EXPECT_EQ(nullptr, m->TryAcquireSharedDataSnapshot());
    // The plain acquire may resolve the reference and rebuild, so it has to come before the try
    // below, which then finds an up-to-date record and shares it.
    SharedMaterialData* rebuilt = m->AcquireSharedDataSnapshot();
    EXPECT_EQ(own, rebuilt->shader);
    SharedMaterialData* fromJob = m->TryAcquireSharedDataSnapshot();
    EXPECT_EQ(rebuilt, fromJob);
    // Two of the three pointers are the same record, but each stands for a reference of its own,
    // so all three are released.
    for (SharedMaterialData* data : {stale, rebuilt, fromJob})
        ThreadSharedObject::Release(data, kMemMaterial);
}
} // namespace material_tests
