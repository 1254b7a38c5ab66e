#include "Runtime/Cloud/RemoteSettingsStore.h"

#include "Runtime/Cloud/BaseDazazConnectClient.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/serialize/json/JsonReadTransfer.h"

namespace
{
const char* const kPrefsKey = "prefs";
RemoteSettingsUpdateFunction gUpdateFunction = nullptr;

double JsonNumberToDouble(const JsonValue& node)
{
    if (node.IsDouble())
        return node.GetDouble();
    if (node.IsInt())
        return static_cast<double>(node.GetInt());
    if (node.IsUint())
        return static_cast<double>(node.GetUint());
    if (node.IsInt64())
        return static_cast<double>(node.GetInt64());
    return static_cast<double>(node.GetUint64());
}

void AnnounceJob(void*)
{
    if (gUpdateFunction != nullptr)
        gUpdateFunction();
    else
        CallRemoteSettingsOnUpdate();
}
} // namespace

void SetRemoteSettingsUpdateFunction(RemoteSettingsUpdateFunction function)
{
    gUpdateFunction = function;
}

void CallRemoteSettingsOnUpdate()
{
    if (GetScriptingManager() == nullptr)
        return;
    ScriptingMethodPtr method = FindScriptingMethod("DazazEngine.dll", "DazazEngine", "RemoteSettings", "CallOnUpdate");
    if (method.IsNull())
        return;
    // A managed exception is logged by the invocation.
    ManagedInvocation invocation(method);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

RemoteSettingsStore::~RemoteSettingsStore()
{
    UnregisterListener();
}

const RemoteSettingsStore::Value* RemoteSettingsStore::Find(const core::string& key, SInt32 type) const
{
    const auto it = m_Entries.find(key);
    if (it == m_Entries.end() || (type >= 0 && it->second.type != type))
        return nullptr;
    return &it->second;
}

SInt32 RemoteSettingsStore::GetInt(const core::string& key, SInt32 defaultValue) const
{
    ScopedMutexLock lock(m_Lock);
    const Value* value = Find(key, kInt);
    return value != nullptr ? value->intValue : defaultValue;
}

float RemoteSettingsStore::GetFloat(const core::string& key, float defaultValue) const
{
    ScopedMutexLock lock(m_Lock);
    const Value* value = Find(key, kFloat);
    return value != nullptr ? static_cast<float>(value->floatValue) : defaultValue;
}

bool RemoteSettingsStore::GetBool(const core::string& key, bool defaultValue) const
{
    ScopedMutexLock lock(m_Lock);
    const Value* value = Find(key, kBool);
    return value != nullptr ? value->boolValue : defaultValue;
}

core::string RemoteSettingsStore::GetString(const core::string& key, const core::string& defaultValue) const
{
    ScopedMutexLock lock(m_Lock);
    const Value* value = Find(key, kString);
    return value != nullptr ? value->stringValue : defaultValue;
}

bool RemoteSettingsStore::HasKey(const core::string& key) const
{
    ScopedMutexLock lock(m_Lock);
    return Find(key, -1) != nullptr;
}

size_t RemoteSettingsStore::GetCount() const
{
    ScopedMutexLock lock(m_Lock);
    return m_Entries.size();
}

bool RemoteSettingsStore::GetKeys(dynamic_array<core::string>& keys) const
{
    ScopedMutexLock lock(m_Lock);
    for (const auto& entry : m_Entries)
        keys.push_back(entry.first);
    return !m_Entries.empty();
}

void RemoteSettingsStore::RegisterListener(ConfigCallbackMap& registry)
{
    if (m_Registry != nullptr)
        return;
    registry.Register(core::string(kPrefsKey, kMemString), &OnPrefs, this);
    registry.Retain();
    m_Registry = &registry;
}

void RemoteSettingsStore::UnregisterListener()
{
    if (m_Registry == nullptr)
        return;
    m_Registry->Unregister(core::string(kPrefsKey, kMemString), &OnPrefs, this);
    m_Registry->Release();
    m_Registry = nullptr;
}

void RemoteSettingsStore::OnPrefs(void* data, const core::string& key, JsonReadTransfer& reader)
{
    RemoteSettingsStore* store = static_cast<RemoteSettingsStore*>(data);
    if (!(key == kPrefsKey))
        return;
    const JsonValue* root = reader.GetCurrentNode();
    const JsonValue* prefs = root != nullptr ? reader.FindChild(root, kPrefsKey) : nullptr;
    if (prefs == nullptr || !prefs->IsObject())
        return;
    {
        ScopedMutexLock lock(store->m_Lock);
        store->m_Entries.clear();
        for (auto member = prefs->MemberBegin(); member != prefs->MemberEnd(); ++member)
        {
            const JsonValue& node = member->value;
            Value value;
            if (node.IsInt())
            {
                value.type = kInt;
                value.intValue = node.GetInt();
            }
            else if (node.IsNumber())
            {
                // Integers beyond 32 bits too: scripts read them as numbers.
                value.type = kFloat;
                value.floatValue = JsonNumberToDouble(node);
            }
            else if (node.IsBool())
            {
                value.type = kBool;
                value.boolValue = node.GetBool();
            }
            else if (node.IsString())
            {
                value.type = kString;
                value.stringValue.assign(node.GetString(), node.GetStringLength());
            }
            else
                continue;
            core::string name(member->name.GetString(), member->name.GetStringLength(), kMemString);
            store->m_Entries.emplace(name, value);
        }
    }
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->QueueMainThreadCallback(&AnnounceJob, nullptr);
}
