#pragma once

#include <string>

class MonoBehaviour;
class SampleSceneAssets;
struct SampleSceneNode;

// The interface atlases the data builder draws and the fields a scene's
// component takes from its node's "atlas=" and "<field>Rect=" attributes.
//
// "Harbour" (96 x 48 pixels): "Button", a rounded sky-blue slab with a dark
// rim at (0, 0, 48, 48), and "Backing", a white rounded panel for tinting at
// (56, 0, 32, 32), both sliced with 12-pixel borders (rectangles from the
// atlas's top-left corner). Its material draws through the toolkit's default
// shader "Toolkit/Unlit Tinted".
bool SampleUIAtlasExists(const std::string& name);

// Sets the component's fields: for an atlas, "atlasMaterial" (the atlas's
// material, drawn and added to the assets once), "buttonSprite",
// "backingSprite" and "buttonBorder" (x, y, width, height and left, bottom,
// right, top as four floats); for each "<field>Rect" its four values. False
// with a message naming the node and the field the component lacks.
bool SetSampleInterfaceFields(MonoBehaviour& component, const SampleSceneNode& node, SampleSceneAssets& assets,
                              std::string& error);
