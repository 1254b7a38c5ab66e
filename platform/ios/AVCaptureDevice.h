#pragma once

#include <functional>

// Camera and microphone permission. The host has no capture devices unless
// a test (or the command line: "-capture-devices <camera|microphone|both>")
// adds them; a device's status starts not determined, and access requests
// wait until the test answers them.
namespace AVCaptureDevice
{
enum MediaType
{
    kMediaTypeVideo = 0,
    kMediaTypeAudio = 1,
};
enum AuthorizationStatus
{
    kNotDetermined = 0,
    kRestricted = 1,
    kDenied = 2,
    kAuthorized = 3,
};

bool HasDevice(MediaType type);
AuthorizationStatus authorizationStatus(MediaType type);
// The answer arrives later (AnswerAccessRequests), on the main thread.
void requestAccessForMediaType(MediaType type, std::function<void(bool granted)> handler);

// Test controls.
void SetDevice(MediaType type, bool present, AuthorizationStatus status);
// Answers every waiting request of the type, setting its status.
void AnswerAccessRequests(MediaType type, bool granted);
int GetWaitingRequestCount();
void Reset();
void ApplyCommandLine();
} // namespace AVCaptureDevice
