#pragma once

// The audio manager in a running script world, with the kit stand-in on a
// memory sink and the record drivers the test gives, while alive. Scripts
// then create, read and write real clips and record from the microphone.
// The executable links the audio module.

#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "platform/audio/AudioKit.h"
#include "tests/support/ObjectWorld.h"

class ScriptAudioManager
{
public:
    explicit ScriptAudioManager(std::vector<KitRecordDriver> recordDrivers = {})
    {
        RegisterAudioModule();
        ManagerTable::InitializeClasses();
        Sink() = &m_Sink;
        SetAudioKitSystemCreatedHook(&UseSink);
        m_Manager = CreateObject<AudioManager>();
        m_Manager->Reset();
        SetManagerPtrInContext(kAudioManager, m_Manager);
        m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        if (m_Manager->GetFMODSystem() != nullptr)
            m_Manager->GetFMODSystem()->SetRecordDrivers(std::move(recordDrivers));
    }
    ~ScriptAudioManager()
    {
        SetManagerPtrInContext(kAudioManager, nullptr);
        Object::Delete(m_Manager);
        SetAudioKitSystemCreatedHook(nullptr);
        Sink() = nullptr;
        UnregisterAudioModule();
    }
    ScriptAudioManager(const ScriptAudioManager&) = delete;
    ScriptAudioManager& operator=(const ScriptAudioManager&) = delete;

    bool Running() const { return m_Manager != nullptr && m_Manager->IsKitRunning(); }
    AudioManager& Manager() { return *m_Manager; }

private:
    static KitMemorySink*& Sink()
    {
        static KitMemorySink* sink = nullptr;
        return sink;
    }
    static void UseSink(FMOD::System* system) { system->SetOutputSink(Sink()); }

    KitMemorySink m_Sink;
    AudioManager* m_Manager = nullptr;
};
