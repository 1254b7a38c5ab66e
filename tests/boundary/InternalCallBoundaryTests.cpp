#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/InternalCalls.h"
#include "tests/support/ScriptWorld.h"

namespace internal_call_boundary_tests
{
struct ListedCall
{
    std::string reason;
    bool declared = false;
};

// "Full.Name::member(Arguments) | reason" lines; "#" starts a comment line.
std::map<std::string, ListedCall> ReadDeclaredWithoutNative(std::vector<std::string>& errors)
{
    std::map<std::string, ListedCall> listed;
    std::ifstream file(DAZAZ_DECLARED_WITHOUT_NATIVE);
    if (!file)
    {
        errors.push_back("cannot read " DAZAZ_DECLARED_WITHOUT_NATIVE);
        return listed;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number)
    {
        if (line.empty() || line[0] == '#')
            continue;
        size_t bar = line.find(" | ");
        if (bar == std::string::npos || bar + 3 >= line.size())
        {
            errors.push_back("line " + std::to_string(number) + " gives no reason: " + line);
            continue;
        }
        std::string name = line.substr(0, bar);
        if (!listed.emplace(name, ListedCall{line.substr(bar + 3)}).second)
            errors.push_back("listed twice: " + name);
    }
    return listed;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

void RegisterOnce()
{
    if (GetScriptingInternalCallCount() == 0)
        RegisterAllInternalCalls();
}

// Each managed declaration finds a body registered under its name with the
// same calling shape; only calls whose engine side is not built yet may lack
// a body, and they are listed with the reason.
TEST(InternalCallBoundary, EveryDeclarationResolvesToABodyOfItsShape)
{
    RegisterOnce();
    std::vector<std::string> errors;
    std::map<std::string, ListedCall> listed = ReadDeclaredWithoutNative(errors);
    std::vector<std::string> missing, mismatched;
    size_t declarations = 0;
    for (const ro2ded::InternalCallDeclaration* d = ro2ded::FirstInternalCallDeclaration(); d != nullptr; d = d->next)
    {
        ++declarations;
        auto entry = listed.find(d->fullName);
        const char* registered = ro2ded::ResolveInternalCallSignature(d->fullName);
        if (registered == nullptr)
        {
            if (entry == listed.end())
                missing.push_back(std::string(d->fullName) + " " + d->signature);
            else
                entry->second.declared = true;
            continue;
        }
        if (entry != listed.end())
        {
            entry->second.declared = true;
            errors.push_back(std::string(d->fullName) + " is listed as having no native body, but has one");
        }
        if (strcmp(registered, d->signature) != 0)
            mismatched.push_back(std::string(d->fullName) + " declared " + d->signature + ", body " + registered);
    }
    for (const auto& [name, call] : listed)
    {
        if (!call.declared)
            errors.push_back(name + " is listed but declared nowhere");
    }
    EXPECT_TRUE(missing.empty()) << "declared with no native body (build it, or list it with the reason):"
                                 << Lines(missing);
    EXPECT_TRUE(mismatched.empty()) << "calling shapes differ:" << Lines(mismatched);
    EXPECT_TRUE(errors.empty()) << Lines(errors);
    EXPECT_GT(declarations, 0u);
    std::printf("%zu managed declarations checked against %zu registered bodies, %zu listed without one\n",
                declarations, GetScriptingInternalCallCount(), listed.size());
}

// A declaration's contract reads, fits the arguments it is about and names
// enumerations the assemblies define; one that does not would check nothing.
TEST(InternalCallBoundary, EveryContractReadsAndFitsItsDeclaration)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("boundary_tests"));
    for (const core::string& name : ScriptWorld::PlayerAssemblyNames())
        ro2ded::OpenAssembly(name.c_str());
    std::vector<std::string> broken;
    size_t checked = 0;
    for (const ro2ded::InternalCallDeclaration* d = ro2ded::FirstInternalCallDeclaration(); d != nullptr; d = d->next)
    {
        if (d->contract == nullptr)
            continue;
        ++checked;
        const char* reason = nullptr;
        if (!ro2ded::ValidateInternalCallContract(*d, &reason))
            broken.push_back(std::string(d->fullName) + " \"" + d->contract + "\": " + reason);
    }
    EXPECT_TRUE(broken.empty()) << "contracts that check nothing:" << Lines(broken);
    EXPECT_GT(checked, 0u);
}

// Two bodies under one name would leave one of them unreachable, decided by
// the order of the groups.
TEST(InternalCallBoundary, NoNameHasTwoBodies)
{
    std::map<std::string, std::string> owners;
    std::vector<std::string> twice;
    for (const InternalCallGroup* group = InternalCallGroup::GetFirst(); group != nullptr; group = group->GetNext())
    {
        for (size_t i = 0; i < group->GetCount(); ++i)
        {
            const ScriptingInternalCall& call = group->GetCalls()[i];
            auto [it, added] = owners.emplace(call.name, group->GetManagedClassName());
            if (!added)
                twice.push_back(std::string(call.name) + " in " + it->second + " and " + group->GetManagedClassName());
        }
    }
    EXPECT_TRUE(twice.empty()) << Lines(twice);
    EXPECT_GT(owners.size(), 0u);
}
} // namespace internal_call_boundary_tests
