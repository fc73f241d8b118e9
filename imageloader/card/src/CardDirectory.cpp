/*
 * Builds the card's target directory, the remote file name and the directory prefixes leading to
 * it, by string work alone.
 */
#include "CardDirectory.h"

std::string CardTargetDirectory(std::string_view cardPath)
{
    return std::string(cardPath.empty() ? kDefaultCardDirectory : cardPath);
}

// No separator is added, so "/d" and "NK.bin" would give "/dNK.bin".
std::string CardRemoteName(std::string_view directory, std::string_view localPath)
{
    const std::size_t separator = localPath.find_last_of("/\\");
    const std::string_view fileName
        = separator == std::string_view::npos ? localPath : localPath.substr(separator + 1);
    return std::string(directory) + std::string(fileName);
}

std::vector<std::string> CardDirectoryChain(std::string_view directory)
{
    std::string_view rest = directory;
    if (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);

    std::vector<std::string> chain;
    const std::size_t first = rest.find('/');
    if (first == std::string_view::npos)
        return chain;
    // The first segment is skipped, so "/m/X/Y/" gives "/m/X/" and "/m/X/Y/".
    for (std::size_t p = rest.find('/', first + 1); p != std::string_view::npos; p = rest.find('/', p + 1))
        chain.push_back("/" + std::string(rest.substr(0, p + 1)));
    return chain;
}
