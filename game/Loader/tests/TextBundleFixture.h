#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/Misc/TextAsset.h"

namespace text_bundle_fixture
{
// The archive of a bundle of text assets: each (container key, text) becomes
// a text asset named after the key's file name without its last extension.
inline std::vector<uint8_t> MakeTextBundle(const std::string& folder, const std::string& bundleName,
                                           const std::vector<std::pair<std::string, std::string>>& texts)
{
    AssetBundle* bundle = static_cast<AssetBundle*>(
        Object::CreateByType(AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    bundle->SetName(bundleName.c_str());
    bundle->m_AssetBundleName.Assign(bundleName.c_str(), kMemString);
    bundle->m_RuntimeCompatibility = 1;
    bundle->m_IsStreamedSceneAssetBundle = false;
    std::vector<std::pair<SInt64, Object*>> stored{{1, bundle}};
    std::vector<Object*> made;
    for (const auto& [key, text] : texts)
    {
        TextAsset* asset = static_cast<TextAsset*>(
            Object::CreateByType(TextAsset::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        std::string name = key.substr(key.find_last_of('/') + 1);
        name = name.substr(0, name.find_last_of('.'));
        asset->SetName(name.c_str());
        // Whole, so that a precompiled script's bytes (which hold NULs) are
        // stored as they are.
        asset->SetScriptText(core::string(text.data(), text.size()));
        AssetInfo info;
        info.preloadIndex = static_cast<int>(bundle->m_PreloadTable.size());
        info.preloadSize = 1;
        info.asset = PPtr<Object>(asset);
        bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
        bundle->m_Container.emplace(core::string(key.c_str()), info);
        stored.push_back({static_cast<SInt64>(stored.size() + 1), asset});
        made.push_back(asset);
    }
    const std::string path = folder + "/text-bundle.serialized";
    const bool written = WriteObjectsToFile(core::string(path.c_str()), stored);
    Object::Delete(bundle);
    for (Object* object : made)
        Object::Delete(object);
    EXPECT_TRUE(written);
    std::string node = "CAB-" + bundleName;
    return bundle_test::MakeBundleArchive(bundle_test::ReadBytes(path), node);
}
} // namespace text_bundle_fixture
