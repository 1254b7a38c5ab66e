/*
 * Turns the inputs of a material into preset text, one line per input, and applies such text to a
 * material again. Reading walks the text line by line, pulls identifier, type and value out with
 * ReadPresetAttribute, and passes over a line that does not fit the material instead of failing.
 * Textures are rebuilt once, after the last line, so a preset with many inputs costs one rebuild
 * request.
 */
#include "Runtime/Graphics/Substance/ProceduralPreset.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/core/strings/FormatString.h"

namespace procedural_preset
{
// A component printed as an integer: truncated toward zero, within int.
int TruncatedInt(float v)
{
    // Only NaN differs from itself. It has to go first, since it would pass both range tests below
    // and converting it to int is undefined.
    if (!(v == v))
        return 0;
    // Works in double because float cannot hold 2147483647 exactly. For example -2.7 gives -2, and
    // 3e9 gives 2147483647.
    const double t = std::trunc(double(v));
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return int(-2147483647 - 1);
    return int(t);
}

core::string Values(const SubstanceInput& input)
{
    core::string text;
    const int n = SubstanceComponentCount(input.internalType);
    const bool integer = IsSubstanceIntegerType(input.internalType);
    for (int c = 0; c < n; ++c)
    {
        if (c > 0)
            text += ",";
        // Floats keep six decimals, so 0.1234567 is written as 0.123457 and does not come back
        // exactly.
        text += integer ? FormatString("%d", TruncatedInt(input.value.scalar[c]))
                        : FormatString("%f", double(input.value.scalar[c]));
    }
    return text;
}
} // namespace procedural_preset

core::string GetProceduralPreset(const ProceduralMaterial& material)
{
    const char* name = material.GetName();
    core::string text = "<sbspresets formatversion=\"1.0\" count=\"1\">\n";
    text += core::string(" <sbspreset pkgurl=\"pkg://") + name + "/" + name +
            "\" description=\"Exported from Dazaz\" label=\"dazaz\">\n";
    // Writes all inputs, including $normalformat and $outputsize, which SetProceduralPreset passes
    // over.
    for (const SubstanceInput& input : material.GetData().inputs)
    {
        text += " <presetinput identifier=\"" + input.name + "\" uid=\"" +
                FormatString("%u", input.internalIdentifier) + "\" type=\"" + FormatString("%d", input.internalType) +
                "\" value=\"" + procedural_preset::Values(input) + "\"/>\n";
    }
    text += " </sbspreset>\n";
    text += "</sbspresets>\n";
    return text;
}

std::vector<core::string> ReadPresetAttribute(const char* key, const core::string& line)
{
    std::vector<core::string> values;
    const size_t at = line.find(key);
    if (at == core::string::npos)
        return values;
    const size_t start = at + std::strlen(key);
    // Needs at least one character after the opening quote; the size test also keeps the two index
    // reads inside the line.
    if (line.size() - start <= 2 || line[start] != '=' || line[start + 1] != '"')
        return values;
    core::string current;
    for (size_t i = start + 2; i < line.size() && line[i] != '"'; ++i)
    {
        if (line[i] == ',')
        {
            values.push_back(current);
            current.clear();
        }
        else
            current += line[i];
    }
    // An empty last value is dropped but an empty inner one is kept: "1,,2" gives three values,
    // "1," gives one.
    if (!current.empty())
        values.push_back(current);
    return values;
}

bool SetProceduralPreset(ProceduralMaterial& material, const core::string& text)
{
    size_t end = text.find('\n');
    const core::string first = text.substr(0, end);
    if (first.find("formatversion=\"1.0\"") == core::string::npos)
        return false;
    while (end != core::string::npos)
    {
        const size_t start = end + 1;
        end = text.find('\n', start);
        const core::string line = text.substr(start, end == core::string::npos ? core::string::npos : end - start);
        // Also matches the closing tag of the outer element, so either one ends the reading.
        if (line.find("/sbspreset") != core::string::npos)
            break;
        if (line.find("presetinput") == core::string::npos)
            continue;
        const std::vector<core::string> identifier = ReadPresetAttribute("identifier", line);
        if (identifier.size() != 1)
            continue;
        SubstanceInput* input = material.FindInput(identifier[0].c_str());
        if (input == nullptr || identifier[0] == "$normalformat" || identifier[0] == "$outputsize")
            continue;
        const std::vector<core::string> type = ReadPresetAttribute("type", line);
        if (type.size() != 1)
            continue;
        char* parsed = nullptr;
        const long t = std::strtol(type[0].c_str(), &parsed, 10);
        // The type must be a number equal to the input's own type, so a preset from a different
        // graph cannot store a value of the wrong kind.
        if (parsed == type[0].c_str() || t == 5 || t != input->internalType)
            continue;
        const std::vector<core::string> values = ReadPresetAttribute("value", line);
        if (int(values.size()) != SubstanceComponentCount(int(t)))
            continue;
        // Starts from the current value, so components beyond the type's count keep what they had.
        SubstanceValue value = input->value;
        for (size_t c = 0; c < values.size(); ++c)
            value.scalar[c] = float(std::strtod(values[c].c_str(), nullptr));
        material.SetInput(identifier[0].c_str(), value);
    }
    material.RebuildTextures();
    return true;
}
