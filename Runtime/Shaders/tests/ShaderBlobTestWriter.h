#pragma once

// The blob writer's records for the blob tests, the end-to-end shader test
// and the fuzz seeds, with an entry that carries every kind of content.

#include "tools/StoredShaderWriter/ShaderBlobWriter.h"

namespace shader_blob_test
{
using namespace shader_blob_writer;

// An entry with every kind of content: keywords, code, channels, loose
// parameters, two constant buffers and one binding of each kind.
inline BlobEntry SampleEntry()
{
    BlobEntry entry;
    entry.programType = 9;
    entry.keywords = {"DIRECTIONAL", "SHADOWS_SCREEN"};
    entry.code = {'v', 'o', 'i', 'd', ' ', 'm', 'a', 'i', 'n', '(', ')', '{', '}'};
    entry.sourceMask = 0x100;
    entry.channels = {{0, 0}, {3, 2}, {5, 2}};
    BlobGroup loose{"", 0, {}};
    loose.params.push_back(BlobParam{"_Color", 0, 1, 4, 0, 0, 16});
    loose.params.push_back(BlobParam{"dazaz_MatrixVP", 0, 4, 4, 1, 0, 0});
    BlobGroup perDraw{"DazazPerDraw", 128, {}};
    perDraw.params.push_back(BlobParam{"dazaz_ObjectToWorld", 0, 4, 4, 1, 0, 0});
    BlobGroup perMaterial{"PerMaterial", 32, {}};
    perMaterial.params.push_back(BlobParam{"_Cutoff", 0, 1, 1, 0, 0, 4});
    perMaterial.params.push_back(BlobParam{"_Offsets", 0, 1, 4, 0, 2, 16});
    entry.groups = {loose, perDraw, perMaterial};
    entry.bindings = {BlobBinding{"_MainTex", 0, 0, 0xFFFFFF02u},
                      BlobBinding{"_BumpMap", 0, 1, 3 * 256 + 2},
                      BlobBinding{"DazazPerDraw", 1, 2, 0},
                      BlobBinding{"_Points", 2, 3, 0},
                      BlobBinding{"_Output", 3, 4, 7},
                      BlobBinding{"_Unknown", 9, 5, 0}};
    return entry;
}

} // namespace shader_blob_test
