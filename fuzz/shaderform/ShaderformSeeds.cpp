// Writes the seed corpus of the compute-shader fuzzer with the project's
// file writer: a shader with two variants, kernels with every resource list,
// code that needs padding and constant buffers with parameters, in both
// byte orders, with and without type trees.
//   fuzz_shaderform_seeds <root>  ->  <root>/compute_shader/*
#include <string>

#include "Runtime/ShaderForm/ComputeShader.h"
#include "fuzz/FuzzSeedLayouts.h"
#include "fuzz/shaderform/FuzzComputeShaderSetup.h"

namespace
{
ComputeShaderResource Resource(const char* name, SInt32 bindPoint)
{
    ComputeShaderResource r;
    r.name.Init(name);
    r.generatedName.Init(name);
    r.bindPoint = bindPoint;
    r.counter = {bindPoint, 4};
    return r;
}

void FillShader(ComputeShader& shader)
{
    shader.SetName("seed");
    for (SInt32 renderer : {11, 16})
    {
        ComputeShaderVariant variant;
        variant.targetRenderer = renderer;
        variant.targetLevel = renderer == 11 ? 3 : 0;
        variant.resourcesResolved = renderer == 11;
        ComputeShaderCB cb;
        cb.name.Init("Globals");
        cb.byteSize = 96;
        ComputeShaderParam matrix;
        matrix.name.Init("_Matrix");
        matrix.rowCount = 4;
        matrix.colCount = 4;
        ComputeShaderParam values;
        values.name.Init("_Values");
        values.offset = 64;
        values.arraySize = 2;
        values.colCount = 1;
        cb.params = {matrix, values};
        variant.constantBuffers = {cb};
        ComputeShaderKernel kernel;
        kernel.name.Init("CSMain");
        kernel.cbs = {Resource("Globals", 0)};
        kernel.textures = {Resource("_Input", 1)};
        kernel.builtinSamplers = {{(2 << 16) | 1, 1}};
        kernel.inBuffers = {Resource("_Items", 2)};
        kernel.outBuffers = {Resource("_Result", 3)};
        const char code[] = "void main() {}";
        kernel.code.assign(code, code + 5);
        kernel.threadGroupSize[0] = 64;
        kernel.threadGroupSize[1] = 1;
        kernel.threadGroupSize[2] = 1;
        variant.kernels = {kernel, kernel};
        variant.kernels[1].name.Init("Second");
        shader.GetVariants().push_back(variant);
    }
}

bool WriteShader(SerializedFileWriter& writer, const std::string& path)
{
    ComputeShader shader(kMemTempAlloc, kCreateObjectDefault);
    FillShader(shader);
    writer.AddObject(1, shader);
    return writer.WriteToFile(path.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    return fuzz_seed_layouts::WriteEveryLayout(argc, argv, SetUpComputeShaderFuzzRegistry, "compute_shader", "compute",
                                               WriteShader);
}
