#pragma once

#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/callbacks/CallbackArray.h"

class DazazScene;
class MessageIdentifier;

// Sent with the build index (int) to every active game object after a
// single-mode scene load.
extern MessageIdentifier kOnLevelWasLoaded;

// How a loaded scene is activated.
enum LoadSceneMode
{
    kLoadSceneSingle = 0,
    kLoadSceneAdditive = 1,
    kLoadSceneFirst = 2,
};

// What a finished scene load reports to its timing subscribers.
struct SceneLoadTimings
{
    int buildIndex;
    float performMs;
    float finalIntegrationMs;
    float totalIntegrationMs;
    float sinceStartMs;
};
typedef CallbackArrayBase<const SceneLoadTimings&, const char*> SceneLoadTimingCallbacks;
SceneLoadTimingCallbacks& GetSceneLoadTimingCallbacks();

// Loads a scene's shared assets and level file on the loading thread, keeps
// the level's scene objects for their wake-up, and activates the scene on the
// main thread. With scene activation held, the operation waits first in line
// at progress 0.9.
class LoadSceneOperation : public LoadOperation
{
public:
    // Takes one reference on the scene.
    LoadSceneOperation(DazazScene* scene, const core::string& levelPath, int mode, bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    bool GetAllowSceneActivation() override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }
    void ReportTimings(float performMs, float finalIntegrationMs, float totalIntegrationMs,
                       float sinceStartMs) override;

    DazazScene* GetScene() const { return m_Scene; }
    const core::string& GetLevelPath() const { return m_LevelPath; }
    int GetMode() const { return m_Mode; }

private:
    void ActivateSingle();
    void AwakeScene(bool postLoad);
    void ClearAwakeGroups();

    DazazScene* m_Scene;
    core::string m_LevelPath;
    dynamic_array<ExtractedQueuedObject> m_AwakeGroups[kWakeUpGroupCount];
    int m_Mode;
    bool m_AllowSceneActivation;
    bool m_ExtraStepTaken;
    bool m_MustCompleteNextFrame;
};

// Unloads one scene when the main thread integrates it.
class UnloadSceneOperation : public PreloadManagerOperation
{
public:
    explicit UnloadSceneOperation(int handle) : m_Handle(handle) {}

    void Perform() override {}
    void IntegrateMainThread() override;

private:
    int m_Handle;
};
