#pragma once

// Routes the scene manager's loaded, unloaded and active-scene-changed
// notifications to the managed SceneManager (its Internal_ methods); nothing
// is called while no scripting manager exists.
void InstallSceneManagerScriptingCallbacks();
