#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Vector4f.h"
#include "platform/gi/EnlightenKit.h"

class FileAccessor;

// The precomputed realtime GI data: one file per (hash, kind) in a scene's
// GI folder, named "<first two hex digits>/<32 hex digits>.<kind>", the
// platform kinds with ".neo" after the kind.

// A system's visibility data: one 16-byte-aligned block.
struct GIVisibilityData
{
    void* data = nullptr;
    SInt32 length = 0;
};

// Per-texel chart ids ("ecm"): width x height 4-byte texels, none when the
// image is empty.
struct GITextureImage
{
    UInt8* texels = nullptr;
    SInt32 width = 0;
    SInt32 height = 0;
};

// A probe set's positions ("pos"), 16 bytes each.
typedef dynamic_array<Vector4f> ProbeSetPositions;

// Platform names by index: 0 "ref", 1 "sse", 2-4 "nil", 5 and -1 (this
// runtime) "neo", anything else "nil".
const char* GetGIPlatformName(int index);

// The hash's 16 bytes in stored order as 32 lowercase hex digits.
core::string GIHashToHex(const Hash128& hash);

// "ab/ab01...ef.<suffix>" for the hash's 16 bytes in stored order.
core::string GIDataFileName(const Hash128& hash, const char* suffix);

// Opens folder/name for reading. Under "archive:/" a missing file is looked
// for again in the "Lightmaps" folder two levels up, silently. When both
// fail and silent is off, logs "Failed opening GI file: '<name>'.".
bool OpenGIDataFile(FileAccessor& file, const core::string& folder, const core::string& name, bool silent = false);

// The kind parsers over a stream. Every count and size is checked against
// what is left of the stream before anything is allocated.
GIVisibilityData* ReadVisibilityData(Geo::IGeoStream& stream);
bool ReadGITextureImage(Geo::IGeoStream& stream, GITextureImage& image);
bool ReadProbeSetPositions(Geo::IGeoStream& stream, ProbeSetPositions& positions);

void ReleaseVisibilityData(GIVisibilityData* data);
void ReleaseGITextureImage(GITextureImage* image);
void ReleaseProbeSetPositions(ProbeSetPositions* positions);

// One reader a kind: opens the hash's file in folder, parses it and hands
// the object to the caller (out is set only on success). A missing file
// logs the open failure; a file that does not parse logs "Failed reading
// from: '<name>'.".
bool ReadGIInputWorkspaceFile(Enlighten::InputWorkspace*& out, const core::string& folder, const Hash128& hash);
bool ReadGIVisibilityFile(GIVisibilityData*& out, const core::string& folder, const Hash128& hash);
bool ReadGIClusterAlbedoFile(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder,
                             const Hash128& hash);
bool ReadGIRadSystemCoreFile(Enlighten::RadSystemCore*& out, const core::string& folder, const Hash128& hash);
bool ReadGIRGBXTextureFile(Geo::GeoRGBXTexture*& out, const core::string& folder, const Hash128& hash);
bool ReadGIEcmFile(GITextureImage*& out, const core::string& folder, const Hash128& hash);
bool ReadGIRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const core::string& folder, const Hash128& hash);
bool ReadGIProbeSetPositionsFile(ProbeSetPositions*& out, const core::string& folder, const Hash128& hash);
