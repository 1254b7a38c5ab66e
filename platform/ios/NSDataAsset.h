#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A named data asset of the application bundle's asset catalog. The stand-in
// keeps each asset as a file of the folder "DataAssets" in the main bundle,
// the asset's name being its path below that folder (names may hold "/").
// The bytes are read on demand, at any 64-bit offset.
class NSDataAsset
{
public:
    // The asset of that name, or null when the catalog holds none. Names that
    // are empty, absolute, or hold an empty, "." or ".." component name no
    // asset: they could reach outside the catalog folder.
    static std::unique_ptr<NSDataAsset> initWithName(const std::string& name);
    ~NSDataAsset();
    NSDataAsset(const NSDataAsset&) = delete;
    NSDataAsset& operator=(const NSDataAsset&) = delete;

    uint64_t length() const { return m_Length; }
    // Copies size bytes from offset into buffer; false when the range is not
    // inside the data or the read fails.
    bool getBytes(void* buffer, uint64_t offset, uint64_t size) const;

    // The catalog folder of the main bundle.
    static std::string catalogPath();

private:
    NSDataAsset(std::string name, int descriptor, uint64_t length);

    std::string m_Name;
    int m_Descriptor;
    uint64_t m_Length;
};
