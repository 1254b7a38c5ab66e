/*
 * Tests the runtime side of shaders against a recording device that keeps a list of calls instead
 * of drawing. Tests fill in serialized records by hand, and the fixture turns them into shaders by
 * the same two awake steps a loader uses. From there they look at how a variant is chosen, how
 * render state is resolved and cached, how passes are applied, and how fallbacks, the error
 * shader, name lookup and warm-up behave. The fixture owns the shaders it makes and a script
 * mapper created on first use. A shader that another one names must be made and registered first,
 * because names are resolved while the later one is built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/ShaderWarmup.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingShaderWorld.h"

namespace shader_form_runtime_tests
{
using namespace ShaderForm;
using ShaderForm::SubProgram;
using namespace shader_form_test;

class ShaderFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Warnings are given once per process until a scene load forgets
        // them; each test is a scene of its own.
        ClearLogMessageOnceSet();
        device = StartRecordingShaderWorld();
    }
    // The mapper and the static defaults go first, then the shaders from newest to oldest. A
    // shader that took passes from an earlier one through a fallback or a use pass is thus deleted
    // before its source. The recording world stops last, since deleting shaders also destroys
    // device programs.
    void TearDown() override
    {
        if (mapper != nullptr)
            Object::Delete(mapper);
        Shader::CleanupDefaults();
        for (auto it = shaders.rbegin(); it != shaders.rend(); ++it)
            Object::Delete(*it);
        StopRecordingShaderWorld();
    }

    // A shader loaded the way the loader does it: flagged, then parsed.
    Shader* MakeShader(const SerializedShader& form, bool baked = false)
    {
        Shader* shader = CreateObject<Shader>();
        shader->GetParsedForm() = form;
        // Has to be set before the awake calls, because names are resolved during them and a baked
        // shader resolves them differently.
        shader->m_ShaderIsBaked = baked;
        shader->AwakeAfterLoadThreaded();
        shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
        shaders.push_back(shader);
        return shader;
    }
    static SerializedShader Form(const char* name, std::vector<SerializedSubShader> subShaders,
                                 const char* fallback = "")
    {
        SerializedShader form;
        form.m_Name = name;
        form.m_FallbackName = fallback;
        form.m_SubShaders = std::move(subShaders);
        return form;
    }
    // No error shader exists unless a test asks for one, which lets a test also cover the case
    // where it is absent.
    void InstallErrorShader()
    {
        Shader::SetErrorShader(MakeShader(Form("Internal-ErrorShader", {SubShaderOf({NormalPass("E", "error")})})));
    }
    // Created on first use and entered in the manager table, where the code under test finds it.
    // TearDown deletes it.
    ScriptMapper& Mapper()
    {
        if (mapper == nullptr)
        {
            mapper = CreateObject<ScriptMapper>();
            GetManagerTable().managers[kScriptMapper] = mapper;
        }
        return *mapper;
    }
    // The name is registered after the shader has been built. Shaders made later can find it as a
    // fallback or use pass, but it cannot find itself during its own build.
    Shader* MakeNamed(const SerializedShader& form)
    {
        Shader* shader = MakeShader(form);
        Mapper().m_Shaders.Add(PPtr<Shader>(shader), form.m_Name.c_str());
        return shader;
    }
    // Takes sub-shader 0 whichever one is active, and needs that sub-shader to have at least one
    // pass.
    static Pass& FirstPass(Shader* shader) { return *shader->GetRuntimeShader()->GetSubShader(0).m_Passes[0]; }

    RecordingShaderDevice* device = nullptr;
    ScriptMapper* mapper = nullptr;
    std::vector<Shader*> shaders;
};

// ---- variants ----

TEST_F(ShaderFormTest, VariantChoiceScoresKeywordsAndKeepsTheFirstOfATie)
{
    struct Case
    {
        // Lists held directly by the aggregate live as long as it does; inside
        // a vector they would die with the braced initializer.
        std::initializer_list<const char*> variants[2];
        std::initializer_list<const char*> enabled;
        int expected;
    };
    // A variant gains 1 for each of its keywords that is enabled and loses 16 for each that is
    // not: {A, B} against {A} gives 1 - 16 = -15. Enabled keywords the variant lacks cost nothing,
    // so {A} still scores 1 against {A, B, C}. A negative score can win when nothing better
    // exists, and on a tie the earlier variant stays.
    const Case cases[] = {
        {{{"A"}, {"A", "B"}}, {"A", "B"}, 1}, // 1 vs 2
        {{{"A"}, {"A", "B"}}, {"A"}, 0},      // 1 vs -15
        {{{}, {"A"}}, {"A", "B", "C"}, 1},    // 0 vs 1
        {{{"A"}, {"B"}}, {}, 0},              // -16 vs -16
        {{{"A"}, {"B"}}, {"A", "B"}, 0},      // 1 vs 1
    };
    for (const Case& c : cases)
    {
        SerializedProgram record;
        for (const auto& keywords : c.variants)
            record.m_SubPrograms.push_back(Variant("v" + std::to_string(record.m_SubPrograms.size()), keywords));
        Program* program = Program::CreateFromSerialized(record, 1, -1, nullptr, nullptr);
        int status = -1;
        EXPECT_EQ(program->GetSubProgramAt(c.expected), program->GetSubProgram(Keywords(c.enabled), nullptr, status));
        EXPECT_EQ(Program::kStatusOK, status);
        ThreadSharedObject::Release(program);
    }
}

TEST_F(ShaderFormTest, RemovedSetsAreNeverChosenAndAnswersAreCachedEvenWhenNull)
{
    SerializedProgram record;
    record.m_SubPrograms.push_back(Variant("a", {"A"}));
    record.m_SubPrograms.push_back(Variant("ab", {"A", "B"}));
    Program* program = Program::CreateFromSerialized(record, 1, 7, nullptr, nullptr);
    // Takes the exact match out of the choice without destroying it. For {A, B} the variant {A} is
    // now the best one left, with a score of 1.
    program->AddRemovedKeywordSet(Keywords({"A", "B"}));
    int status = 0;
    EXPECT_EQ(program->GetSubProgramAt(0), program->GetSubProgram(Keywords({"A", "B"}), nullptr, status));
    // A cached answer is not searched again: a set removed since then does
    // not change it.
    program->AddRemovedKeywordSet(Keywords({"A"}));
    EXPECT_EQ(program->GetSubProgramAt(0), program->GetSubProgram(Keywords({"A", "B"}), nullptr, status));
    // Both variants' sets are marked as removed by now, so this new question has no answer. The
    // null is stored as well, which makes two cached answers: one for {A, B} and one for {C}.
    EXPECT_EQ(nullptr, program->GetSubProgram(Keywords({"C"}), nullptr, status));
    EXPECT_EQ(2u, program->GetCachedAnswerCount());
    // Removing variants empties the cache.
    dynamic_array<ShaderKeywordSet> sets(kMemTempAlloc);
    sets.push_back(Keywords({"A"}));
    // Unlike AddRemovedKeywordSet, this deletes the matching variant, so the count falls to 1 and
    // its device program is destroyed. Cached answers may point at the deleted variant, which is
    // why they have to go too.
    program->RemoveVariantsIn(sets);
    EXPECT_EQ(0u, program->GetCachedAnswerCount());
    EXPECT_EQ(1, program->GetSubProgramCount());
    EXPECT_EQ(1, device->subProgramsDestroyed);
    ThreadSharedObject::Release(program);

    // Without variants: an id caches the null answer, -1 leaves the cache alone.
    Program* withID = new Program(0, 2);
    // A program built this way has the id -1 until one is assigned; withoutID keeps it and so
    // stores no answer.
    withID->m_GpuProgramID = 3;
    Program* withoutID = new Program(0, 2);
    EXPECT_EQ(nullptr, withID->GetSubProgram(Keywords({}), nullptr, status));
    EXPECT_EQ(nullptr, withoutID->GetSubProgram(Keywords({}), nullptr, status));
    EXPECT_EQ(1u, withID->GetCachedAnswerCount());
    EXPECT_EQ(0u, withoutID->GetCachedAnswerCount());
    ThreadSharedObject::Release(withID);
    ThreadSharedObject::Release(withoutID);
}

TEST_F(ShaderFormTest, UnsupportedVariantIsReportedNotCachedAndDroppedAtConstruction)
{
    SerializedProgram record;
    // The word UNSUPPORTED in a variant's text makes the recording device refuse it. This one is
    // first in the list, so the refusal shows during construction; the one for {B} is noticed only
    // when it is looked up.
    record.m_SubPrograms.push_back(Variant("first UNSUPPORTED", {"A"}));
    record.m_SubPrograms.push_back(Variant("ok", {}));
    record.m_SubPrograms.push_back(Variant("late UNSUPPORTED", {"B"}));
    Program* program = Program::CreateFromSerialized(record, 1, -1, nullptr, nullptr);
    // The first variant's program exists from load on, so it went at once.
    EXPECT_EQ(2, program->GetSubProgramCount());
    int status = 0;
    ShaderKeywordSet matched;
    // The refused variant is still handed back together with its keyword set, and the status is
    // what tells the caller not to use it. The lookup only notes the set as removed and leaves the
    // variant in place.
    SubProgram* late = program->GetSubProgram(Keywords({"B"}), &matched, status);
    EXPECT_EQ(Program::kStatusUnsupported, status);
    EXPECT_EQ(Keywords({"B"}), late->m_KeywordSet);
    EXPECT_EQ(Keywords({"B"}), matched);
    // Had the refused variant been cached, later lookups would keep getting it instead of choosing
    // among the others.
    EXPECT_EQ(0u, program->GetCachedAnswerCount());
    dynamic_array<ShaderKeywordSet> removed(kMemTempAlloc);
    program->AppendRemovedKeywordSetsTo(removed);
    EXPECT_EQ(2u, removed.size()); // {A} from construction, {B} now (once)
    ThreadSharedObject::Release(program);
}

TEST_F(ShaderFormTest, ConcurrentVariantLookupsAgreeAndCreateEachProgramOnce)
{
    SerializedProgram record;
    const char* names[] = {"K0", "K1", "K2", "K3"};
    // Builds one variant for each subset of the four keywords, so i = 5 enables K0 and K2. Looking
    // up any of these sets has a single best answer, the exact one: a smaller subset matches fewer
    // keywords, and a set with an extra keyword loses 16 for it.
    for (int i = 0; i < 16; ++i)
    {
        std::vector<const char*> kw;
        for (int b = 0; b < 4; ++b)
            if (i & (1 << b))
                kw.push_back(names[b]);
        SerializedSubProgram sub = Variant("v" + std::to_string(i), {});
        for (const char* k : kw)
            sub.m_KeywordSet.Enable(GetShaderKeywordIndex(k));
        record.m_SubPrograms.push_back(sub);
    }
    Program* program = Program::CreateFromSerialized(record, 1, -1, nullptr, nullptr);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int n = 0; n < 2000; ++n)
                {
                    // Since 7 is odd, 16 steps in a row visit all 16 variants. The offset t makes
                    // the threads go through them in different orders: thread 0 asks for 0, 7, 14,
                    // 5 while thread 1 asks for 1, 8, 15, 6. First lookups of a variant can
                    // therefore collide.
                    const int i = (n * 7 + t) & 15;
                    int status = 0;
                    SubProgram* sub = program->GetSubProgram(program->GetKeywordSetAt(i), nullptr, status);
                    // A lookup must return the exact variant with its device program already made,
                    // even when another thread is creating that program at the same moment.
                    if (sub == nullptr || sub->m_KeywordSet != program->GetKeywordSetAt(i) ||
                        sub->GetGpuProgram() == nullptr)
                        ++mismatches;
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, mismatches.load());
    // 8000 lookups from four threads leave one device program for each variant.
    EXPECT_EQ(16u, device->created.size());
    ThreadSharedObject::Release(program);
}

// ---- render state ----

TEST_F(ShaderFormTest, StateValuesAreTruncatedAndClampedToTheirCodeRanges)
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    // Stores the value in the sheet and returns a FloatValue that names the property. Its own 0 is
    // not what the checks expect, so the results show that the sheet was read. An index of -1, as
    // used further down, means a plain constant.
    auto bound = [&](const char* name, float value)
    {
        sheet.SetFloat(FastPropertyName(name), value);
        return FloatValue{0.0f, FastPropertyName(name).index};
    };
    ShaderState state;
    state.zTest = bound("_ZHigh", 10.7f);
    state.culling = bound("_Cull", 2.9f);
    state.offsetUnits = bound("_Units", -1.5f);
    state.offsetFactor = bound("_Factor", -1.5f);
    state.stencilReadMask = bound("_Read", 256.0f);
    state.rtBlend[0].srcBlend = bound("_Src", 12.0f);
    state.rtBlend[0].colMask = FloatValue{15.0f, -1};
    state.rtBlend[0].srcBlendAlpha = FloatValue{1.0f, -1};
    ResolvedStateDescs d = state.ResolveDescs(&sheet, nullptr);
    // Codes lose their fraction and are then clamped to the highest valid one: 10.7 becomes 10 and
    // then 8, 2.9 becomes 2, and a blend factor of 12 becomes 10. The units value -1.5 is cut
    // toward zero to -1, while the slope factor stays a float. A mask keeps its low 8 bits
    // instead, so 256 becomes 0.
    EXPECT_EQ(8, d.depth.depthFunc);
    EXPECT_EQ(2, d.raster.cullMode);
    EXPECT_EQ(-1, d.raster.depthBias);
    EXPECT_EQ(-1.5f, d.raster.slopeScaledDepthBias);
    EXPECT_EQ(0, d.stencil.readMask);
    EXPECT_EQ(255, d.stencil.writeMask);
    EXPECT_EQ(10, d.blend.targets[0].srcColor);
    EXPECT_EQ(0u, d.blend.flags);
    // Targets 1-7 keep the defaults when blending is not separate.
    EXPECT_EQ(15, d.blend.targets[3].writeMask);
    EXPECT_EQ(1, d.blend.targets[3].srcColor);
    // The lower end: a negative code is clamped to 0, and 255 is the largest mask that passes
    // unchanged.
    sheet.SetFloat(FastPropertyName("_ZHigh"), -3.0f);
    sheet.SetFloat(FastPropertyName("_Read"), 255.0f);
    d = state.ResolveDescs(&sheet, nullptr);
    EXPECT_EQ(0, d.depth.depthFunc);
    EXPECT_EQ(255, d.stencil.readMask);
}

TEST_F(ShaderFormTest, StencilFacesFollowTheCullModeWhenTheCommonOperationIsSet)
{
    struct Case
    {
        bool commonSet;
        float cull;
        int frontComp, backComp; // 3 common, 4 front record, 5 back record, 8 idle
    };
    // Without a common operation each face uses its own record. With one, cull 0 gives both faces
    // the common 3, cull 1 gives it to the back face and cull 2 to the front, while the other face
    // keeps its own 4 or 5.
    const Case cases[] = {{false, 2, 4, 5}, {true, 0, 3, 3}, {true, 1, 4, 3}, {true, 2, 3, 5}};
    for (const Case& c : cases)
    {
        ShaderState state;
        if (c.commonSet)
            state.stencilOp.comp.val = 3;
        state.stencilOpFront.comp.val = 4;
        state.stencilOpBack.comp.val = 5;
        state.culling.val = c.cull;
        // With no property sheets the constants in the state are used as they are.
        const ResolvedStateDescs d = state.ResolveDescs(nullptr, nullptr);
        EXPECT_EQ(c.frontComp, d.stencil.front.func) << c.cull;
        EXPECT_EQ(c.backComp, d.stencil.back.func) << c.cull;
        EXPECT_EQ(1, d.stencil.enabled);
    }
    // "Always, keep" bound to a property is not idle: stencil turns on.
    ShaderState bound;
    bound.stencilOpFront.comp = FloatValue{0.0f, FastPropertyName("_StencilComp").index};
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetFloat(FastPropertyName("_StencilComp"), 8.0f);
    const ResolvedStateDescs d = bound.ResolveDescs(&sheet, nullptr);
    EXPECT_EQ(1, d.stencil.enabled);
    EXPECT_EQ(8, d.stencil.front.func);
    // An untouched state has nothing to test or write, so stencil stays off; compare with the
    // bound state above, which resolves to the same comparison, 8.
    ShaderState idle;
    EXPECT_EQ(0, idle.ResolveDescs(nullptr, nullptr).stencil.enabled);
}

TEST_F(ShaderFormTest, ApplyPassCallsTheDeviceInOrderAndReturnsTheChannelMask)
{
    SerializedPass pass = NormalPass("P");
    // Adds bit 2 to the returned mask. An ordinary pass reports bit 0 alone, so the result is 1 +
    // 4 = 5.
    pass.m_Programs[1].m_SubPrograms[0].m_Channels.Bind(2, 14);
    pass.m_State.stencilRef = SerializedShaderFloatValue(3.0f);
    Shader* shader = MakeShader(Form("S", {SubShaderOf({pass})}));
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    EXPECT_FALSE(context.jobifiedRendering);
    // Making the shader may already have talked to the device, so the list is emptied to leave
    // just the calls of this application.
    device->ClearCalls();
    SubProgram* result[6] = {};
    EXPECT_EQ(5, FirstPass(shader).ApplyPass(0, nullptr, context, shader, 0, nullptr, result));
    const std::vector<std::string> expected = {"AddBatchingStats", "SetShaders",     "SetBlendState",
                                               "SetDepthState",    "SetRasterState", "SetStencilState"};
    EXPECT_EQ(expected, device->calls);
    EXPECT_EQ(3, device->stencilRef);
    EXPECT_EQ("plain vs", device->BoundText(1));
    EXPECT_NE(nullptr, result[1]);

    // Without stencil state only the reference reaches the device.
    ShaderPassContext noStencil;
    noStencil.CopyFrom(context);
    noStencil.applyStencilState = false;
    device->ClearCalls();
    FirstPass(shader).ApplyPass(0, nullptr, noStencil, shader, 0, nullptr, nullptr);
    EXPECT_EQ("SetStencilRef", device->calls.back());

    // A use pass applies nothing.
    Pass use(Pass::kTypeUse);
    // Filled with the results of the earlier call, to show that the array is reset even when the
    // pass applies nothing.
    SubProgram* cleared[6] = {result[0], result[1]};
    EXPECT_EQ(-1, use.ApplyPass(0, nullptr, context, shader, 0, nullptr, cleared));
    EXPECT_EQ(nullptr, cleared[1]);
}

TEST_F(ShaderFormTest, StateObjectsComeFromThePreparedKeyOrEntryZero)
{
    SerializedPass pass = NormalPass("P");
    // Naming a property makes the depth state depend on the material. The runtime shader collects
    // such properties in m_StatePropertyIDs, and the state key is computed from their values.
    pass.m_State.zTest.name = FastPropertyName("_ZTest");
    SerializedShader form = Form("S", {SubShaderOf({pass})});
    SerializedProperty declared;
    declared.m_Name = "_ZTest";
    declared.m_Type = 2;
    // The declared default differs from both depth functions checked below, 6 and 0, so neither of
    // them can have come from it.
    declared.m_DefValue[0] = 4.0f;
    form.m_PropInfo.m_Props.push_back(declared);
    Shader* shader = MakeShader(form);
    RuntimeShader& rs = *shader->GetRuntimeShader();
    ASSERT_EQ(1u, rs.m_StatePropertyIDs.size());
    ShaderPropertySheet material(kMemTempAlloc);
    material.SetFloat(FastPropertyName("_ZTest"), 6.0f);
    // The key stands for the values of the state properties in this material. It must not be 0, as
    // that is the entry used when no prepared one is found.
    const UInt32 key = ComputeStateKey(rs.m_StatePropertyIDs, &material, nullptr);
    EXPECT_NE(0u, key);
    // Must come before the pass is applied with this key. ApplyPass looks the state objects up and
    // does not create them, as the unprepared key below shows.
    PrepareStateObjectsForKey(rs, SInt32(key), &material, nullptr);
    Pass& p = FirstPass(shader);
    p.ApplyPass(SInt32(key), &material, ShaderPassContext::GetGlobal(), shader, 0, nullptr, nullptr);
    EXPECT_EQ(6, device->depth->depthFunc);
    // A key nobody prepared uses entry 0 (made from the global sheet: 0).
    p.ApplyPass(12345, &material, ShaderPassContext::GetGlobal(), shader, 0, nullptr, nullptr);
    EXPECT_EQ(0, device->depth->depthFunc);
}

// A declared texture property enters the shader's default properties with
// its declared dimension and default texture name, and its companions.
TEST_F(ShaderFormTest, DeclaredTexturesEnterTheDefaultPropertiesWithTheirDefault)
{
    SerializedShader form = Form("T", {SubShaderOf({NormalPass("P")})});
    SerializedProperty declared;
    declared.m_Name = "_DetailTex";
    declared.m_Type = 4;
    declared.m_DefTexture.m_DefaultName = "grey";
    declared.m_DefTexture.m_TexDim = 3;
    form.m_PropInfo.m_Props.push_back(declared);
    Shader* shader = MakeShader(form);
    const ShaderPropertySheet& defaults = *shader->GetRuntimeShader()->m_DefaultProperties;
    const int offset = defaults.FindTextureOffset(FastPropertyName("_DetailTex"));
    ASSERT_GE(offset, 0);
    const ShaderTextureRecord& record = *defaults.GetTextureRecordAt(offset);
    // No texture is set yet, so the ID and the actual dimension are 0. The declared dimension is
    // kept in a field of its own, and the default is recorded as the name index of "grey" rather
    // than as a texture.
    EXPECT_EQ(0, record.textureID);
    EXPECT_EQ(0, record.dimension);
    EXPECT_EQ(3, record.declaredDimension);
    EXPECT_EQ(0, record.renderTargetValue);
    EXPECT_EQ(FastPropertyName("grey").index, record.defaultName);
    EXPECT_GE(record.scaleOffsetIndex, 0);
}

// Applying a pass again reuses what it chose before; each case changes one
// input the choice depends on, and the next application must follow it.
TEST_F(ShaderFormTest, ReappliedPassFollowsKeywordsStateKeysAndDroppedVariants)
{
    SerializedPass pass = NormalPass("P");
    pass.m_Programs[1].m_SubPrograms.push_back(Variant("fog vs", {"FOG"}));
    pass.m_State.zTest.name = FastPropertyName("_ZTest");
    SerializedShader form = Form("S", {SubShaderOf({pass})});
    SerializedProperty declared;
    declared.m_Name = "_ZTest";
    declared.m_Type = 2;
    form.m_PropInfo.m_Props.push_back(declared);
    Shader* shader = MakeShader(form);
    RuntimeShader& rs = *shader->GetRuntimeShader();
    Pass& p = FirstPass(shader);
    // A private copy, so that changing the keywords for each application leaves the global context
    // alone.
    ShaderPassContext context;
    context.CopyFrom(ShaderPassContext::GetGlobal());
    ShaderPropertySheet material(kMemTempAlloc);
    // Applies the pass with the given keywords and depth function and reports what the device
    // ended up with, as the bound vertex text and the depth function in one string. Without
    // prepare the key is computed but no state objects are made for it.
    auto apply = [&](std::initializer_list<const char*> keywords, float zTest, bool prepare)
    {
        context.keywords = Keywords(keywords);
        material.SetFloat(FastPropertyName("_ZTest"), zTest, 0);
        const SInt32 key = SInt32(ComputeStateKey(rs.m_StatePropertyIDs, &material, nullptr));
        if (prepare)
            PrepareStateObjectsForKey(rs, key, &material, nullptr);
        p.ApplyPass(key, &material, context, shader, 0, nullptr, nullptr);
        return device->BoundText(1) + " " + std::to_string(device->depth->depthFunc);
    };
    // The first four applications change one input at a time: keywords on, keywords off, then the
    // depth value. The part that did not change has to stay as it was, so enabling FOG gives "fog
    // vs" and still 6.
    EXPECT_EQ("plain vs 6", apply({}, 6.0f, true));
    EXPECT_EQ("fog vs 6", apply({"FOG"}, 6.0f, true));
    EXPECT_EQ("plain vs 6", apply({}, 6.0f, true));
    EXPECT_EQ("plain vs 3", apply({}, 3.0f, true));
    // A key nobody prepared gets entry 0 until it is prepared.
    EXPECT_EQ("plain vs 0", apply({}, 5.0f, false));
    EXPECT_EQ("plain vs 5", apply({}, 5.0f, true));
    EXPECT_EQ("fog vs 5", apply({"FOG"}, 5.0f, true));
    // The fog variant is dropped (and destroyed): the next application
    // chooses again instead of binding what it chose before.
    dynamic_array<ShaderKeywordSet> dropped(kMemTempAlloc);
    dropped.push_back(Keywords({"FOG"}));
    p.m_State.GetProgram(1)->RemoveVariantsIn(dropped);
    // FOG is still enabled, but the plain variant is the only one left and wins with a score of 0.
    // The depth function stays at 5, because dropping a variant does not touch the prepared state.
    EXPECT_EQ("plain vs 5", apply({"FOG"}, 5.0f, true));

    // Another pass state at the same address is a different pass.
    Shader* other = MakeShader(Form("O", {SubShaderOf({NormalPass("Q", "other")})}));
    FirstPass(other).ApplyPass(0, nullptr, context, other, 0, nullptr, nullptr);
    EXPECT_EQ("other vs", device->BoundText(1));
}

TEST_F(ShaderFormTest, PassProgramsHashFollowsTheValuesTheVariantsReceive)
{
    SerializedPass pass = NormalPass("H");
    VectorParameter color;
    color.m_Name = "_Color";
    color.m_Dim = 4;
    // The parameter is what ties the hash to _Color: it makes the fragment variant receive that
    // value.
    pass.m_Programs[2].m_SubPrograms[0].m_VectorParams.push_back(color);
    Shader* shader = MakeShader(Form("H", {SubShaderOf({pass})}));
    ShaderPropertySheet red(kMemTempAlloc);
    red.SetVector(FastPropertyName("_Color"), Vector4f(1, 0, 0, 1));
    ShaderPropertySheet blue(kMemTempAlloc);
    blue.SetVector(FastPropertyName("_Color"), Vector4f(0, 0, 1, 1));
    const ShaderPassContext& context = ShaderPassContext::GetGlobal();
    Pass& p = FirstPass(shader);
    // Equal inputs must give an equal hash, while another colour or another keyword set must
    // change it. The last check uses the same red sheet, so there the keywords alone make the
    // difference.
    const UInt32 first = ComputePassProgramsHash(p, Keywords({}), &red, context);
    EXPECT_EQ(first, ComputePassProgramsHash(p, Keywords({}), &red, context));
    EXPECT_NE(first, ComputePassProgramsHash(p, Keywords({}), &blue, context));
    EXPECT_NE(first, ComputePassProgramsHash(p, Keywords({"A"}), &red, context));
}

TEST_F(ShaderFormTest, ScriptMapperLeavesItsTableOutWhenTheBuildSaysSo)
{
    ScriptMapper& table = Mapper();
    table.m_Shaders.Add(PPtr<Shader>(MakeShader(Form("T", {SubShaderOf({NormalPass("p")})}))), "T");
    // The full size is measured first as the reference. The skip flag then leaves 4 bytes, and
    // m_PreloadShaders overrides the flag, so the table is written in full again.
    const size_t full = serialize_test::WriteObjectBytes(table).size();
    EXPECT_EQ(4u, serialize_test::WriteObjectBytes(table, kTransferFlagSkipShaderTable).size());
    table.m_PreloadShaders = true;
    EXPECT_EQ(full, serialize_test::WriteObjectBytes(table, kTransferFlagSkipShaderTable).size());
}

// ---- construction ----

TEST_F(ShaderFormTest, SubProgramTierFilterConstantBuffersAndLimits)
{
    GetGraphicsCaps().activeTier = 2;
    struct Case
    {
        int tier;
        bool built;
    };
    // With active tier 2, variants of tier 2 and 3 are built, while tiers 0 and 1 give null.
    // Deleting that null pointer does nothing.
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{0, false}})
    {
        SubProgram* sub = SubProgram::CreateFromSerialized(Variant("x", {}, c.tier), nullptr, nullptr);
        EXPECT_EQ(c.built, sub != nullptr) << c.tier;
        delete sub;
    }

    SerializedSubProgram record = Variant("cb", {});
    ConstantBuffer cb;
    cb.m_Name = "PerMaterial";
    // Sizes are rounded up to whole 16-byte vectors: 1080 becomes 68 * 16 = 1088, and 1000 becomes
    // 63 * 16 = 1008. The warning for the stereo buffer therefore quotes 1008 and not the stored
    // 1000. It is only a warning, and the variant is still built.
    cb.m_Size = 1080;
    record.m_ConstantBuffers.push_back(cb);
    cb.m_Name = "DazazStereoGlobals";
    cb.m_Size = 1000;
    record.m_ConstantBuffers.push_back(cb);
    LogCapture log;
    SubProgram* sub = SubProgram::CreateFromSerialized(record, nullptr, nullptr);
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(1088, sub->GetParameters().GetConstantBuffers()[0].size);
    EXPECT_EQ(1, log.CountMessages("Expected size of DazazStereoGlobals constant buffer is 1088, but found 1008 in "
                                   "shader '<unknown shader>'. Stereo rendering may not work.",
                                   kLogTypeWarning));
    delete sub;

    SerializedSubProgram textures = Variant("t", {});
    // One texture more than the limit of 8. The variant is refused as a whole rather than built
    // with the first eight.
    for (int i = 0; i < 9; ++i)
    {
        TextureParameter t;
        t.m_Name = ("_Tex" + std::to_string(i)).c_str();
        t.m_Index = i;
        textures.m_TextureParams.push_back(t);
    }
    EXPECT_EQ(nullptr, SubProgram::CreateFromSerialized(textures, nullptr, nullptr));
    EXPECT_EQ(1, log.CountMessages("uses 9 texture parameters, more than the 8 supported", kLogTypeWarning));

    // A stored size is rounded up to whole vectors: one past what a device
    // binds, or below 0, refuses the variant instead of wrapping.
    for (SInt32 bad : {SInt32(-16), SInt32(65537), SInt32(0x7FFFFFF8)})
    {
        SerializedSubProgram sized = Variant("big", {});
        ConstantBuffer huge;
        huge.m_Name = "PerMaterial";
        huge.m_Size = bad;
        sized.m_ConstantBuffers.push_back(huge);
        EXPECT_EQ(nullptr, SubProgram::CreateFromSerialized(sized, nullptr, nullptr)) << bad;
        EXPECT_EQ(
            1, log.CountMessages("constant buffer PerMaterial of " + std::to_string(bad) + " bytes", kLogTypeWarning))
            << bad;
    }

    // A stored array size past what a buffer holds (and what the prepared
    // values' 16-bit headers count) refuses the variant too.
    for (SInt32 bad : {SInt32(-1), SInt32(4097), SInt32(70000)})
    {
        SerializedSubProgram arrays = Variant("arrays", {});
        VectorParameter v;
        v.m_Name = "_Colors";
        v.m_ArraySize = bad;
        v.m_Dim = 4;
        arrays.m_VectorParams.push_back(v);
        EXPECT_EQ(nullptr, SubProgram::CreateFromSerialized(arrays, nullptr, nullptr)) << bad;
        EXPECT_EQ(1,
                  log.CountMessages("parameter array _Colors of " + std::to_string(bad) + " elements", kLogTypeWarning))
            << bad;
    }
    SerializedSubProgram fits = Variant("fits", {});
    VectorParameter v;
    v.m_Name = "_Colors";
    v.m_ArraySize = 4096;
    v.m_Dim = 4;
    fits.m_VectorParams.push_back(v);
    // The largest accepted size, which pins the limit from the other side.
    SubProgram* accepted = SubProgram::CreateFromSerialized(fits, nullptr, nullptr);
    EXPECT_NE(nullptr, accepted);
    delete accepted;
}

TEST_F(ShaderFormTest, PassBuilderDropsDeferredAndShadowCasterOffsets)
{
    // The builder answers null for a deferred pass, so callers have to expect a pass that does not
    // exist.
    EXPECT_EQ(nullptr, Pass::CreateFromSerialized(NormalPass("D", "d", "DEFERRED"), nullptr));

    SerializedPass caster = NormalPass("C", "c", "SHADOWCASTER");
    // Constant offsets on a shadow caster are cleared when the pass is built. As soon as one of
    // the two is bound to a property, both are kept, so the factor stays 1 in the second half even
    // though it is still a constant.
    caster.m_State.offsetUnits = SerializedShaderFloatValue(1.0f);
    caster.m_State.offsetFactor = SerializedShaderFloatValue(1.0f);
    Pass* pass = Pass::CreateFromSerialized(caster, nullptr);
    EXPECT_EQ(0.0f, pass->m_State.offsetUnits.val);
    EXPECT_EQ(0.0f, pass->m_State.offsetFactor.val);
    pass->Release();
    caster.m_State.offsetUnits.name = FastPropertyName("_Units");
    pass = Pass::CreateFromSerialized(caster, nullptr);
    EXPECT_EQ(1.0f, pass->m_State.offsetFactor.val);
    EXPECT_EQ(FastPropertyName("_Units").index, pass->m_State.offsetUnits.name);
    pass->Release();

    SerializedPass lit = NormalPass("L");
    // A pass with lighting on and no light mode of its own is tagged as a vertex-lit one.
    lit.m_State.lighting = true;
    pass = Pass::CreateFromSerialized(lit, nullptr);
    EXPECT_EQ(kShaderTagVertex, pass->GetTag(kShaderTagLightMode));
    pass->Release();
}

TEST_F(ShaderFormTest, FragmentOnlyCombinedProgramDrawsWithTheErrorShader)
{
    SerializedPass record;
    // Bit 2 alone is set, so the pass has a program in the fragment slot and none in the vertex
    // slot.
    record.m_ProgramMask = 1u << 2;
    record.m_Programs[2].m_SubPrograms.push_back(Variant("combined STAGE6", {}));
    Pass* pass = Pass::CreateFromSerialized(record, nullptr);
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    {
        // No error shader: the draw is skipped with an error, nothing bound.
        LogCapture log;
        device->ClearCalls();
        EXPECT_EQ(-1, pass->ApplyPass(0, nullptr, context, nullptr, 0, nullptr, nullptr));
        EXPECT_EQ(1, log.CountMessages("The error shader is not available", kLogTypeError));
        // The batching statistics are counted before the programs are chosen, so that one call is
        // recorded even though the draw is skipped.
        EXPECT_EQ(std::vector<std::string>{"AddBatchingStats"}, device->calls);
    }
    InstallErrorShader();
    // The same pass now succeeds with both programs taken from the error shader. A repair stays
    // queued, as drawing does not itself change the shader.
    EXPECT_NE(-1, pass->ApplyPass(0, nullptr, context, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ("error vs", device->BoundText(1));
    EXPECT_EQ("error fs", device->BoundText(2));
    EXPECT_TRUE(Shader::HasPendingRepairs());
    pass->Release();
}

TEST_F(ShaderFormTest, VariantFailingWhileDrawingIsRemovedAndTheShaderRechecked)
{
    SerializedPass pass = NormalPass("P");
    // Added as the second variant, so loading does not create its program and the refusal comes
    // only when the pass is applied. That is why the count is still 2 before the draw.
    pass.m_Programs[1].m_SubPrograms.push_back(Variant("fog UNSUPPORTED vs", {"FOG"}));
    Shader* shader = MakeShader(Form("S", {SubShaderOf({pass})}));
    ShaderPassContext context;
    context.CopyFrom(ShaderPassContext::GetGlobal());
    context.keywords = Keywords({"FOG"});
    Pass& p = FirstPass(shader);
    EXPECT_EQ(2, p.m_State.GetProgram(1)->GetSubProgramCount());
    // FOG first selects the refused variant. It is removed and the choice is made again within the
    // same call, so this very draw already uses the plain program and returns a valid mask.
    EXPECT_EQ(1, p.ApplyPass(0, nullptr, context, shader, 0, nullptr, nullptr));
    EXPECT_EQ("plain vs", device->BoundText(1));
    EXPECT_EQ(1, p.m_State.GetProgram(1)->GetSubProgramCount());
    EXPECT_TRUE(Shader::HasPendingRepairs());
    // The recheck queued by the removal runs here, and the shader stays supported because the
    // plain variant is left.
    Shader::ProcessPendingRepairs();
    EXPECT_TRUE(shader->IsSupported());

    // Jobified rendering never removes variants while drawing.
    pass.m_Programs[1].m_SubPrograms.push_back(Variant("x UNSUPPORTED vs", {"X"}));
    Shader* jobbed = MakeShader(Form("J", {SubShaderOf({pass})}));
    context.jobifiedRendering = true;
    context.keywords = Keywords({"X"});
    LogCapture log;
    FirstPass(jobbed).ApplyPass(0, nullptr, context, jobbed, 0, nullptr, nullptr);
    EXPECT_EQ(1, log.CountMessages("ShaderProgram is unsupported, but because jobified rendering is enabled the "
                                   "ShaderProgram can not be removed.",
                                   kLogTypeWarning));
    EXPECT_EQ(3, FirstPass(jobbed).m_State.GetProgram(1)->GetSubProgramCount());
}

// ---- runtime shader and post-load ----

TEST_F(ShaderFormTest, FallbackChainUsePassAndUnsupportedShaders)
{
    // Made from the end of the chain backwards, because each shader looks its fallback up by name
    // while it is being built.
    MakeNamed(Form("C", {SubShaderOf({NormalPass("c")})}));
    MakeNamed(Form("Lib/B", {SubShaderOf({NormalPass("b")})}, "C"));
    Shader* a = MakeShader(Form("A", {SubShaderOf({NormalPass("a")})}, "Lib/B"));
    RuntimeShader& rs = *a->GetRuntimeShader();
    // The shader's own sub-shader comes first, followed by those of its fallback. Lib/B already
    // carries the one from C, so the total is 3 while only Lib/B counts as a direct dependency.
    ASSERT_EQ(3, rs.GetSubShaderCount());
    EXPECT_EQ("b", std::string(rs.GetSubShader(1).m_Passes[0]->m_Name.c_str()));
    EXPECT_EQ("c", std::string(rs.GetSubShader(2).m_Passes[0]->m_Name.c_str()));
    EXPECT_EQ(1u, a->m_Dependencies.size()); // C was resolved by B

    SerializedPass use;
    use.m_Type = kSerializedPassUse;
    // The shader name has a slash of its own, so the pass name is the part after the last one:
    // pass "b" of shader "Lib/B".
    use.m_UseName = "Lib/B/b";
    Shader* user = MakeShader(Form("U", {SubShaderOf({use})}));
    ASSERT_EQ(1, user->GetRuntimeShader()->GetSubShaderCount());
    // The pass is shared by pointer and not copied, so both shaders apply the same object.
    EXPECT_EQ(rs.GetSubShader(1).m_Passes[0], user->GetRuntimeShader()->GetSubShader(0).m_Passes[0]);
    use.m_UseName = "Lib/B/B"; // names compare exactly
    SerializedSubShader ownPass = SubShaderOf({NormalPass("own")});
    LogCapture log;
    // The sub-shader whose use pass cannot be found is left out, and the one with its own pass
    // remains. A fallback that names the shader itself is cleared instead of followed.
    Shader* missing = MakeShader(Form("M", {SubShaderOf({use}), ownPass}, "M"));
    EXPECT_EQ(1, missing->GetRuntimeShader()->GetSubShaderCount());
    EXPECT_TRUE(missing->GetRuntimeShader()->m_FallbackName.empty());

    InstallErrorShader();
    SerializedPass broken = NormalPass("broken", "UNSUPPORTED");
    // Its only pass is refused, so nothing usable is left and the shader points at the error
    // shader's runtime form, the very same object.
    Shader* unsupported = MakeShader(Form("Bad", {SubShaderOf({broken})}));
    EXPECT_FALSE(unsupported->IsSupported());
    EXPECT_EQ(Shader::GetDefaultRuntimeShader(), unsupported->GetRuntimeShader());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("WARNING: Shader Unsupported: 'Bad' - Setting to default "
                                                        "shader.\n"));
    EXPECT_NE(std::string::npos, log.ConsoleText().find("ERROR: Shader Shader is not supported on this GPU"));
}

// A new error shader takes the shaders that fell back to the old one; the
// old runtime form stays with a live owner and goes with a dead one.
TEST_F(ShaderFormTest, NewErrorShaderTakesOverTheFallbacks)
{
    const SerializedShader errorForm = Form("Internal-ErrorShader", {SubShaderOf({NormalPass("E", "error")})});
    Shader* first = MakeShader(errorForm);
    Shader::SetErrorShader(first);
    ShaderForm::RuntimeShader* firstForm = first->GetRuntimeShader();
    SerializedPass broken = NormalPass("broken", "UNSUPPORTED");
    LogCapture log;
    Shader* fallback = MakeShader(Form("Bad", {SubShaderOf({broken})}));
    // The broken shader borrows this pointer without owning the form, so replacing the error
    // shader has to redirect each borrower.
    ASSERT_EQ(firstForm, fallback->GetRuntimeShader());

    // The first error shader lives on: it keeps its own form.
    Shader* second = MakeShader(errorForm);
    Shader::SetErrorShader(second);
    EXPECT_EQ(second->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    EXPECT_EQ(second->GetRuntimeShader(), fallback->GetRuntimeShader());
    EXPECT_EQ(firstForm, first->GetRuntimeShader());
    EXPECT_EQ(1, first->GetRuntimeShader()->GetSubShaderCount());

    // Deleted while it is the default, its form stays the default until a
    // new error shader comes.
    shaders.erase(std::find(shaders.begin(), shaders.end(), second));
    Object::Delete(second);
    EXPECT_EQ(fallback->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    Shader* third = MakeShader(errorForm);
    // The owner of the previous form is already gone, so here the form is released once the
    // fallback has been moved to the new one. The last check reads through the fallback's pointer
    // to show that it refers to a live form.
    Shader::SetErrorShader(third);
    EXPECT_EQ(third->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    EXPECT_EQ(third->GetRuntimeShader(), fallback->GetRuntimeShader());
    EXPECT_EQ(1, fallback->GetRuntimeShader()->GetSubShaderCount());
}

TEST_F(ShaderFormTest, RenderQueueTextsParseAgainstTheQueueTable)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // A text is a queue name in any case, optionally followed by a signed offset: Transparent is
    // 3000, so minus 100 gives 2900. A bare number or trailing letters are refused. Results beyond
    // the int range stop at its ends; if the offset 4294967296 were cut to 32 bits it would become
    // 0, and Overlay would wrongly give 4000.
    for (const Case& c :
         {Case{"Geometry+1", true, 2001}, Case{"Transparent-100", true, 2900}, Case{"overlay", true, 4000},
          Case{"Geometry +5", true, 2005}, Case{"GeometryX", false, 0}, Case{"2000", false, 0},
          Case{"AlphaTest", true, 2450}, Case{"Background", true, 1000}, Case{"Geometry+2147483647", true, 2147483647},
          Case{"Background-99999999999", true, -2147483647 - 1}, Case{"Overlay+4294967296", true, 2147483647}})
    {
        int value = 0;
        EXPECT_EQ(c.ok, ParseRenderQueue(c.text, value)) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
    // The queue name is not in the table, so the shader falls back to 2000, the value of Geometry.
    SerializedSubShader sub = SubShaderOf({NormalPass("p")});
    sub.m_Tags.tags[kShaderTagQueue] = GetShaderTagID("GeometryX");
    LogCapture log;
    Shader* shader = MakeShader(Form("Q", {sub}));
    EXPECT_EQ(2000, shader->GetRuntimeShader()->m_RenderQueue);
    // Once for the sub-shader's own queue, once for the shader's.
    EXPECT_EQ(2, log.CountMessages("Shader Q uses undefined Queue: 'GeometryX'", kLogTypeError));
}

TEST_F(ShaderFormTest, LodAndRenderPathsChooseSubShaders)
{
    Shader* shader =
        MakeShader(Form("L", {SubShaderOf({NormalPass("hi")}, 300), SubShaderOf({NormalPass("lo")}, 150)}));
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
    // The first sub-shader whose LOD does not exceed the limit is chosen: 300 is above 200, so the
    // one with 150 is used. A limit set on the shader itself replaces the global one, which is why
    // 400 brings index 0 back, and -1 returns to the global limit.
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(1, shader->GetActiveSubShaderIndex());
    shader->SetMaximumLOD(400);
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
    shader->SetMaximumLOD(-1);
    EXPECT_EQ(1, shader->GetActiveSubShaderIndex());
    // The limit is static and would carry over into later tests, so it is put back to no limit.
    Shader::SetGlobalMaximumLOD(INT_MAX);

    // Path 0 only, then paths 0 and 2: path 2 finds the later sub-shader
    // after path 0 found an earlier one, so it is cleared.
    Shader* paths =
        MakeShader(Form("P", {SubShaderOf({NormalPass("v", "v", "Vertex")}),
                              SubShaderOf({NormalPass("v2", "v2", "Vertex"), NormalPass("f", "f", "ForwardBase")})}));
    const RuntimeShader& rs = *paths->GetRuntimeShader();
    EXPECT_EQ(0, rs.m_SubShaderIndexForPath[0]);
    EXPECT_EQ(-1, rs.m_SubShaderIndexForPath[2]);
    // A sub-shader with an untagged pass serves paths 0 and 2.
    EXPECT_EQ(5, shader->GetRuntimeShader()->GetSubShader(0).m_RenderPathMask);
}

// ---- asset and lookup ----

TEST_F(ShaderFormTest, FindByNameAliasesAndHiddenDuplicates)
{
    Shader* legacy = MakeNamed(Form("Legacy Shaders/Diffuse", {SubShaderOf({NormalPass("p")})}));
    Shader* skybox = MakeNamed(Form("Skybox/Cubemap", {SubShaderOf({NormalPass("p")})}));
    // An exact name is found directly, and an old one through the alias table, with a leading
    // space tolerated. Letter case matters in both, so "diffuse" finds nothing.
    EXPECT_EQ(legacy, Mapper().FindShader("Legacy Shaders/Diffuse"));
    EXPECT_EQ(legacy, Mapper().FindShader("Diffuse"));
    EXPECT_EQ(legacy, Mapper().FindShader(" Diffuse"));
    EXPECT_EQ(nullptr, Mapper().FindShader("diffuse"));
    EXPECT_EQ(skybox, Mapper().FindShader("RenderFX/Skybox Cubed"));
    EXPECT_STREQ("Legacy Shaders/Transparent/Cutout/Bumped Diffuse",
                 GetLegacyShaderName("Transparent/Cutout/Bumped Diffuse"));
    EXPECT_STREQ("Hidden/TerrainEngine/Splatmap/Diffuse-AddPass",
                 GetLegacyShaderName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"));
    // A name that is already the current one has no alias, and the answer is null rather than the
    // name itself.
    EXPECT_EQ(nullptr, GetLegacyShaderName("Legacy Shaders/Diffuse"));

    // Shaders of one name are visited by ascending instance id.
    Shader* first = MakeNamed(Form("Dup", {SubShaderOf({NormalPass("p")})}));
    Shader* later = MakeNamed(Form("Dup", {SubShaderOf({NormalPass("p")})}));
    // The order in which instance IDs are handed out is not assumed, so the two are swapped if
    // needed to make later the one with the higher ID. The last one visited wins, until hiding it
    // lets the other be found.
    if (later->GetInstanceID() < first->GetInstanceID())
        std::swap(first, later);
    EXPECT_EQ(later, Mapper().FindShader("Dup"));
    later->SetHideFlags(0x3D);
    EXPECT_EQ(first, Mapper().FindShader("Dup"));

    // A baked shader resolves names only against its dependency list.
    LogCapture log;
    // "Dup" is registered in the mapper, but the dependency list of this shader is empty. The
    // fallback is therefore reported as not found, and only its own sub-shader remains.
    Shader* baked = MakeShader(Form("Baked", {SubShaderOf({NormalPass("p")})}, "Dup"), true);
    EXPECT_EQ(1, baked->GetRuntimeShader()->GetSubShaderCount());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Shader 'Baked': fallback shader 'Dup' not found\n"));
}

TEST_F(ShaderFormTest, ShaderIsBuiltOnceAndDropsItsParsedForm)
{
    Shader* shader = CreateObject<Shader>(kMemBaseObject);
    shaders.push_back(shader);
    shader->GetParsedForm() = Form("Once", {SubShaderOf({NormalPass("p")})});
    shader->AwakeAfterLoadThreaded();
    EXPECT_TRUE(shader->NeedsParse());
    // The threaded step creates nothing on the device; that waits for AwakeAfterLoad, which makes
    // one vertex and one fragment program. The count stays at 2 after another awake, so the shader
    // is not built again.
    EXPECT_TRUE(device->created.empty());
    shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(2u, device->created.size());
    EXPECT_FALSE(shader->HasParsedForm());
    EXPECT_TRUE(shader->GetProgramBlob().empty());
    shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(2u, device->created.size());
    // The name is still available although the parsed form it came from has been dropped.
    EXPECT_STREQ("Once", shader->GetName());
}

TEST_F(ShaderFormTest, PendingRepairsResetShadersOnceAndSkipDestroyedOnes)
{
    InstallErrorShader();
    Shader* shader = MakeShader(Form("R", {SubShaderOf({NormalPass("p")})}));
    // The same shader is queued twice and a null is queued as well. One call has to work through
    // them and leave the queue empty, with the shader no longer supported.
    Shader::QueueResetToDefault(shader);
    Shader::QueueResetToDefault(shader);
    Shader::QueueRecheck(nullptr);
    Shader::ProcessPendingRepairs();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_FALSE(Shader::HasPendingRepairs());
}

// ---- warm-up ----

TEST_F(ShaderFormTest, WarmupWalksEachProgramOnceAndPrintsASummary)
{
    SerializedPass pass = NormalPass("W");
    // The vertex program now has variants for {} and {A}, the fragment program for {}, {A} and
    // {B}. That makes 3 keyword combinations to draw, not 2 * 3 = 6.
    pass.m_Programs[1].m_SubPrograms.push_back(Variant("v2", {"A"}));
    pass.m_Programs[2].m_SubPrograms.push_back(Variant("f2", {"A"}));
    pass.m_Programs[2].m_SubPrograms.push_back(Variant("f3", {"B"}));
    MakeNamed(Form("Warm/One", {SubShaderOf({pass})}));
    SerializedPass use;
    use.m_Type = kSerializedPassUse;
    // Warm/Two borrows the pass of Warm/One. It counts as a second shader in the summary but adds
    // no combinations, since its programs have already been walked.
    use.m_UseName = "Warm/One/W";
    MakeShader(Form("Warm/Two", {SubShaderOf({use})}));
    device->ClearCalls();
    LogCapture log;
    Shader::WarmupAllShaders();
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Shader warmup: 2 shaders 3 combinations "));
    int applied = 0;
    for (const std::string& call : device->calls)
        applied += call == "SetShaders";
    EXPECT_EQ(3, applied);
    // 159 is 128 + 31, so the mask has bits 0 to 4 and bit 7 set.
    EXPECT_EQ(kWarmupChannelMask, 159u);
    EXPECT_TRUE(device->VBO().committed.back().drawn);

    // A collection warms its listed variants once.
    ShaderVariantCollection collection;
    ShaderVariantRecord record;
    record.passKind = 0;
    // The first shader made in this test, Warm/One. The record lists no keywords, so it stands for
    // the plain variant of the pass.
    collection.m_Shaders[PPtr<Shader>(shaders[0])].push_back(record);
    device->ClearCalls();
    // The second call must add nothing, so SetShaders is counted once for the two.
    collection.WarmUp();
    collection.WarmUp();
    applied = 0;
    for (const std::string& call : device->calls)
        applied += call == "SetShaders";
    EXPECT_EQ(1, applied);

    // Nothing is drawn or printed on the null device.
    device->SetRenderer(kGfxRendererNull);
    LogCapture quiet;
    Shader::WarmupAllShaders();
    EXPECT_EQ(std::string::npos, quiet.ConsoleText().find("Shader warmup"));
}
} // namespace shader_form_runtime_tests
