#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder under the system temporary folder, removed (with whatever
// is in it) when the object goes.
class TempFolder
{
public:
    explicit TempFolder(const char* prefix = "dazaz-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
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
        // Folders a test made read-only are opened up first, so that their
        // content can go too.
        std::error_code error;
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        for (std::filesystem::recursive_directory_iterator it(m_Path, error), end; !error && it != end;
             it.increment(error))
            if (!it->is_symlink(error) && it->is_directory(error))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        error.clear();
        std::filesystem::remove_all(m_Path, error);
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
