#pragma once

#include <map>
#include <string>
#include <vector>

// The application bundle: its folder and the Info values read from the file
// "Info.plist" in it. The file holds one value a line, "Key = value"; lines
// "Key[] = item" build a list; blank lines and lines starting with '#' are
// skipped. A value is a text unless its key ends in ":integer", ":real" or
// ":bool" ("Build:integer = 12"); "Outer/Inner = value" puts the value into
// the dictionary "Outer", which key paths reach as "Outer.Inner". The folder is the "-bundle" command-line value (a
// relative one taken from the current directory at the first call), else the folder of the running executable, unless a
// test set it with setMainBundlePath.
class NSBundle
{
public:
    static NSBundle& mainBundle();
    // Replaces the main bundle by the one at path (read anew).
    static void setMainBundlePath(const std::string& path);

    explicit NSBundle(const std::string& path);

    const std::string& bundlePath() const { return m_Path; }
    const std::string& resourcePath() const { return m_Path; }
    // "CFBundleIdentifier", else "com.dazaz.player".
    std::string bundleIdentifier() const;

    bool hasInfoKey(const std::string& key) const;
    // The text of a single value; empty when absent or a list.
    std::string infoString(const std::string& key) const;
    // A single value of "true", "YES" or "1".
    bool infoBool(const std::string& key, bool defaultValue = false) const;
    // The items of a list value; a single value gives a one-item list.
    std::vector<std::string> infoStringArray(const std::string& key) const;

    enum InfoValueKind
    {
        kInfoAbsent,
        kInfoText,
        kInfoNumber,
        kInfoBool,
        kInfoList,
        kInfoDictionary
    };
    // The kind of the value at a dotted key path (each dot steps into a
    // dictionary), with its text for a single value. A top-level key that
    // itself holds dots is not reached by a key path.
    InfoValueKind infoValueForKeyPath(const std::string& keyPath, std::string* text = nullptr) const;

private:
    void LoadInfo();

    std::string m_Path;
    std::map<std::string, std::string> m_Strings;
    std::map<std::string, std::vector<std::string>> m_Lists;
    std::map<std::string, InfoValueKind> m_Kinds;
};
