#pragma once

#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/AsyncOperation.h"
#include "platform/ios/NSPropertyList.h"

// Engine-side pieces of the Application internal calls that tests and other
// callers reach directly.

// The log forwarder to the managed Application.CallLogCallback: registered
// at most once (true) or removed (false).
void SetApplicationLogCallbackDefined(bool defined);
bool IsApplicationLogCallbackDefined();

// The screenshot path of a script-given file name: the documents folder
// joined with the name. Empty, with an error logged, for a name that would
// leave the folder (a path separator or "..").
core::string ScreenshotPathForFileName(const core::string& fileName);

// 0 none, 1 carrier data network, 2 local area network.
int InternetReachabilityFromFlags(bool readable, unsigned int flags);

// Combined permission state of the devices in mode (bit 1 camera, bit 2
// microphone): 0 undetermined, 1 granted, 2 denied.
int GetUserAuthorizationState(int mode);
// The native operation of a permission request (one reference for the
// caller), or null with an error when a request is pending.
AsyncOperation* RequestUserAuthorizationOperation(int mode);
// Main thread, once the shell has seen every answer to the pending request:
// the request is done, its waiting coroutine resumes and it stops pending.
void CompleteUserAuthorization();

// Facts about the installed application. The texts are cached once read
// (main thread); the install mode is detected once per process, from any
// thread.
core::string GetBundleIdentifier();
// "CFBundleShortVersionString", else "CFBundleVersion".
core::string GetBundleVersion();
// "Apple Store" for store installations, else empty.
core::string GetInstallerName();
// 1 store, 2 developer build, 3 ad hoc, 4 enterprise.
int GetInstallMode();
// The property list inside the bundle's "embedded.mobileprovision", or null
// when there is none or it does not parse.
NSPlistRef ReadProvisioningProfile();
// The install mode a profile (null: none) stands for.
int InstallModeForProvisioningProfile(const NSPlistRef& profile);

// The file system's set-flags operation for the backup flag: mask and flags
// bit 0x1 or 0x8 mark the file as excluded from backups, mask bit 0x8 with
// neither flag clears the mark; other requests do nothing and succeed.
bool SetFileBackupExclusion(const core::string& path, unsigned mask, unsigned flags);
