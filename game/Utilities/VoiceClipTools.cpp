#include "game/Utilities/VoiceClipTools.h"

#include <algorithm>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Microphone.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace
{
DazazEngine::AudioClip* ClipOf(DazazEngine::AudioSource* source)
{
    DazazEngine::AudioClip* clip = source == nullptr ? nullptr : source->get_clip();
    if (clip == nullptr)
        GameLog::LogError(System::String::New("VoiceClipTools: the audio source has no clip"));
    return clip;
}
} // namespace

float VoiceClipTools::LevelOf(const float* samples, int32_t count)
{
    float level = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        if (level < samples[i])
            level += samples[i];
    return level;
}

float VoiceClipTools::GetMicrophoneLevel(DazazEngine::AudioSource* source)
{
    if (!DazazEngine::Microphone::IsRecording(nullptr))
        return 0.0f;
    DazazEngine::AudioClip* clip = ClipOf(source);
    if (clip == nullptr)
        return 0.0f;
    int32_t start = std::max(0, DazazEngine::Microphone::GetPosition(nullptr) - (kLevelWindow + 1));
    auto* window = System::ArrayOf<float>::New(kLevelWindow);
    clip->GetData(window, start);
    return LevelOf(window->Data(), kLevelWindow);
}

bool VoiceClipTools::HasSound(DazazEngine::AudioSource* source)
{
    DazazEngine::AudioClip* clip = ClipOf(source);
    if (clip == nullptr)
        return false;
    int64_t n = static_cast<int64_t>(clip->get_samples()) * clip->get_channels();
    if (n <= 0 || n > INT32_MAX)
        return false;
    auto* values = System::ArrayOf<float>::New(static_cast<int32_t>(n));
    clip->GetData(values, 0);
    const float* data = values->Data();
    return std::any_of(data, data + n, [](float v) { return v != 0.0f; });
}

DazazEngine::AudioClip* VoiceClipTools::CopyWithFrequency(DazazEngine::AudioSource* source, int32_t frequency)
{
    DazazEngine::AudioClip* clip = ClipOf(source);
    if (clip == nullptr)
        return nullptr;
    int64_t n = static_cast<int64_t>(clip->get_samples()) * clip->get_channels();
    if (n <= 0 || n > INT32_MAX)
        return nullptr;
    auto* values = System::ArrayOf<float>::New(static_cast<int32_t>(n));
    clip->GetData(values, 0);
    DazazEngine::AudioClip* copy = DazazEngine::AudioClip::Create(
        System::String::New("VoiceCopy"), static_cast<int32_t>(n), clip->get_channels(), frequency, false);
    if (copy != nullptr)
        copy->SetData(values, 0);
    return copy;
}

void VoiceClipTools::DefineClass(ro2ded::ClassBuilder<VoiceClipTools>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VoiceClipTools")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("GetMicrophoneLevel", &VoiceClipTools::GetMicrophoneLevel)
        .Method("HasSound", &VoiceClipTools::HasSound)
        .Method("CopyWithFrequency", &VoiceClipTools::CopyWithFrequency);
}
