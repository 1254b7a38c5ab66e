// Writes a short seed corpus for the serialization fuzzers:
//   fuzz_serialize_seeds <folder>  ->  <folder>/type_tree/*, <folder>/transfer_reader/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "fuzz/serialize/FuzzSample.h"

namespace
{
void WriteSeed(const std::string& path, const std::vector<UInt8>& bytes)
{
    if (FILE* file = fopen(path.c_str(), "wb"))
    {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
}

std::vector<UInt8> BlobOf(const TypeTree& tree)
{
    std::vector<UInt8> out;
    auto put32 = [&](UInt32 v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<UInt8>(v >> (8 * i)));
    };
    put32(static_cast<UInt32>(tree.GetNodes().size()));
    put32(static_cast<UInt32>(tree.GetStringBuffer().size()));
    const UInt8* nodes = reinterpret_cast<const UInt8*>(tree.GetNodes().data());
    out.insert(out.end(), nodes, nodes + tree.GetNodes().size() * sizeof(TypeTreeEntry));
    out.insert(out.end(), tree.GetStringBuffer().begin(), tree.GetStringBuffer().end());
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    mkdir((root + "/type_tree").c_str(), 0755);
    mkdir((root + "/transfer_reader").c_str(), 0755);

    FuzzSample sample;
    sample.m_Count = 3;
    sample.m_Flag = true;
    sample.m_Name = "seed";
    sample.m_Values.push_back(1.0f);
    sample.m_Values.push_back(2.0f);
    sample.m_Items.push_back(FuzzItem{7, core::string("item"), PPtr<Object>()});
    sample.m_Tags.push_back(core::string("a"));
    sample.m_Big = 42;

    dynamic_array<UInt8> data(kMemTempAlloc);
    MemoryCacheWriter cache(data);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(cache);
    writer.TransferRoot(sample);
    writer.GetWriter().CompleteWriting();
    TypeTree tree;
    GenerateTypeTree(sample, tree, 0);
    const std::vector<UInt8> blob = BlobOf(tree);

    // Type trees: blob form (version 17), both orders flagged.
    std::vector<UInt8> seed = {7};
    seed.insert(seed.end(), blob.begin(), blob.end());
    WriteSeed(root + "/type_tree/blob17", seed);
    // A small legacy tree (version 9): "Base" of type "Thing" with one int.
    std::vector<UInt8> legacy = {3};
    auto text = [&](const char* s)
    {
        for (; *s; ++s)
            legacy.push_back(static_cast<UInt8>(*s));
        legacy.push_back(0);
    };
    auto int32 = [&](UInt32 v)
    {
        for (int i = 0; i < 4; ++i)
            legacy.push_back(static_cast<UInt8>(v >> (8 * i)));
    };
    text("Thing");
    text("Base");
    int32(4), int32(0), int32(0), int32(1), int32(0), int32(1);
    text("int");
    text("m_A");
    int32(4), int32(1), int32(0), int32(1), int32(0), int32(0);
    WriteSeed(root + "/type_tree/legacy9", legacy);

    // Object data for each reader mode; mode 3 carries its tree first.
    for (int mode = 0; mode < 3; ++mode)
    {
        std::vector<UInt8> bytes = {static_cast<UInt8>(mode), 0};
        bytes.insert(bytes.end(), data.begin(), data.end());
        WriteSeed(root + "/transfer_reader/mode" + std::to_string(mode), bytes);
    }
    std::vector<UInt8> withTree = {3, static_cast<UInt8>((blob.size() + 7) / 8)};
    withTree.insert(withTree.end(), blob.begin(), blob.end());
    withTree.resize(2 + withTree[1] * 8, 0);
    withTree.insert(withTree.end(), data.begin(), data.end());
    WriteSeed(root + "/transfer_reader/mode3", withTree);
    return 0;
}
