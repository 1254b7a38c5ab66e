// Inputs of procedural materials: lookups, clamping and rounding, change
// marking, presets and the visibleIf evaluator.

#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Graphics/Substance/ProceduralPreset.h"
#include "Runtime/Graphics/Substance/tests/SubstanceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace procedural_material_tests
{
using namespace substance_test;

// Fixture for the native material without the managed layer. The tests build exactly the inputs
// they need and then look at values, flags and log lines.
class ProceduralMaterialTest : public SubstanceTest
{
protected:
    // A material without package or textures: nothing is generated.
    ProceduralMaterial* Make()
    {
        // The loading behaviour is set to 0 explicitly because it decides whether setters are
        // accepted and what a change marks; tests about other behaviours override it.
        ProceduralMaterial* material = CreateObject<ProceduralMaterial>();
        material->Reset();
        material->SetName("Wall");
        material->SetLoadingBehavior(0);
        return material;
    }
    // Appends an input and returns a reference into the material's list. Another Add may move the
    // elements, so finish with the reference before adding the next input, as the tests here do.
    // The label is the name followed by " label", which lets a test look an input up either way.
    SubstanceInput& Add(ProceduralMaterial* material, const char* name, int internalType, int type = 1)
    {
        SubstanceInput input;
        input.name = name;
        input.label = (std::string(name) + " label").c_str();
        input.internalType = internalType;
        input.type = type;
        // Flags start at zero, so a change mark seen later comes from a setter, and clamping
        // happens only where a test asks for it.
        input.flags = 0;
        material->GetData().inputs.push_back(input);
        return material->GetData().inputs.back();
    }
};

// The inputs "clamped" and "free" have the same range of 0 to 10 and differ only in the clamp
// flag, so 12.7 ends as 10 in one and as 13 in the other.
TEST_F(ProceduralMaterialTest, IntegerInputsRoundAndClampOnlyWithTheClampFlag)
{
    ProceduralMaterial* material = Make();
    SubstanceInput& clamped = Add(material, "clamped", 4);
    clamped.flags = kInputClamped;
    clamped.minimum = 0;
    clamped.maximum = 10;
    SubstanceInput& free = Add(material, "free", 4);
    free.minimum = 0;
    free.maximum = 10;
    Add(material, "pair", 8);
    SubstanceInput& floats = Add(material, "floats", 1);
    floats.flags = kInputClamped;
    floats.minimum = -1;
    floats.maximum = 1;
    // Components beyond an input's width read back as 0: "clamped" drops its 5, "pair" its 9.9 and
    // "floats" its 7. For integers the expected numbers match adding 0.5 and cutting the fraction:
    // 3.7 gives 4.2 and then 4, while -2.2 gives -1.7 and then -1. The float input is clamped but
    // not rounded, so -3.5 becomes -1 and 0.25 stays.
    struct Case
    {
        const char* name;
        Vector4f value;
        Vector4f expected;
    } cases[] = {
        {"clamped", Vector4f(12.7f, 5, 0, 0), Vector4f(10, 0, 0, 0)},
        {"free", Vector4f(12.7f, 0, 0, 0), Vector4f(13, 0, 0, 0)},
        {"pair", Vector4f(3.7f, -2.2f, 9.9f, 0), Vector4f(4, -1, 0, 0)},
        {"floats", Vector4f(-3.5f, 0.25f, 7, 0), Vector4f(-1, 0.25f, 0, 0)},
    };
    for (const Case& c : cases)
    {
        material->SetProceduralVector(c.name, c.value);
        const Vector4f got = material->GetProceduralVector(c.name);
        EXPECT_EQ(c.expected.x, got.x) << c.name;
        EXPECT_EQ(c.expected.y, got.y) << c.name;
        EXPECT_EQ(c.expected.z, got.z) << c.name;
        // Every case changes at least one component from its initial 0, so each input has to carry
        // the change mark.
        EXPECT_NE(0u, material->FindInput(c.name)->flags & kInputChanged) << c.name;
    }
}

TEST_F(ProceduralMaterialTest, TheSameValueMarksNothingAndLookupsFallBackToTheLabel)
{
    ProceduralMaterial* material = Make();
    Add(material, "roughness", 0);
    // Written by label and read by name: both must lead to the same input.
    material->SetProceduralFloat("roughness label", 0.5f);
    EXPECT_EQ(0.5f, material->GetProceduralFloat("roughness"));
    // The first call marked the input as changed. The flags are cleared by hand so that the second
    // call, with the same 0.5, shows whether it marks anything.
    material->FindInput("roughness")->flags = 0;
    material->SetProceduralFloat("roughness", 0.5f);
    EXPECT_EQ(0u, material->FindInput("roughness")->flags);
    // Getters answer a missing name with 0, false or -1. The -1 keeps a missing enumeration apart
    // from index 0, which is a real item.
    EXPECT_EQ(0.0f, material->GetProceduralFloat("missing"));
    EXPECT_FALSE(material->GetProceduralBoolean("missing"));
    EXPECT_EQ(-1, material->GetProceduralEnum("missing"));
}

// Every input setter names the input it could not find; nothing changes.
TEST_F(ProceduralMaterialTest, SettersOfAMissingInputSayWhichNameWasNotFound)
{
    ProceduralMaterial* material = Make();
    Add(material, "roughness", 0);
    // One entry for each kind of setter; the first field only labels a failure. All five must log
    // the same sentence, whatever type of value they take.
    const struct
    {
        const char* what;
        std::function<void()> set;
    } setters[] = {
        {"boolean", [&] { material->SetProceduralBoolean("missing", true); }},
        {"float", [&] { material->SetProceduralFloat("missing", 0.5f); }},
        {"vector", [&] { material->SetProceduralVector("missing", Vector4f(1, 2, 3, 4)); }},
        {"enum", [&] { material->SetProceduralEnum("missing", 0); }},
        {"texture", [&] { material->SetProceduralTexture("missing", nullptr); }},
    };
    for (const auto& c : setters)
    {
        LogCapture log;
        c.set();
        EXPECT_EQ(1, log.CountMessages("ProceduralMaterial Wall does not have an input named or labeled 'missing'.",
                                       kLogTypeWarning))
            << c.what;
    }
    // The input that does exist must not have been marked by any of the failed calls.
    EXPECT_EQ(0u, material->FindInput("roughness")->flags & kInputChanged);
}

// The enum setter takes an index but stores the value of that item. With the values 3 and 7, index
// 1 is stored as 7, which the float getter shows, and the enum getter turns 7 back into index 1.
TEST_F(ProceduralMaterialTest, EnumInputsTakeItemValuesAndRefuseIndexesPastTheEnd)
{
    ProceduralMaterial* material = Make();
    SubstanceInput& input = Add(material, "pattern", 4, kSubstanceEnum);
    input.enumValues = {{3, "three"}, {7, "seven"}};
    input.value.scalar[0] = 3;
    material->SetProceduralEnum("pattern", 1);
    EXPECT_EQ(7.0f, material->GetProceduralFloat("pattern"));
    EXPECT_EQ(1, material->GetProceduralEnum("pattern"));
    {
        // The inner block ends the capture before the later setter call. With two items the
        // accepted indexes are 0 and 1, so 2 and -1 test the first refused number on either side.
        LogCapture log;
        material->SetProceduralEnum("pattern", 2);
        material->SetProceduralEnum("pattern", -1);
        EXPECT_EQ(1, log.CountMessages("ProceduralMaterial.SetProceduralEnum(indexValue): 2 is not in [0, 1]",
                                       kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("ProceduralMaterial.SetProceduralEnum(indexValue): -1 is not in [0, 1]",
                                       kLogTypeWarning));
    }
    EXPECT_EQ(7.0f, material->GetProceduralFloat("pattern"));
    // A value no item has becomes the first item's.
    material->SetProceduralFloat("pattern", 5);
    EXPECT_EQ(3.0f, material->GetProceduralFloat("pattern"));
}

TEST_F(ProceduralMaterialTest, CachedBehavioursMarkEverythingStaleOnAChange)
{
    ProceduralMaterial* material = Make();
    // Under behaviour 4 a change to one input affects the whole material: its cache is marked
    // stale, a full rebuild is requested, and even "b", which nobody set, is marked to be pushed
    // again.
    material->SetLoadingBehavior(4);
    Add(material, "a", 0);
    Add(material, "b", 0);
    material->SetProceduralFloat("a", 1);
    EXPECT_NE(0u, material->GetData().flags & kSubstanceCacheStale);
    EXPECT_NE(0u, material->GetData().flags & kSubstanceFullRebuild);
    EXPECT_NE(0u, material->FindInput("b")->flags & kInputPushNext);
}

TEST_F(ProceduralMaterialTest, BakeAndDiscardRefusesInputsWhilePlaying)
{
    ProceduralMaterial* material = Make();
    // Behaviour 3 is the mode the warning calls 'BakeAndDiscard'. The setter logs once and leaves
    // the value at its initial 0.
    material->SetLoadingBehavior(3);
    Add(material, "a", 0);
    LogCapture log;
    material->SetProceduralFloat("a", 1);
    EXPECT_EQ(0.0f, material->GetProceduralFloat("a"));
    EXPECT_EQ(1, log.CountMessages("ProceduralMaterial Wall is in 'BakeAndDiscard' mode and its inputs cannot be set.",
                                   kLogTypeWarning));
}

// Behaviour 0 is not generated at load time and 1 is. For behaviour 5 the answer depends on the
// animated flag: false without it, true once it is set.
TEST_F(ProceduralMaterialTest, LoadTimeGenerationFollowsTheBehaviourAndTheAnimatedFlag)
{
    ProceduralMaterial* material = Make();
    EXPECT_FALSE(material->IsLoadTimeGenerated());
    material->SetLoadTimeGenerated(true);
    EXPECT_EQ(1, material->GetLoadingBehavior());
    material->SetLoadingBehavior(5);
    EXPECT_FALSE(material->IsLoadTimeGenerated());
    material->GetData().flags |= kSubstanceAnimated;
    EXPECT_TRUE(material->IsLoadTimeGenerated());
    EXPECT_EQ(4, material->GetCacheSize());
}

// Compares the complete text, so a change in spacing, attribute order or number format fails here.
// The material's name appears twice in the package address.
TEST_F(ProceduralMaterialTest, ThePresetWritesEveryInputInTheFixedLayout)
{
    ProceduralMaterial* material = Make();
    SubstanceInput& f = Add(material, "rough", 0);
    f.value.scalar[0] = 0.5f;
    f.internalIdentifier = 77;
    SubstanceInput& pair = Add(material, "tiles", 8);
    // Written straight into the input, past the setter and its rounding. The preset then cuts the
    // fractions itself: 3.7 becomes 3 and -2.2 becomes -2.
    pair.value.scalar[0] = 3.7f;
    pair.value.scalar[1] = -2.2f;
    // Larger than a signed 32-bit number can hold (2147483647), so the uid has to be stored and
    // printed as unsigned.
    pair.internalIdentifier = 4000000000u;
    // An image input still gets its line, with an empty value, so the preset lists every input.
    Add(material, "image", 5);
    EXPECT_EQ("<sbspresets formatversion=\"1.0\" count=\"1\">\n"
              " <sbspreset pkgurl=\"pkg://Wall/Wall\" description=\"Exported from Dazaz\" label=\"dazaz\">\n"
              " <presetinput identifier=\"rough\" uid=\"77\" type=\"0\" value=\"0.500000\"/>\n"
              " <presetinput identifier=\"tiles\" uid=\"4000000000\" type=\"8\" value=\"3,-2\"/>\n"
              " <presetinput identifier=\"image\" uid=\"0\" type=\"5\" value=\"\"/>\n"
              " </sbspreset>\n"
              "</sbspresets>\n",
              material->GetPreset());
}

TEST_F(ProceduralMaterialTest, ThePresetReaderAppliesOnlyLinesThatFit)
{
    ProceduralMaterial* material = Make();
    Add(material, "rough", 0);
    Add(material, "tint", 2);
    Add(material, "value", 0);
    Add(material, "$outputsize", 8);
    // This text has neither the formatversion attribute nor a closing tag. The reader returns
    // false and "rough" stays 0, although its line looks usable.
    EXPECT_FALSE(material->SetPreset("<sbspresets count=\"1\">\n <presetinput identifier=\"rough\" type=\"0\" "
                                     "value=\"0.25\"/>\n"));
    EXPECT_EQ(0.0f, material->GetProceduralFloat("rough"));
    // Only the first line is applied. "tint" gets two values, too few for its type; the second
    // "rough" line has type 1 where the input has 0; and the 0.75 comes after the closing tag,
    // where reading has stopped.
    const char* text = "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
                       " <presetinput identifier=\"rough\" uid=\"1\" type=\"0\" value=\"0.25\"/>\n"
                       " <presetinput identifier=\"tint\" uid=\"2\" type=\"2\" value=\"1,2\"/>\n"
                       " <presetinput identifier=\"value\" uid=\"3\" type=\"0\" value=\"9\"/>\n"
                       " <presetinput identifier=\"$outputsize\" uid=\"4\" type=\"8\" value=\"5,5\"/>\n"
                       " <presetinput identifier=\"rough\" uid=\"1\" type=\"1\" value=\"0.5,0.5\"/>\n"
                       " </sbspreset>\n"
                       " <presetinput identifier=\"rough\" uid=\"1\" type=\"0\" value=\"0.75\"/>\n";
    // Success means that the text was accepted as a preset, not that each line was applied.
    EXPECT_TRUE(material->SetPreset(text));
    EXPECT_EQ(0.25f, material->GetProceduralFloat("rough"));
    EXPECT_EQ(0.0f, material->GetProceduralVector("tint").x);
    // The key "value" is first found inside the identifier.
    EXPECT_EQ(0.0f, material->GetProceduralFloat("value"));
    // Type 8 and the two values would fit this input, yet it keeps 0: the reader passes it over.
    EXPECT_EQ(0.0f, material->GetProceduralVector("$outputsize").x);

    // An empty item between two commas is kept, the one after the last comma is dropped, and the
    // first occurrence of the key wins over the later "c".
    EXPECT_EQ((std::vector<core::string>{"a", "", "b"}),
              ReadPresetAttribute("value", " x value=\"a,,b,\" value=\"c\""));
    // A value without its closing quote gives no items, and neither does a key with a space before
    // the equals sign.
    EXPECT_TRUE(ReadPresetAttribute("value", "value=\"").empty());
    EXPECT_TRUE(ReadPresetAttribute("value", "value =\"1\"").empty());
}

TEST_F(ProceduralMaterialTest, VisibleIfExpressionsEvaluateWithPrecedenceAndLogTheirErrors)
{
    ProceduralMaterial* material = Make();
    SubstanceInput& a = Add(material, "a", 0);
    a.value.scalar[0] = 3;
    Add(material, "flag", 0, kSubstanceBoolean);
    SubstanceInput& v = Add(material, "v", 2);
    v.value.scalar[1] = 5;
    // The last input added, so this reference stays valid while the loop below gives it one
    // expression after another.
    SubstanceInput& shown = Add(material, "shown", 0);
    // Subtraction groups from the left: 1 - 2 - 3 is -4, where grouping from the right would give
    // 2. Multiplication binds tighter than addition, so 2 + 3 * 4 is 14. An expression that cannot
    // be evaluated leaves the input visible, so a mistake in a package does not hide it. Text left
    // over at the end is different: it is logged, but the part before it still decides, and with
    // input.a at 3 the test input.a == 1 is false.
    struct Case
    {
        const char* expression;
        bool visible;
        const char* error;
    } cases[] = {
        {"1 - 2 - 3 == -4", true, nullptr},
        {"1 - 2 - 3 < -3", true, nullptr},
        {"1 - 2 - 3 > -3", false, nullptr},
        {"-input.a < 2", true, nullptr},
        {"!input.flag", true, nullptr},
        {"input.missing && 0", false, nullptr},
        {"input[\"v\"].y == 5 && (2 + 3 * 4 == 14)", true, nullptr},
        {"input.v.w > 0", true, "component w does not exist for input v."},
        {"input.a == 1 , ", false, "unrecognized token at the end of the visibleIf expression:  , "},
        {"( 1 > 0", true, "unrecognized operand during RPN evaluation."},
        {"1 > 0 )", true, "mismatched parentheses."},
        {"- - 3", true, "not enough operands during RPN evaluation."},
        {"1 2", true, "too many operands left in the stack at the end of RPN evaluation."},
        // Literals in C notation include the infinities and NaN.
        {"inf > 1e30", true, nullptr},
        {"-INFINITY < 0", true, nullptr},
        {"nan == nan", false, nullptr},
        {"NaN", true, nullptr},
        {"true || false", true, nullptr},
        {"false", false, nullptr},
        {"", true, nullptr},
    };
    for (const Case& c : cases)
    {
        shown.visibleIf = c.expression;
        LogCapture log;
        EXPECT_EQ(c.visible, material->IsProceduralPropertyVisible("shown")) << c.expression;
        // An expression with an error must log exactly that one message, and one without must log
        // nothing at all, not even a warning.
        if (c.error != nullptr)
            EXPECT_EQ(1, log.CountMessages(std::string("ProceduralInput VisibleIf evaluator error: ") + c.error,
                                           kLogTypeError))
                << c.expression;
        else
            EXPECT_TRUE(log.messages.empty()) << c.expression;
    }
    LogCapture log;
    // A name that is not found counts as visible, like a failed expression, but is reported as a
    // warning and not as an evaluator error.
    EXPECT_TRUE(material->IsProceduralPropertyVisible("nothing"));
    EXPECT_EQ(1, log.CountMessages("ProceduralMaterial Wall does not have an input named or labeled 'nothing'.",
                                   kLogTypeWarning));
}
} // namespace procedural_material_tests
