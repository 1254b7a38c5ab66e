#pragma once

// Installs the archive module behind the file-system root, so that the
// player data archive ("data.dazaz3d" in the data folder) can be mounted.
void InstallArchiveMountHook();
