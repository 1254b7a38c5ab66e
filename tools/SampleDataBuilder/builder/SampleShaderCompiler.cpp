#include "tools/SampleDataBuilder/builder/SampleShaderCompiler.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "Runtime/Shaders/ShaderTags.h"

namespace sample_shader_compiler
{
struct Named
{
    const char* name;
    float value;
};

// The engine's comparison, culling and blend-factor numbers.
const Named kCompare[] = {{"Never", 1},   {"Less", 2},     {"Equal", 3},  {"LEqual", 4},
                          {"Greater", 5}, {"NotEqual", 6}, {"GEqual", 7}, {"Always", 8}};
const Named kCull[] = {{"Off", 0}, {"Front", 1}, {"Back", 2}};
const Named kBlend[] = {{"Zero", 0},
                        {"One", 1},
                        {"DstColor", 2},
                        {"SrcColor", 3},
                        {"OneMinusDstColor", 4},
                        {"SrcAlpha", 5},
                        {"OneMinusSrcColor", 6},
                        {"DstAlpha", 7},
                        {"OneMinusDstAlpha", 8},
                        {"SrcAlphaSaturate", 9},
                        {"OneMinusSrcAlpha", 10}};
const Named kSwitch[] = {{"Off", 0}, {"On", 1}};
const Named kStencilOp[] = {{"Keep", 0},    {"Zero", 1},   {"Replace", 2},  {"IncrSat", 3},
                            {"DecrSat", 4}, {"Invert", 5}, {"IncrWrap", 6}, {"DecrWrap", 7}};
const Named kColorMask[] = {{"0", 0}, {"A", 1}, {"B", 2}, {"G", 4}, {"R", 8}, {"RGB", 14}, {"RGBA", 15}};

template <size_t N> bool Lookup(const Named (&table)[N], const std::string& word, float& value)
{
    for (const Named& entry : table)
        if (word == entry.name)
        {
            value = entry.value;
            return true;
        }
    return false;
}

bool ParseNumber(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return *end == 0;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::stringstream stream(line);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

// A property line's words after "Property": name, kind, values.
bool ParseProperty(const std::vector<std::string>& words, ShaderForm::SerializedProperty& property)
{
    if (words.size() < 3)
        return false;
    property.m_Name = words[1].c_str();
    property.m_Description = words[1].c_str();
    const std::string& kind = words[2];
    if (kind == "Color" || kind == "Vector")
    {
        property.m_Type = kind == "Color" ? 0 : 1;
        if (words.size() != 7)
            return false;
        for (int i = 0; i < 4; ++i)
            if (!ParseNumber(words[size_t(3 + i)], property.m_DefValue[i]))
                return false;
        return true;
    }
    if (kind == "Float")
    {
        property.m_Type = 2;
        return words.size() == 4 && ParseNumber(words[3], property.m_DefValue[0]);
    }
    if (kind == "2D")
    {
        property.m_Type = 4;
        property.m_DefTexture.m_TexDim = 2;
        if (words.size() != 4)
            return false;
        const std::string& name = words[3];
        if (name != "white" && name != "black" && name != "grey" && name != "bump")
            return false;
        property.m_DefTexture.m_DefaultName = name.c_str();
        return true;
    }
    return false;
}

// A state value: "[name]" reads the material property of that name when the
// pass is applied; otherwise a name of the table or a number.
template <size_t N>
bool ParseStateValue(const std::string& word, const Named (&table)[N], ShaderForm::SerializedShaderFloatValue& out)
{
    if (word.size() > 2 && word.front() == '[' && word.back() == ']')
    {
        out.val = 0.0f;
        out.name.Init(word.substr(1, word.size() - 2).c_str());
        return true;
    }
    float value = 0.0f;
    if (!Lookup(table, word, value) && !ParseNumber(word, value))
        return false;
    out = ShaderForm::SerializedShaderFloatValue(value);
    return true;
}

// "Stencil" followed by key and value pairs (Ref, ReadMask, WriteMask, Comp,
// Pass, Fail, ZFail); the operations apply to both faces.
bool ParseStencil(const std::vector<std::string>& words, ShaderForm::SerializedShaderState& state)
{
    if (words.size() < 3 || words.size() % 2 == 0)
        return false;
    const Named kNone[] = {{"", 0}};
    for (size_t i = 1; i + 1 < words.size(); i += 2)
    {
        const std::string& key = words[i];
        const std::string& value = words[i + 1];
        bool ok = false;
        if (key == "Ref")
            ok = ParseStateValue(value, kNone, state.stencilRef);
        else if (key == "ReadMask")
            ok = ParseStateValue(value, kNone, state.stencilReadMask);
        else if (key == "WriteMask")
            ok = ParseStateValue(value, kNone, state.stencilWriteMask);
        else if (key == "Comp")
            ok = ParseStateValue(value, kCompare, state.stencilOp.comp);
        else if (key == "Pass")
            ok = ParseStateValue(value, kStencilOp, state.stencilOp.pass);
        else if (key == "Fail")
            ok = ParseStateValue(value, kStencilOp, state.stencilOp.fail);
        else if (key == "ZFail")
            ok = ParseStateValue(value, kStencilOp, state.stencilOp.zFail);
        if (!ok)
            return false;
    }
    return true;
}

bool HasStage(const std::string& program, const char* stage)
{
    return program.find(std::string("#ifdef ") + stage) != std::string::npos;
}
} // namespace sample_shader_compiler

bool CompileSampleShader(const std::string& text, const std::string& file, stored_shader_writer::StoredShader& shader,
                         std::string& error)
{
    using namespace sample_shader_compiler;
    std::string name;
    std::vector<ShaderForm::SerializedProperty> properties;
    std::vector<stored_shader_writer::GlslPassSource> passes;
    ShaderForm::SerializedTagMap subShaderTags;
    bool inProgram = false;
    bool passHasProgram = false;
    // A variant holds only its program; it takes the state of its pass.
    bool inVariant = false;
    int lastPass = -1;
    int programLine = 0;
    std::stringstream stream(text);
    std::string line;
    int number = 0;
    auto fail = [&](int at, const std::string& what)
    {
        error = file + ":" + std::to_string(at) + ": " + what;
        return false;
    };
    while (std::getline(stream, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> words = Words(line);
        if (inProgram)
        {
            if (words.size() == 1 && words[0] == "ENDGLSL")
            {
                inProgram = false;
                const std::string& program = passes.back().program;
                if (!HasStage(program, "VERTEX") || !HasStage(program, "FRAGMENT"))
                    return fail(programLine, "the program needs both '#ifdef VERTEX' and '#ifdef FRAGMENT'");
                continue;
            }
            passes.back().program += line + "\n";
            continue;
        }
        if (words.empty() || words[0].rfind("//", 0) == 0)
            continue;
        const std::string& directive = words[0];
        if (directive == "Shader")
        {
            if (words.size() < 2 || !name.empty())
                return fail(number, "expected one 'Shader <name>' line");
            // Names may hold spaces (variant names end in " <count>").
            name = words[1];
            for (size_t i = 2; i < words.size(); ++i)
                name += " " + words[i];
            continue;
        }
        if (name.empty())
            return fail(number, "the file must start with 'Shader <name>'");
        if (directive == "Property")
        {
            ShaderForm::SerializedProperty property;
            if (!ParseProperty(words, property))
                return fail(number, "expected 'Property <name> Color|Vector x y z w', 'Property <name> Float v' or "
                                    "'Property <name> 2D white|black|grey|bump'");
            properties.push_back(property);
            continue;
        }
        if (directive == "Queue")
        {
            if (words.size() != 2)
                return fail(number, "expected 'Queue <name>'");
            subShaderTags.tags[GetShaderTagID("Queue")] = GetShaderTagID(words[1].c_str());
            continue;
        }
        if (directive == "Pass")
        {
            if (words.size() != 2)
                return fail(number, "expected 'Pass <name>'");
            if (!passes.empty() && !passHasProgram)
                return fail(number, "the pass before has no GLSLPROGRAM");
            passes.emplace_back();
            lastPass = int(passes.size()) - 1;
            inVariant = false;
            passes.back().state.m_Name = words[1].c_str();
            // Opaque defaults: depth tested and written, back faces culled.
            passes.back().state.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
            passes.back().state.zWrite = ShaderForm::SerializedShaderFloatValue(1.0f);
            passes.back().state.culling = ShaderForm::SerializedShaderFloatValue(2.0f);
            passHasProgram = false;
            continue;
        }
        if (passes.empty())
            return fail(number, "'" + directive + "' belongs inside a pass");
        if (directive == "Variant")
        {
            if (words.size() < 2)
                return fail(number, "expected 'Variant <keyword>...'");
            if (!passHasProgram)
                return fail(number, "a variant follows its pass's GLSLPROGRAM");
            passes.emplace_back();
            passes.back().variantOf = lastPass;
            passes.back().keywords.assign(words.begin() + 1, words.end());
            inVariant = true;
            passHasProgram = false;
            continue;
        }
        if (inVariant && directive != "GLSLPROGRAM")
            return fail(number, "a variant holds only its GLSLPROGRAM");
        ShaderForm::SerializedShaderState& state = passes.back().state;
        float value = 0.0f;
        if (directive == "LightMode" && words.size() == 2)
            state.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(words[1].c_str());
        else if (directive == "ZTest" && words.size() == 2 && Lookup(kCompare, words[1], value))
            state.zTest = ShaderForm::SerializedShaderFloatValue(value);
        else if (directive == "ZWrite" && words.size() == 2 && Lookup(kSwitch, words[1], value))
            state.zWrite = ShaderForm::SerializedShaderFloatValue(value);
        else if (directive == "Cull" && words.size() == 2 && Lookup(kCull, words[1], value))
            state.culling = ShaderForm::SerializedShaderFloatValue(value);
        else if (directive == "Blend" && words.size() == 3)
        {
            ShaderForm::SerializedShaderFloatValue source, destination;
            if (!ParseStateValue(words[1], kBlend, source) || !ParseStateValue(words[2], kBlend, destination))
                return fail(number, "unknown blend factor");
            state.rtBlend[0].srcBlend = source;
            state.rtBlend[0].destBlend = destination;
            state.rtBlend[0].srcBlendAlpha = source;
            state.rtBlend[0].destBlendAlpha = destination;
        }
        else if (directive == "Stencil")
        {
            if (!ParseStencil(words, state))
                return fail(number, "expected 'Stencil' with pairs of Ref, ReadMask, WriteMask, Comp, Pass, Fail or "
                                    "ZFail and a value, a name or '[property]'");
        }
        else if (directive == "ColorMask" && words.size() == 2)
        {
            if (!ParseStateValue(words[1], kColorMask, state.rtBlend[0].colMask))
                return fail(number, "expected 'ColorMask 0|RGB|RGBA|<number>|[property]'");
        }
        else if (directive == "GLSLPROGRAM" && words.size() == 1)
        {
            if (passHasProgram)
                return fail(number, "a pass has one GLSLPROGRAM");
            inProgram = true;
            passHasProgram = true;
            programLine = number;
        }
        else
            return fail(number, "unknown or malformed directive '" + directive + "'");
    }
    if (inProgram)
        return fail(programLine, "GLSLPROGRAM without ENDGLSL");
    if (name.empty() || passes.empty() || !passHasProgram)
        return fail(number, "a shader needs a name and at least one pass with a program");
    shader = stored_shader_writer::BuildGlslShader(name, properties, passes, subShaderTags);
    return true;
}
