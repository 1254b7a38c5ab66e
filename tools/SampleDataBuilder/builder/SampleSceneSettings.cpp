#include "tools/SampleDataBuilder/builder/SampleSceneSettings.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

const char* const kSampleSceneSettingsScript = "SceneSettings";
const char* const kSampleSettingPrefix = "set.";

namespace
{
using Kind = SampleSceneSetting::Kind;

// A whole text as a finite number, as a script would write it.
bool ParseNumber(const std::string& text, double& value)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return *end == 0 && errno == 0 && std::isfinite(value);
}

// "x,y[,z[,w]]": two to four numbers.
bool ParseVector(const std::string& text, std::vector<double>& numbers)
{
    numbers.clear();
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        double value = 0.0;
        if (!ParseNumber(text.substr(start, comma - start), value))
            return false;
        numbers.push_back(value);
        start = comma + 1;
    }
    return numbers.size() >= 2 && numbers.size() <= 4;
}

bool IsSettingName(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_' || name[0] == '$'))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; });
}

// Each node's path from its root ("/Harbour/Pier/Lamp"), the form
// GameObject.Find takes for one object among several of a name.
std::vector<std::string> NodePaths(const std::vector<SampleSceneNode>& nodes)
{
    std::vector<std::string> paths, parents;
    for (const SampleSceneNode& node : nodes)
    {
        parents.resize(size_t(node.depth));
        const std::string path = (parents.empty() ? std::string() : parents.back()) + "/" + node.name;
        parents.push_back(path);
        paths.push_back(path);
    }
    return paths;
}

std::string LineOf(const SampleSceneNode& node)
{
    return "level0.txt:" + std::to_string(node.line);
}
} // namespace

bool ApplySampleSceneSetting(const std::string& key, const std::string& value, SampleSceneNode& node,
                             std::string& problem)
{
    const std::string name = key.substr(std::string(kSampleSettingPrefix).size());
    if (node.scriptClass.empty())
    {
        problem = "'" + key + "': only a line with a script class takes settings (\"Name x y z ScriptClass " + key +
                  "=...\")";
        return false;
    }
    if (!IsSettingName(name))
    {
        problem =
            "'" + key + "': a setting's name is a script identifier (letters, digits, '_' and '$', not first a digit)";
        return false;
    }
    for (const SampleSceneSetting& given : node.settings)
        if (given.name == name)
        {
            problem = "'" + key + "' is given twice";
            return false;
        }
    SampleSceneSetting setting;
    setting.name = name;
    setting.text = value;
    double number = 0.0;
    if (value == "true" || value == "false")
        setting.kind = Kind::Boolean;
    else if (ParseNumber(value, number))
        setting.kind = Kind::Number, setting.numbers = {number};
    else if (value.find(',') != std::string::npos && ParseVector(value, setting.numbers))
        setting.kind = Kind::Vector;
    else if (value.size() > 1 && value[0] == '@')
        setting.kind = Kind::Object;
    else
        setting.kind = Kind::String, setting.numbers.clear();
    node.settings.push_back(setting);
    return true;
}

