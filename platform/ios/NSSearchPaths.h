#pragma once

#include <string>

// The application's home folder and its standard folders. The home is the
// "-app-home" command-line value, else the "HOME" environment value, unless a
// test or the shell set it with SetNSHomeDirectory.
std::string NSHomeDirectory();
void SetNSHomeDirectory(const std::string& path);

// "<home>/Documents", "<home>/Library", "<home>/Library/Caches" and
// "<home>/Library/Preferences". Not created here.
std::string NSDocumentDirectory();
std::string NSLibraryDirectory();
std::string NSCachesDirectory();
std::string NSPreferencesDirectory();

// Creates the folder and its parents; true when it exists afterwards.
bool NSCreateDirectoryWithParents(const std::string& path);
