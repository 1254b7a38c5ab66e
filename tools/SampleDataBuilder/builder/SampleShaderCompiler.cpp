/*
 * Turns the text of a line-based shader language into a StoredShader. CompileSampleShader walks
 * the lines as a small state machine: outside a program block the first word is a directive,
 * inside one the line is program text for the newest entry of the pass list. A Metal block is
 * gathered whole and then searched by BuildMetalEntries for its constants, attributes and
 * textures. The helpers share only constant tables and hand everything else on through their
 * arguments. BuildGlslShader runs once the whole text has been accepted; the first problem ends
 * the work with a "file:line: reason" message.
 */
#include "tools/SampleDataBuilder/builder/SampleShaderCompiler.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "Runtime/Shaders/ShaderTags.h"

namespace sample_shader_compiler
{
// A word of the source and the number stored for it. The numbers are floats because the render
// state holds them as SerializedShaderFloatValue.
struct Named
{
    const char* name;
    float value;
};

// The engine's comparison, culling and blend-factor numbers.
const Named kCompare[] = {{"Never", 1},   {"Less", 2},     {"Equal", 3},  {"LEqual", 4},
                          {"Greater", 5}, {"NotEqual", 6}, {"GEqual", 7}, {"Always", 8}};
// The name is the face that is dropped, so "Back" (2), which is also a new pass's default, draws
// front faces.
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
// The channels are bits that add up: RGB is 8 + 4 + 2 = 14, and A makes it 15. A mix without a
// name here can be written as its number, such as 12 for red and green.
const Named kColorMask[] = {{"0", 0}, {"A", 1}, {"B", 2}, {"G", 4}, {"R", 8}, {"RGB", 14}, {"RGBA", 15}};

// The match is exact, case included. On a miss 'value' is left as it was, so a caller can go on to
// try the word as a number.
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

// The whole text must be a number: for "1.5x" strtof stops at the 'x' and the answer is false.
// 'value' is written even then, so read it only after true.
bool ParseNumber(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return *end == 0;
}

// Splits at any run of white space, so indentation does not matter and a blank line gives an empty
// list.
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
    // words[0] is "Property" itself, so a name and a kind make at least three words.
    if (words.size() < 3)
        return false;
    property.m_Name = words[1].c_str();
    // The syntax has no separate description, so the name serves as both.
    property.m_Description = words[1].c_str();
    const std::string& kind = words[2];
    if (kind == "Color" || kind == "Vector")
    {
        property.m_Type = kind == "Color" ? 0 : 1;
        // Seven words are "Property", the name, the kind and four numbers; all four components
        // must be given.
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
        // A texture property has no numbers. Its default is one of four texture names, and any
        // other word is refused here rather than stored.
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
    // The length test keeps "[]" from counting as a reference with an empty name. "[_Mode]" stores
    // the name "_Mode" with 0 as its value.
    if (word.size() > 2 && word.front() == '[' && word.back() == ']')
    {
        out.val = 0.0f;
        out.name.Init(word.substr(1, word.size() - 2).c_str());
        return true;
    }
    // The table goes first and a plain number second, so with kCompare both "LEqual" and "4" store
    // 4.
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
    // The directive and its pairs make an odd count: "Stencil Ref 1 Comp Equal" has five words. An
    // even count means a key without its value.
    if (words.size() < 3 || words.size() % 2 == 0)
        return false;
    // The table for keys whose values have no names. Its one entry is the empty word, which Words
    // never yields, so only a number or "[property]" gets through.
    const Named kNone[] = {{"", 0}};
    // Pairs are applied in the order written, so a key given twice keeps its last value.
    for (size_t i = 1; i + 1 < words.size(); i += 2)
    {
        const std::string& key = words[i];
        const std::string& value = words[i + 1];
        // Stays false for a key that no branch knows, so an unknown key and a bad value fail the
        // same way. The state may be half filled by then; the caller gives up the whole shader.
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

// A plain text search: the line must be spelled with one space after "#ifdef", and a form such as
// "#if defined(VERTEX)" is not found.
bool HasStage(const std::string& program, const char* stage)
{
    return program.find(std::string("#ifdef ") + stage) != std::string::npos;
}

// The Metal program of a pass: both stage functions ("vmain", "fmain") in one
// source. What the device must know of it is read from the source as a
// shader compiler's reflection would give it: the members of "VGlobals" and
// "FGlobals" (each stage's constants, laid out by Metal's rules, bound where
// the function's "[[buffer(n)]]" says), the vertex attributes by their GLSL
// names and the fragment stage's 2D, depth and cube textures.
struct MetalType
{
    // Size and alignment are in bytes and decide the offsets in ReadMetalConstants; rows and
    // columns are passed on to the parameter's description.
    const char* name;
    SInt32 size, align, rows, columns;
};
const MetalType kMetalTypes[] = {{"float", 4, 4, 1, 1},    {"float2", 8, 8, 1, 2},     {"float3", 12, 16, 1, 3},
                                 {"float4", 16, 16, 1, 4}, {"float3x3", 48, 16, 3, 3}, {"float4x4", 64, 16, 4, 4}};
// Each name goes with the vertex channel that feeds it. BuildMetalEntries pairs that channel with
// the attribute number found in the source.
const std::pair<const char*, SInt32> kAttributeChannels[] = {
    {"_glesVertex", 0},         {"_glesNormal", 1},         {"_glesColor", 2},          {"_glesMultiTexCoord0", 3},
    {"_glesMultiTexCoord1", 4}, {"_glesMultiTexCoord2", 5}, {"_glesMultiTexCoord3", 6}, {"_glesTANGENT", 7}};

// The n of "<what>n)" in the declaration that starts at 'from' (up to its
// next ';', ',', '{' or ')'), -1 when it has none.
SInt32 AttributeNumber(const std::string& text, size_t from, const char* what)
{
    // Without this limit a declaration that lacks the attribute would take the number of a later
    // one.
    const size_t end = text.find_first_of(";,{)", from);
    const size_t at = text.find(what, from);
    if (at == std::string::npos || (end != std::string::npos && at > end))
        return -1;
    char* stop = nullptr;
    const long n = std::strtol(text.c_str() + at + std::strlen(what), &stop, 10);
    // The digits must run right up to ')', so a named constant in place of the number gives -1.
    // Accepted numbers are 0 to 30.
    return stop != nullptr && *stop == ')' && n >= 0 && n < 31 ? SInt32(n) : -1;
}

// The members of 'structName' as constant-buffer parameters; false with a
// reason on a type the layout does not know.
bool ReadMetalConstants(const std::string& source, const char* structName, shader_blob_writer::BlobEntry& entry,
                        std::string& why)
{
    // A stage without constants may leave the struct out; that is a success that adds neither a
    // group nor a binding.
    const size_t at = source.find(std::string("struct ") + structName);
    if (at == std::string::npos)
        return true;
    // The body ends at the first '}' after the struct's name, so a member cannot hold braces of
    // its own.
    const size_t open = source.find('{', at), close = source.find('}', at);
    if (open == std::string::npos || close == std::string::npos || close < open)
    {
        why = std::string("struct ") + structName + " has no body";
        return false;
    }
    shader_blob_writer::BlobGroup group;
    group.name = structName;
    SInt32 offset = 0;
    std::stringstream members(source.substr(open + 1, close - open - 1));
    std::string member;
    while (std::getline(members, member, ';'))
    {
        const std::vector<std::string> words = Words(member);
        // The blank text after the last ';' arrives here as a member without words.
        if (words.empty())
            continue;
        const MetalType* type = nullptr;
        // A member is exactly two words, so "float a, b" or "float a [4]" leaves 'type' null and
        // is reported with its text.
        for (const MetalType& t : kMetalTypes)
            if (words.size() == 2 && words[0] == t.name)
                type = &t;
        if (type == nullptr)
        {
            std::string shown;
            for (const std::string& word : words)
                shown += (shown.empty() ? "" : " ") + word;
            why = std::string("struct ") + structName + ": expected '<float type> <name>;', found '" + shown + "'";
            return false;
        }
        std::string name = words[1];
        // Zero means that the member is no array. "float4 lights[4]" becomes the name "lights"
        // with a count of 4.
        SInt32 count = 0;
        const size_t bracket = name.find('[');
        if (bracket != std::string::npos)
        {
            count = SInt32(std::strtol(name.c_str() + bracket + 1, nullptr, 10));
            name.resize(bracket);
        }
        // Rounds up to the type's alignment by whole division: a float4 after one float has offset
        // 4, and (4 + 15) / 16 * 16 places it at 16.
        offset = (offset + type->align - 1) / type->align * type->align;
        shader_blob_writer::BlobParam param;
        param.name = name;
        param.rows = type->rows;
        param.columns = type->columns;
        param.isMatrix = type->rows > 1 ? 1 : 0;
        param.arraySize = count;
        // The parameter's index is its byte offset in the buffer, not its position in the struct.
        param.index = offset;
        group.params.push_back(param);
        // Array elements are spaced by the size rounded up to the alignment: float3 takes 12 bytes
        // alone but 16 per element, so two elements take 32.
        const SInt32 stride = (type->size + type->align - 1) / type->align * type->align;
        offset += count > 0 ? stride * count : type->size;
    }
    // The buffer's size is rounded up to a multiple of 16: a float4x4 and a float end at 68 and
    // give 80.
    group.size = (offset + 15) / 16 * 16;
    // The first "VGlobals&" or "FGlobals&" in the source decides the buffer number. The '&' must
    // touch the struct's name for the search to find it.
    const size_t use = source.find(std::string(structName) + "&");
    const SInt32 index = use != std::string::npos ? AttributeNumber(source, use, "[[buffer(") : -1;
    if (index < 0)
    {
        why = std::string("no function binds ") + structName + "& at '[[buffer(n)]]'";
        return false;
    }
    entry.groups.push_back(shader_blob_writer::BlobGroup()); // the global group
    entry.groups.push_back(group);
    shader_blob_writer::BlobBinding binding;
    binding.name = structName;
    // Kind 1 marks a constant buffer; the textures in BuildMetalEntries use kind 0.
    binding.kind = 1;
    binding.index = index;
    entry.bindings.push_back(binding);
    return true;
}

// The code the Metal device reads: the source's offset, the entry name, the
// source.
std::vector<UInt8> MetalCode(const std::string& source, const char* entryName)
{
    std::vector<UInt8> code(4);
    // The source starts after these four bytes, the entry name and its closing zero: for "vmain"
    // that is 4 + 5 + 1 = 10. The source gets no closing zero and runs to the end of the code.
    const UInt32 offset = UInt32(4 + std::strlen(entryName) + 1);
    std::memcpy(code.data(), &offset, 4);
    code.insert(code.end(), entryName, entryName + std::strlen(entryName) + 1);
    code.insert(code.end(), source.begin(), source.end());
    return code;
}

// Both stages get the full source and differ in entry name, constants and bindings. 'entries' is
// written only on success, always as vertex first and fragment second, which lets the caller take
// an empty list as "no Metal program yet".
bool BuildMetalEntries(const std::string& source, std::vector<shader_blob_writer::BlobEntry>& entries, std::string& why)
{
    // The parenthesis is part of the search, so no space may stand between the function's name and
    // '('.
    for (const char* function : {"vmain(", "fmain("})
        if (source.find(function) == std::string::npos)
        {
            why = std::string("the Metal program needs the function '") + function + ")'";
            return false;
        }
    shader_blob_writer::BlobEntry vertex, fragment;
    vertex.code = MetalCode(source, "vmain");
    fragment.code = MetalCode(source, "fmain");
    if (!ReadMetalConstants(source, "VGlobals", vertex, why) || !ReadMetalConstants(source, "FGlobals", fragment, why))
        return false;
    for (const auto& [name, channel] : kAttributeChannels)
    {
        // The attribute must follow the name after exactly one space. A name that the program does
        // not use is passed over.
        const size_t at = source.find(std::string(name) + " [[attribute(");
        if (at == std::string::npos)
            continue;
        const SInt32 attribute = AttributeNumber(source, at, "[[attribute(");
        // Numbers 0 to 15 are taken and stored with 12 added, so "[[attribute(3)]]" becomes 15;
        // others add no channel.
        if (attribute >= 0 && attribute < 16)
            vertex.channels.emplace_back(channel, 12 + attribute);
    }
    // Depth textures are 2D ones read with a comparison (shadow maps).
    const std::pair<const char*, UInt32> kTextureKinds[] = {{"texture2d<", 2u}, {"depth2d<", 2u}, {"texturecube<", 4u}};
    // One pass over the source per kind, so the bindings are grouped by kind and do not follow the
    // order of the declarations.
    for (const auto& [kind, dimension] : kTextureKinds)
        for (size_t at = source.find(kind); at != std::string::npos; at = source.find(kind, at + 1))
        {
            const size_t close = source.find('>', at);
            // Between the '>' and the next '[' there must be one word, the texture's name:
            // "texture2d<float> _MainTex [[texture(0)]]" gives "_MainTex".
            const std::vector<std::string> words =
                close != std::string::npos ? Words(source.substr(close + 1, source.find('[', close) - close - 1))
                                           : std::vector<std::string>();
            const SInt32 unit = close != std::string::npos ? AttributeNumber(source, close, "[[texture(") : -1;
            if (words.size() != 1 || unit < 0)
            {
                // The kind is shown without its trailing '<'.
                why = std::string("a ") + std::string(kind, std::strlen(kind) - 1) + " needs '<name> [[texture(n)]]'";
                return false;
            }
            shader_blob_writer::BlobBinding texture;
            texture.name = words[0];
            texture.kind = 0;
            texture.index = unit;
            // The unit sits above the low eight bits and the dimension in them: unit 3 with a 2D
            // texture gives 3 * 256 + 2 = 770.
            texture.extra = (UInt32(unit) << 8) | dimension; // its sampler shares the unit
            fragment.bindings.push_back(texture);
        }
    entries = {vertex, fragment};
    return true;
}
} // namespace sample_shader_compiler

// 'shader' is assigned only on success and 'error' only on failure. Line numbers in messages count
// from 1.
bool CompileSampleShader(const std::string& text, const std::string& file, stored_shader_writer::StoredShader& shader,
                         std::string& error)
{
    using namespace sample_shader_compiler;
    std::string name;
    std::vector<ShaderForm::SerializedProperty> properties;
    std::vector<stored_shader_writer::GlslPassSource> passes;
    ShaderForm::SerializedTagMap subShaderTags;
    bool inProgram = false;
    // Tells whether the newest entry, pass or variant, has its GLSLPROGRAM. Pass and Variant clear
    // it, and it must be true again before the next of either and at the end of the text.
    bool passHasProgram = false;
    // A variant holds only its program; it takes the state of its pass.
    bool inVariant = false;
    // The index of the newest real pass, which variants name as their base. A pass with two
    // variants fills entries 0, 1 and 2, and both variants point at 0.
    int lastPass = -1;
    // Where the open block began, so that a missing end or a missing stage is reported there and
    // not at the last line read.
    int programLine = 0;
    bool inMetal = false;
    std::string metalSource;
    int metalLine = 0;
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
        // Counted before any line can be skipped, so the messages match the lines of the file.
        ++number;
        // Takes off the rest of a "\r\n" line end, so that program text is joined with "\n" alone.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> words = Words(line);
        // Open blocks are handled before blank lines and "//" lines are dropped, so a program
        // keeps its own and its line count.
        if (inMetal)
        {
            // The end word must stand alone on its line; with anything beside it, the line is
            // program text.
            if (words.size() == 1 && words[0] == "ENDMETAL")
            {
                inMetal = false;
                std::string why;
                // The program is searched as one text, so its problems are reported at the
                // METALPROGRAM line.
                if (!BuildMetalEntries(metalSource, passes.back().metal, why))
                    return fail(metalLine, why);
                continue;
            }
            metalSource += line + "\n";
            continue;
        }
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
        // Only a line that begins with "//" is a comment. One placed after a directive counts as
        // more words of that directive.
        if (words.empty() || words[0].rfind("//", 0) == 0)
            continue;
        const std::string& directive = words[0];
        if (directive == "Shader")
        {
            if (words.size() < 2 || !name.empty())
                return fail(number, "expected one 'Shader <name>' line");
            // Names may hold spaces (variant names end in " <count>").
            name = words[1];
            // The words are joined by one space each, however many stood between them in the file.
            for (size_t i = 2; i < words.size(); ++i)
                name += " " + words[i];
            continue;
        }
        if (name.empty())
            return fail(number, "the file must start with 'Shader <name>'");
        // Property and Queue concern the whole shader, so they are handled before the pass checks
        // and may stand anywhere after the name, outside a program.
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
            // This looks at the newest entry, so it also catches a variant left without its
            // program.
            if (!passes.empty() && !passHasProgram)
                return fail(number, "the pass before has no GLSLPROGRAM");
            passes.emplace_back();
            lastPass = int(passes.size()) - 1;
            inVariant = false;
            passes.back().state.m_Name = words[1].c_str();
            // Opaque defaults: depth tested and written, back faces culled.
            passes.back().state.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
            // By the tables above, these are ZTest LEqual (4), ZWrite On (1) and Cull Back (2).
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
            // The flag also covers a variant just finished, so several variants may follow one
            // another.
            if (!passHasProgram)
                return fail(number, "a variant follows its pass's GLSLPROGRAM");
            // A variant is an entry of its own in the same list, so the program lines that follow
            // are gathered into it and not into its pass.
            passes.emplace_back();
            passes.back().variantOf = lastPass;
            passes.back().keywords.assign(words.begin() + 1, words.end());
            inVariant = true;
            passHasProgram = false;
            continue;
        }
        if (inVariant && directive != "GLSLPROGRAM" && directive != "METALPROGRAM")
            return fail(number, "a variant holds only its GLSLPROGRAM and METALPROGRAM");
        // Taken afresh for each line, because emplace_back may move the entries and leave an older
        // reference dangling.
        ShaderForm::SerializedShaderState& state = passes.back().state;
        float value = 0.0f;
        // The tests include the lookup, so a wrong word or word count falls through to the last
        // branch's message. ZTest, ZWrite and Cull take table names only, while Blend, Stencil and
        // ColorMask also take a number or "[property]".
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
            // Both factors are read before either is stored. The same pair is then used for colour
            // and alpha, as the syntax has no separate alpha factors.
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
        else if (directive == "METALPROGRAM" && words.size() == 1)
        {
            // The GLSL program must come first. BuildMetalEntries always leaves two entries, so a
            // list that is not empty means this pass or variant already has its Metal program.
            if (!passHasProgram || !passes.back().metal.empty())
                return fail(number, "a METALPROGRAM follows its pass's GLSLPROGRAM, once");
            inMetal = true;
            metalSource.clear();
            metalLine = number;
        }
        else
            return fail(number, "unknown or malformed directive '" + directive + "'");
    }
    // Open blocks are tested first: passHasProgram is set at the GLSLPROGRAM line, so the check
    // further down would let an unfinished program through.
    if (inProgram)
        return fail(programLine, "GLSLPROGRAM without ENDGLSL");
    if (inMetal)
        return fail(metalLine, "METALPROGRAM without ENDMETAL");
    if (name.empty() || passes.empty() || !passHasProgram)
        return fail(number, "a shader needs a name and at least one pass with a program");
    shader = stored_shader_writer::BuildGlslShader(name, properties, passes, subShaderTags);
    return true;
}
