// Writes the seed corpus of the Metal program-code fuzzer: code laid out as
// the shader side stores it (source offset, entry name, source) for vertex
// and fragment programs with structures, attributes, constant buffers and
// textures, one whose entry point the source lacks, one without source and
// one whose name runs into the source.
//   fuzz_gfxdevice_seeds <root>  ->  <root>/metal_program_code/*
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace gfx_device_seeds
{
const char kVertex[] = "#include <metal_stdlib>\n"
                       "using namespace metal;\n"
                       "struct VGlobals { float4x4 dazaz_ObjectToWorld; float4x4 dazaz_MatrixVP; };\n"
                       "struct VertexInput { float4 _glesVertex [[attribute(0)]]; float4 _glesMultiTexCoord0 "
                       "[[attribute(3)]]; };\n"
                       "struct VertexOutput { float4 position [[position]]; float2 uv; };\n"
                       "vertex VertexOutput vmain(VertexInput in [[stage_in]], constant VGlobals& globals "
                       "[[buffer(0)]])\n"
                       "{\n    VertexOutput out;\n    out.uv = in._glesMultiTexCoord0.xy;\n"
                       "    out.position = globals.dazaz_MatrixVP * (globals.dazaz_ObjectToWorld * in._glesVertex);\n"
                       "    return out;\n}\n";
const char kFragment[] = "#include <metal_stdlib>\n"
                         "using namespace metal;\n"
                         "struct FGlobals { half4 _Color; };\n"
                         "struct VertexOutput { float4 position [[position]]; float2 uv; };\n"
                         "fragment half4 fmain(VertexOutput in [[stage_in]], constant FGlobals& globals "
                         "[[buffer(0)]], texture2d<half> _MainTex [[texture(0)]], sampler sampler_MainTex "
                         "[[sampler(0)]])\n"
                         "{\n    return _MainTex.sample(sampler_MainTex, in.uv) * globals._Color;\n}\n";

// The type byte (even: vertex, odd: fragment), then the stored code.
bool Write(const std::string& path, uint8_t type, const std::string& entry, const std::string& source)
{
    std::string code(4, '\0');
    const uint32_t offset = uint32_t(4 + entry.size() + 1);
    std::memcpy(&code[0], &offset, 4);
    code += entry;
    code.push_back('\0');
    code += source;
    std::ofstream out(path, std::ios::binary);
    out.put(char(type));
    out.write(code.data(), std::streamsize(code.size()));
    return bool(out);
}
} // namespace gfx_device_seeds

int main(int argc, char** argv)
{
    namespace s = gfx_device_seeds;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/metal_program_code";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    bool ok = s::Write(dir + "/vertex", 0, "vmain", s::kVertex);
    ok &= s::Write(dir + "/fragment", 1, "fmain", s::kFragment);
    ok &= s::Write(dir + "/missing-entry", 1, "other", s::kFragment);
    ok &= s::Write(dir + "/no-source", 0, "vmain", "");
    // The offset points inside the name: it has no end before the source.
    std::ofstream run(dir + "/name-into-source", std::ios::binary);
    const uint8_t unterminated[] = {0, 6, 0, 0, 0, 'v', 'm', 'a', 'i', 'n'};
    run.write(reinterpret_cast<const char*>(unterminated), sizeof(unterminated));
    ok &= bool(run);
    return ok ? 0 : 1;
}
