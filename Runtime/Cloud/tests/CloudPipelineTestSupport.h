#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "Runtime/Cloud/CloudJobScheduler.h"

namespace cloud_pipeline_tests
{
// Runs the queued jobs only when the test says so, on the test's thread.
class ManualScheduler : public DazazEngine::CloudWebService::ICloudJobScheduler
{
public:
    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    bool ScheduleJob(JobFunction function, void* userData) override
    {
        jobs.emplace_back(function, userData);
        return true;
    }
    // Runs jobs (also the ones they queue) until none is left.
    int RunAll()
    {
        int count = 0;
        while (!jobs.empty())
        {
            const auto job = jobs.front();
            jobs.pop_front();
            job.first(job.second);
            ++count;
        }
        return count;
    }
    std::deque<std::pair<JobFunction, void*>> jobs;
};

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::set<std::string> FolderNames(const std::filesystem::path& path)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        names.insert(entry.path().filename().string());
    return names;
}
} // namespace cloud_pipeline_tests
