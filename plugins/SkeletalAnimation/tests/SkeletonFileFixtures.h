/*
 * Supplies the shared input for skeleton reading tests: an attachment loader that needs no atlas,
 * and a JSON skeleton with nearly every kind of entry a reader must handle. A reader asks the
 * loader for an empty attachment of the right class, and the loader presets texture corners for
 * regions and meshes only. The JSON mixes given and omitted values, so defaults are exercised
 * along with explicit settings, and includes a weighted mesh, a linked mesh and an empty clip.
 * Because the binary fixture describes the same skeleton, a change to the JSON has to be made
 * there as well.
 */
#pragma once

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/AtlasAttachmentLoader.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"

namespace skeletal_test_support
{
// Makes attachments without an atlas: every region covers the whole page.
struct PlainAttachmentLoader : AttachmentLoader
{
    // The skin and the last string go unused: no page is looked up, so a region with a path of its
    // own, such as plain with the path other, gets the same full-page corners as the rest.
    RegionAttachment* NewRegionImpl(Skin*, System::String* name, System::String*)
    {
        RegionAttachment* region = ro2ded::New<RegionAttachment>(name);
        // The corners run from (0, 0) to (1, 1), so a region's texture coordinates depend on
        // nothing outside this loader and can be predicted in a test.
        region->SetUvs(0, 0, 1, 1, false);
        return region;
    }
    // Returns the mesh with only its name and texture corner set. Vertices, triangles and the rest
    // are left for the caller to fill in.
    MeshAttachment* NewMeshImpl(Skin*, System::String* name, System::String*)
    {
        MeshAttachment* mesh = ro2ded::New<MeshAttachment>(name);
        // Only the far corner is set; the near one keeps the value a new mesh starts with. Without
        // this the mesh would have no page extent set by its loader.
        mesh->regionU2 = mesh->regionV2 = 1;
        return mesh;
    }
    // Boxes and paths are not drawn from a texture, so a bare object with its name is enough.
    BoundingBoxAttachment* NewBoxImpl(Skin*, System::String* name) { return ro2ded::New<BoundingBoxAttachment>(name); }
    PathAttachment* NewPathImpl(Skin*, System::String* name) { return ro2ded::New<PathAttachment>(name); }

    // Describes the class to the runtime and ties the four methods above to the slots of the
    // AttachmentLoader interface. They are not C++ overrides, so a call through the interface
    // finds them by this table. A method whose parameters change must still match the slot it is
    // bound to.
    static void DefineClass(ro2ded::ClassBuilder<PlainAttachmentLoader>& c)
    {
        c.Name("SkeletalTests.dll", "", "PlainAttachmentLoader")
            .Implements<AttachmentLoader>()
            .Override(NewRegionSlot, &PlainAttachmentLoader::NewRegionImpl)
            .Override(NewMeshSlot, &PlainAttachmentLoader::NewMeshImpl)
            .Override(NewBoundingBoxSlot, &PlainAttachmentLoader::NewBoxImpl)
            .Override(NewPathSlot, &PlainAttachmentLoader::NewPathImpl);
    }
};

// One skeleton that touches every section and timeline kind; the binary
// fixture encodes the same skeleton.
inline const char* const kFullSkeletonJson = R"({
"skeleton": {"hash": "h1", "version": "3.6", "width": 120, "height": 240, "fps": 30, "images": "./img/"},
"bones": [
  {"name": "root"},
  {"name": "hip", "parent": "root", "length": 10, "x": 3, "y": -2, "rotation": 90, "scaleX": 2, "shearY": 5,
   "transform": "NOSCALE"},
  {"name": "arm", "parent": "hip", "transform": "onlyTranslation"},
  {"name": "target", "parent": "root", "x": 50}
],
"slots": [
  {"name": "body", "bone": "hip", "attachment": "body", "color": "ff800080"},
  {"name": "arm", "bone": "arm", "blend": "additive"},
  {"name": "rail", "bone": "root", "attachment": "rail"}
],
"ik": [{"name": "reach", "order": 2, "bones": ["hip", "arm"], "target": "target", "bendPositive": false, "mix": 0.5}],
"transform": [{"name": "follow", "order": 1, "bones": ["arm"], "target": "target", "x": 4, "rotation": 30,
               "translateMix": 0.25}],
"path": [{"name": "ride", "bones": ["arm"], "target": "rail", "positionMode": "FIXED", "spacingMode": "percent",
          "rotateMode": "chainScale", "position": 5, "spacing": 0.5, "rotateMix": 0.75}],
"skins": {
  "default": {
    "body": {
      "body": {"x": 1, "y": 2, "rotation": 45, "width": 40, "height": 20, "color": "00ff00ff"},
      "box": {"type": "boundingbox", "vertexCount": 2, "vertices": [0, 0, 10, 10]},
      "quad": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "vertices": [0, 0, 10, 0, 10, 10, 0, 10],
               "triangles": [0, 1, 2, 2, 3, 0], "hull": 4, "edges": [0, 2, 2, 4], "width": 10, "height": 10},
      "weighted": {"type": "mesh", "uvs": [0, 0, 1, 1], "vertices": [1, 1, 2, 3, 1, 2, 0, 4, 5, 0.5, 1, 6, 7, 0.5],
                   "triangles": [0, 1, 0], "edges": []}
    },
    "rail": {"rail": {"type": "path", "closed": true, "vertexCount": 3, "vertices": [0, 0, 1, 1, 2, 2],
                      "lengths": [7]}}
  },
  "alt": {
    "body": {"link": {"type": "linkedmesh", "parent": "quad", "skin": "default", "deform": false}},
    "arm": {"plain": {"path": "other"}}
  }
},
"events": {"step": {"int": 3, "float": 1.5, "string": "left"}, "quiet": {}},
"animations": {
  "walk": {
    "slots": {"body": {"color": [{"time": 0, "color": "ffffffff", "curve": "stepped"}, {"time": 0.5, "color": "00000000"}],
                       "attachment": [{"time": 0, "name": "quad"}, {"time": 1, "name": null}]}},
    "bones": {"hip": {"rotate": [{"time": 0, "angle": 10, "curve": [0.25, 0, 0.75, 1]}, {"time": 2, "angle": 20}],
                      "translate": [{"time": 0, "x": 1}, {"time": 1, "y": 2}],
                      "scale": [{"time": 0}], "shear": [{"time": 0.25, "x": 3, "y": 4}]}},
    "ik": {"reach": [{"time": 0, "mix": 0.25, "bendPositive": true}]},
    "transform": {"follow": [{"time": 0, "rotateMix": 0.5}]},
    "paths": {"ride": {"position": [{"time": 0, "position": 2}], "spacing": [{"time": 0, "spacing": 3}],
                       "mix": [{"time": 0, "translateMix": 0.5}], "other": [{"time": 9}]}},
    "deform": {"default": {"body": {"quad": [{"time": 0}, {"time": 1, "offset": 2, "vertices": [1, 1]}]}}},
    "drawOrder": [{"time": 0, "offsets": [{"slot": "rail", "offset": -2}]}, {"time": 1, "offsets": []}],
    "events": [{"time": 2.5, "name": "step"}, {"time": 3, "name": "quiet", "int": 7, "string": "s"}]
  },
  "idle": {}
}
})";
} // namespace skeletal_test_support
