// Reads arbitrary text as the sample project's source files: project
// settings, the scene description, a material and a shader source. A bad
// file is a message naming it; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleShaderCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    switch (data[0] & 3)
    {
    case 0:
    {
        std::map<std::string, std::string> settings;
        ParseProjectSettings(text, settings, error);
        break;
    }
    case 1:
    {
        std::vector<SampleSceneNode> nodes;
        ParseSceneText(text, nodes, error);
        break;
    }
    case 2:
    {
        SampleMaterial material;
        ParseMaterialText(text, "Materials/F.txt", material, error);
        break;
    }
    default:
    {
        stored_shader_writer::StoredShader shader;
        CompileSampleShader(text, "Shaders/F.shader", shader, error);
        break;
    }
    }
    return 0;
}
