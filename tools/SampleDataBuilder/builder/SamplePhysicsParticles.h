#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/core/Types.h"

class GameObject;
class Object;
class PhysicsManager;
class SampleSceneAssets;
class Transform;
class Vector3f;
struct SampleSceneNode;

// The scene's physics and particles as the data builder writes them: box
// colliders and rigid bodies on scene objects, the physics settings of the
// global managers, the lamp's spark emitter and the cylinder the lighthouse's
// tower is made of.

// Takes the node attributes "collider", "boxSize", "boxCenter", "rigidbody",
// "particles" (Sparks or Embers), "collisionPlane" (the object whose
// transform is the plane the embers bounce on: its up axis through its
// position) and "active": true when the key is one of them, with ok false
// for a bad value.
bool ApplySamplePhysicsParticlesAttribute(const std::string& key, const std::string& value, SampleSceneNode& node,
                                          bool& ok);

// Adds the node's rigid body, collider and particle system (with its renderer
// over the node's material) to the game object, each passed to add in that
// order. findTransform gives a scene object's transform by its name. False
// with a message naming the node when its material cannot be made or its
// collision plane's object is not in the scene.
bool AddSamplePhysicsAndParticles(GameObject& go, const SampleSceneNode& node, SampleSceneAssets& assets,
                                  const std::function<void(Object*)>& add,
                                  const std::function<Transform*(const std::string&)>& findTransform,
                                  std::string& error);

// The physics settings: the default gravity (9.81 downwards) and thresholds.
PhysicsManager* CreateSamplePhysicsManager();

// The spark emitter's fixed seed: two runs emit the same sparks.
constexpr SInt32 kSampleSparksSeed = 20261219;
constexpr SInt32 kSampleEmbersSeed = 20261229;

// A closed cylinder along y, unit diameter and unit height, centred, with
// smooth sides (24 segments) and flat caps, appended to the lists.
void AppendSampleCylinder(std::vector<Vector3f>& positions, std::vector<Vector3f>& normals, std::vector<float>& uvs,
                          std::vector<UInt32>& indices);
