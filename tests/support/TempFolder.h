#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_support
{
// Removes the folder and its content, also what a test made read-only
// (opened up first so that its content can go too).
inline void RemoveFolderTree(const std::string& path)
{
    std::error_code error;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    for (std::filesystem::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        if (!it->is_symlink(error) && it->is_directory(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
    error.clear();
    std::filesystem::remove_all(path, error);
}

// The process the test executable started as; a death test's child is that
// process forked, or the executable run again with gtest's internal flag.
inline const pid_t kTestProcessId = getpid();

inline bool InDeathTestChild()
{
    return getpid() != kTestProcessId || !GTEST_FLAG_GET(internal_run_death_test).empty();
}

// Where the children of test process 'owner' make their temporary folders.
inline std::filesystem::path ChildFoldersOf(pid_t owner)
{
    return std::filesystem::temp_directory_path() / ("dazaz-children-" + std::to_string(owner));
}

// A death test's child ends without destructors (by _exit, abort or a
// crash), so its folders go in one folder of the test process, which
// removes that after every test.
inline void RemoveChildFolders()
{
    if (!InDeathTestChild())
        RemoveFolderTree(ChildFoldersOf(getpid()).string());
}

class ChildFoldersRemover : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { RemoveChildFolders(); }
};

inline const bool kChildFoldersRemoverInstalled = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ChildFoldersRemover);
    return true;
}();
} // namespace test_support

// A fresh folder under the system temporary folder, removed (with whatever
// is in it) when the object goes. In a death test's child it is made in the
// test process's folder for its children, removed when the test ends.
class TempFolder
{
public:
    explicit TempFolder(const char* prefix = "dazaz-test")
    {
        std::filesystem::path parent = std::filesystem::temp_directory_path();
        if (test_support::InDeathTestChild())
        {
            parent = test_support::ChildFoldersOf(getppid());
            std::error_code ignored;
            std::filesystem::create_directory(parent, ignored);
        }
        std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
        char* made = mkdtemp(pattern.data());
        m_Path = made ? made : "";
    }
    ~TempFolder() { Remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_Path; }

    // Removes the folder and its content now (a child process that ends
    // without running destructors); later calls do nothing.
    void Remove()
    {
        if (m_Path.empty())
            return;
        test_support::RemoveFolderTree(m_Path);
        m_Path.clear();
    }

private:
    std::string m_Path;
};

// Writes bytes as the whole content of the file at path.
inline void WriteTestFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}
