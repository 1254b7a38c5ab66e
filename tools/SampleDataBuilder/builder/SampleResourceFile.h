#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"

class Object;

// What the global managers' resource table lists: objects of the file named
// by path (written beside "globalgamemanagers"), under their resource paths.
struct SampleResourceFile
{
    std::string path;
    // Local identifier and object, as the file stores them.
    std::vector<std::pair<SInt64, Object*>> objects;
    // Resource path (any case) -> the object it loads; the table keeps the
    // object's dependency record: the file's scripts first, then the rest.
    std::vector<std::pair<std::string, Object*>> entries;
};

class ResourceManager;
class SampleSceneAssets;
// Writes a file of objects holding the resource table, which gets the
// resource file's entries and dependency records first; the file refers to
// the resource file through an external entry. The assets' shaders among the
// objects are written in their stored forms.
bool WriteSampleObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects,
                            const SampleResourceFile& resources, ResourceManager& table, SampleSceneAssets& assets);

class MonoScript;
class MonoBehaviour;
class Texture2D;
// The built-in GUI skin "GameSkin/GameSkin.guiskin" (the engine's default
// skin) and its script asset, under their built-in local identifiers: scripts'
// GUI passes begin with it. Its box style has a dark translucent panel
// ("GameSkin/box.png"), its window style a light one ("GameSkin/window.png").
// Needs the managed runtime.
class SampleGameSkin
{
public:
    SampleGameSkin() = default;
    SampleGameSkin(const SampleGameSkin&) = delete;
    SampleGameSkin& operator=(const SampleGameSkin&) = delete;
    ~SampleGameSkin();
    // Makes the skin and appends it; nothing when its class does not bind.
    void AddTo(std::vector<std::pair<SInt64, Object*>>& objects);

private:
    MonoScript* m_Script = nullptr;
    MonoBehaviour* m_Skin = nullptr;
    // The backgrounds of its panels and controls (the built-in textures).
    std::vector<Texture2D*> m_Textures;
};
