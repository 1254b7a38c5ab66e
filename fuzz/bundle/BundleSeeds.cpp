// Writes the seed corpus of the bundle-load fuzzer: bundles whose serialized
// file (a bundle table over a game object with a child, or a scene bundle's
// table) comes from the project's serialized-file writer and whose archive
// comes from the project's archive writer, in LZ4, stored and streamed
// blocks. Each seed starts with the byte that turns the checks on.
//   fuzz_bundle_seeds <root>  ->  <root>/bundle_load/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Player/PlayerStartup.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace bundle_seeds
{
std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class T> T* Make()
{
    return static_cast<T*>(Object::CreateByType(T::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
}

// The serialized file of a bundle: its table at 1, Hero and Arm with their
// transforms at 2 to 5 (a scene bundle's table names a scene instead).
bool WriteBundleFile(const std::string& path, bool scene)
{
    GameObject* hero = Make<GameObject>();
    hero->SetName("Hero");
    Transform* heroT = Make<Transform>();
    hero->AddComponentInternal(heroT);
    GameObject* arm = Make<GameObject>();
    arm->SetName("Arm");
    Transform* armT = Make<Transform>();
    arm->AddComponentInternal(armT);
    heroT->GetChildrenInternal().push_back(armT);
    armT->SetParentInternal(heroT);
    AssetBundle* table = Make<AssetBundle>();
    table->SetName("seed");
    table->m_AssetBundleName.Assign("seed", kMemString);
    table->m_Dependencies.push_back(SharedCString());
    table->m_Dependencies.back().Assign("other", kMemString);
    table->m_IsStreamedSceneAssetBundle = scene;
    AssetInfo info;
    if (!scene)
    {
        for (Object* object : {static_cast<Object*>(hero), static_cast<Object*>(heroT), static_cast<Object*>(arm),
                               static_cast<Object*>(armT)})
            table->m_PreloadTable.push_back(PPtr<Object>(object));
        info.preloadSize = 4;
        info.asset = PPtr<Object>(hero);
        table->m_MainAsset = info;
    }
    table->m_Container.emplace(core::string(scene ? "assets/Level.dazaz" : "assets/prefabs/hero.prefab"), info);
    const bool written =
        WriteObjectsToFile(core::string(path.c_str()), {{1, table}, {2, hero}, {3, heroT}, {4, arm}, {5, armT}});
    Object::Delete(table);
    DestroyGameObjectHierarchy(*hero);
    return written;
}

bool WriteArchive(const std::string& path, const std::vector<uint8_t>& file, bool streamed, CompressionType compression)
{
    ArchiveStorageWriter writer;
    if (!writer.Initialize(path.c_str(), true) || !writer.BeginBlock(streamed, compression, 1, 4096) ||
        !writer.AddData(file.data(), file.size()) || !writer.AddNode("CAB-seed", 4, 0, file.size()))
        return false;
    return writer.Finalise(nullptr);
}

// Prepends the checks byte.
void Finish(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadWhole(path);
    bytes.insert(bytes.begin(), 1);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
} // namespace bundle_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/bundle_load";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    InitRuntimeOnce();
    InitializeEngine();

    int written = 0;
    for (bool scene : {false, true})
    {
        const std::string file = folder + "/serialized.tmp";
        if (!bundle_seeds::WriteBundleFile(file, scene))
            continue;
        const std::vector<uint8_t> bytes = bundle_seeds::ReadWhole(file);
        remove(file.c_str());
        const struct
        {
            const char* name;
            bool streamed;
            CompressionType compression;
        } kinds[] = {
            {"lz4", false, kCompressionLz4}, {"stored", false, kCompressionNone}, {"streamed", true, kCompressionNone}};
        for (const auto& kind : kinds)
        {
            const std::string path = folder + "/" + (scene ? "scene-" : "assets-") + kind.name;
            if (bundle_seeds::WriteArchive(path, bytes, kind.streamed, kind.compression))
            {
                bundle_seeds::Finish(path);
                ++written;
            }
        }
    }
    printf("bundle seeds: %d written\n", written);
    return written == 6 ? 0 : 1;
}
