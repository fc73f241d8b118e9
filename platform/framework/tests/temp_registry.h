// A private registry folder for one test: CORVANE_REGISTRY_DIR points into a fresh temporary
// directory for the test's lifetime.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// Points CORVANE_REGISTRY_DIR at a fresh temporary folder for the object's lifetime. The
// destructor restores the earlier value, or unsets it, then deletes the folder. Copying is deleted
// so only one object restores and deletes.
class TempRegistry {
public:
    TempRegistry()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fw-registry-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place. On failure m_dir stays empty and the variable is
        // set to an empty string.
        if (mkdtemp(pattern.data()) != nullptr)
            m_dir = pattern;
        const char* old = std::getenv("CORVANE_REGISTRY_DIR");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("CORVANE_REGISTRY_DIR", m_dir.c_str(), 1);
    }
    ~TempRegistry()
    {
        if (m_hadOld)
            setenv("CORVANE_REGISTRY_DIR", m_old.c_str(), 1);
        else
            unsetenv("CORVANE_REGISTRY_DIR");
        // Removal errors are swallowed into this code so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
    std::string m_old;
    bool m_hadOld = false;
};
