#pragma once

#include <string>

// The "excluded from backup" resource value of files. Linux keeps no device
// backups, so the marks are recorded in memory, where tests read them.
// Sets (or, with excluded false, clears) the mark of an existing file; false
// when the file does not exist.
bool NSURLSetExcludedFromBackup(const std::string& path, bool excluded = true);
bool NSURLIsExcludedFromBackup(const std::string& path);
void NSURLClearBackupExclusions();
