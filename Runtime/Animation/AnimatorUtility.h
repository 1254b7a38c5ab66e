#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

class GameObject;

// Names of transforms to keep whatever else they carry (for callers that
// keep a description's bones).
struct TransformKeepNames
{
    dynamic_array<core::string> names{kMemTempAlloc};
    bool keepExtraName = false;
    core::string extraName;
};

// Removes and rebuilds the bone transforms of an animated character. An
// optimized character keeps only the transforms a caller exposes and the
// objects that carry other components (renderers, scripts) with their parent
// chains, flattened under the animator's avatar root; the animator keeps the
// skeleton pose itself. De-optimizing rebuilds the bones from the avatar,
// reusing transforms that still exist by name, and gives the skinned meshes
// their bones back. Both do nothing without an animator with a valid avatar,
// or when the hierarchy is already in that form.
namespace AnimatorUtility
{
void OptimizeTransformHierarchy(GameObject& gameObject, const core::string* exposedPaths, size_t count);
void DeoptimizeTransformHierarchy(GameObject& gameObject);
// Destroys every transform of the hierarchy that carries only itself, unless
// it is named in keep, exposed (a path below the game object), a bone of a
// skinned mesh (with keepSkinBones), or the parent of a kept one.
void RemoveUnneededTransforms(GameObject& gameObject, const TransformKeepNames* keep, const core::string* exposedPaths,
                              size_t count, bool keepSkinBones);
} // namespace AnimatorUtility