bool CheckSampleSceneSettings(const std::vector<SampleSceneNode>& nodes, std::string& error)
{
    std::map<std::string, std::vector<const SampleSceneNode*>> byName;
    for (const SampleSceneNode& node : nodes)
        byName[node.name].push_back(&node);
    std::vector<std::string> names;
    for (const auto& entry : byName)
        names.push_back(entry.first);
    for (const SampleSceneNode& node : nodes)
    {
        if (node.settings.empty())
            continue;
        // The scripts find an object's settings by its name.
        const auto& sharing = byName[node.name];
        if (sharing.size() > 1)
        {
            const SampleSceneNode* other = sharing[0] == &node ? sharing[1] : sharing[0];
            error = SampleNodeWhere(node) + "a line with settings needs a name of its own, and " + LineOf(*other) +
                    " has the name '" + node.name + "' too";
            return false;
        }
        for (const SampleSceneSetting& setting : node.settings)
        {
            if (setting.kind != Kind::Object)
                continue;
            const std::string target = setting.text.substr(1);
            auto found = byName.find(target);
            if (found == byName.end())
            {
                error = SampleNodeWhere(node) + "set." + setting.name + "=" + setting.text +
                        ": no object of the scene is named '" + target + "'" + SampleDidYouMean(target, names);
                return false;
            }
            if (found->second.size() > 1)
            {
                error = SampleNodeWhere(node) + "set." + setting.name + "=" + setting.text + ": " +
                        LineOf(*found->second[0]) + " and " + LineOf(*found->second[1]) + " share the name '" + target +
                        "'; a reference names one object";
                return false;
            }
        }
    }
    return true;
}

std::string SampleSceneSettingsScript(const std::vector<SampleSceneNode>& nodes)
{
    const std::vector<std::string> paths = NodePaths(nodes);
    std::map<std::string, size_t> indexByName;
    for (size_t i = 0; i < nodes.size(); ++i)
        indexByName.emplace(nodes[i].name, i);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    json.StartObject();
    for (const SampleSceneNode& node : nodes)
    {
        if (node.settings.empty())
            continue;
        json.Key(node.name.c_str(), rapidjson::SizeType(node.name.size()));
        json.StartObject();
        for (const SampleSceneSetting& setting : node.settings)
        {
            json.Key(setting.name.c_str(), rapidjson::SizeType(setting.name.size()));
            json.StartObject();
            json.Key("type");
            static const char* const kTypes[] = {"number", "boolean", "vector", "object", "string"};
            json.String(kTypes[int(setting.kind)]);
            json.Key("value");
            switch (setting.kind)
            {
            case Kind::Number:
                json.Double(setting.numbers[0]);
                break;
            case Kind::Boolean:
                json.Bool(setting.text == "true");
                break;
            case Kind::Vector:
                json.StartArray();
                for (double number : setting.numbers)
                    json.Double(number);
                json.EndArray();
                break;
            case Kind::Object:
            {
                // Checked by CheckSampleSceneSettings: one object of the name.
                auto found = indexByName.find(setting.text.substr(1));
                const std::string path = found != indexByName.end() ? paths[found->second] : setting.text.substr(1);
                json.String(path.c_str(), rapidjson::SizeType(path.size()));
                break;
            }
            case Kind::String:
                json.String(setting.text.c_str(), rapidjson::SizeType(setting.text.size()));
                break;
            }
            json.Key("text");
            json.String(setting.text.c_str(), rapidjson::SizeType(setting.text.size()));
            json.Key("at");
            json.String(LineOf(node).c_str());
            json.EndObject();
        }
        json.EndObject();
    }
    json.EndObject();
    // The JSON text is a script's object literal; the two line separators
    // JSON lets through are escaped so that older engines read it too.
    std::string table = buffer.GetString();
    for (const char* separator : {"\xE2\x80\xA8", "\xE2\x80\xA9"})
        for (size_t at = table.find(separator); at != std::string::npos; at = table.find(separator, at))
            table.replace(at, 3, separator[2] == '\xA8' ? "\\u2028" : "\\u2029");
    return "// Written by the data builder from the scene's \"set.<name>=<value>\" attributes: each\n"
           "// script object's settings by its object's name, read through setting(). Do not edit.\n"
           "var sceneSettings = " +
           table + ";\n";
}

std::vector<std::string> SampleHostScripts(const SampleProject& project)
{
    std::vector<std::string> scripts = project.startupScripts;
    if (scripts.empty())
        return scripts;
    auto glue = std::find(scripts.begin(), scripts.end(), "JsBindings");
    scripts.insert(glue == scripts.end() ? scripts.begin() : glue + 1, kSampleSceneSettingsScript);
    return scripts;
}
