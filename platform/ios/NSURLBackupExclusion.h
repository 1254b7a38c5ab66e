#pragma once

#include <string>

// The "excluded from backup" resource value of files. Linux keeps no device
// backups, so the marks are recorded in memory, where tests read them.
bool NSURLSetExcludedFromBackup(const std::string& path);
bool NSURLIsExcludedFromBackup(const std::string& path);
void NSURLClearBackupExclusions();
