#pragma once

#include "Runtime/core/strings/CoreString.h"

// The player's data folders, as the managed API and the caching code ask
// for them.

// The application contents folder joined with "Data".
core::string GetDataFolder();
// The data folder joined with "Raw" (streaming assets).
core::string GetStreamingAssetsPath();
// Always the relative name "Shared".
core::string GetSharedFolder();
// The documents folder, created with its parents when missing; empty when
// there is none or it cannot be created.
core::string GetPersistentDataPath();
// The caches folder, created with its parents when missing; empty when there
// is none or it cannot be created.
core::string GetTemporaryCachePath();

// Where the app shell keeps the documents and caches folders. Without a
// provider the local file system's persistent and cache folders serve.
typedef core::string (*ShellFolderFunction)();
void SetShellFolderProvider(ShellFolderFunction documentsFolder, ShellFolderFunction cachesFolder);
