#pragma once

#include <string>
#include <vector>

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/TypeTreeConverters.h"

// The engine classes (the procedural ones among them) as the fuzzers and
// their seed writer need them; no class hooks run, so no worker starts.
inline void SetUpSubstanceFuzzRegistry()
{
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.BuildTypeIndices();
    RegisterDefaultConverters();
}

// A material with inputs of every kind the engine reads and two textures'
// worth of outputs, as the seeds store it.
inline void FillSeedMaterial(ProceduralMaterial& material)
{
    material.SetName("seed");
    ProceduralMaterialData& data = material.GetData();
    data.prototypeName = "graph";
    data.flags = 0x20001;
    data.loadingBehavior = 4;
    const char* visible[] = {"", "input.b > 0.5 && !input.flag", "(input[\"c\"].y - 2) * 3 >= -input.a", "input.d.w"};
    const int types[] = {0, 3, 9, 4};
    for (int i = 0; i < 4; ++i)
    {
        SubstanceInput input;
        input.name = std::string(1, char('a' + i)).c_str();
        input.label = "label";
        input.visibleIf = visible[i];
        input.internalType = types[i];
        input.internalIdentifier = UInt32(100 + i);
        input.value.scalar[0] = 0.5f * float(i);
        input.componentLabels = {"x", "y"};
        input.enumValues = {{1, "one"}, {2, "two"}};
        input.alteredTexturesUID = {7, 8};
        data.inputs.push_back(input);
    }
    SubstanceInput flag;
    flag.name = "flag";
    flag.type = 0;
    data.inputs.push_back(flag);
}

inline void FillSeedTexture(ProceduralTexture& texture)
{
    texture.SetName("seed_texture");
    texture.GetOutput().outputFormat = 1;
    texture.GetOutput().identifierPair = UInt64(7) << 32;
    texture.GetBakedParameters() = TextureParameters{4, 2, 1, 4};
    texture.GetBakedData().resize_initialized(32, UInt8(0x33));
    texture.GetTextureParameters() = TextureParameters{4, 2, 1, 4};
}
