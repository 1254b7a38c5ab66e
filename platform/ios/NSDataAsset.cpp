/*
 * Opens a file of the bundle's asset folder by name and serves byte ranges from it. initWithName
 * checks the name, opens the file and notes its size; the object then owns the descriptor until it
 * is destroyed. Reads pass their own position, so they do not depend on one another's order.
 */
#include "platform/ios/NSDataAsset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ios/NSBundle.h"

namespace NSDataAssetDetail
{
bool IsCatalogName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    // With "<=" an empty last component is seen too: for "a/" start reaches 2, the size, and the
    // name is refused.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string component = name.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    // A null character would end the path early at c_str(), opening another file than the one
    // named.
    return name.find('\0') == std::string::npos;
}
} // namespace NSDataAssetDetail

std::string NSDataAsset::catalogPath()
{
    return NSBundle::mainBundle().bundlePath() + "/DataAssets";
}

std::unique_ptr<NSDataAsset> NSDataAsset::initWithName(const std::string& name)
{
    if (!NSDataAssetDetail::IsCatalogName(name))
        return nullptr;
    const std::string path = catalogPath() + "/" + name;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat info;
    // Asking the open descriptor ties the type and size to the very file that is read later.
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<NSDataAsset>(new NSDataAsset(name, descriptor, static_cast<uint64_t>(info.st_size)));
}

NSDataAsset::NSDataAsset(std::string name, int descriptor, uint64_t length)
    : m_Name(std::move(name)), m_Descriptor(descriptor), m_Length(length)
{
}

NSDataAsset::~NSDataAsset()
{
    close(m_Descriptor);
}

bool NSDataAsset::getBytes(void* buffer, uint64_t offset, uint64_t size) const
{
    // Written as a subtraction because offset + size could wrap. With length 10 and offset 4, a
    // size of 7 exceeds the remaining 6 and is refused.
    if (offset > m_Length || size > m_Length - offset)
        return false;
    char* out = static_cast<char*>(buffer);
    while (size > 0)
    {
        // pread may deliver less than asked, hence the loop. An early end or an error returns
        // false with the buffer possibly part filled.
        const ssize_t got = pread(m_Descriptor, out, size, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<uint64_t>(got);
    }
    return true;
}
