// The RQ601 plug-ins installed with their target XML files and parameter files from this folder's
// fixtures, for the end-to-end tests with the real corvane-host.
#pragma once

#include "installed_plugin.h"

struct InstalledPlugin {
    const char* file; // the built plug-in
    const char* eventFile; // its target XML file among the fixtures
};

class InstalledPageTest : public InstalledPluginTest {
protected:
    void Install(const InstalledPlugin& which)
    {
        InstalledPluginTest::Install(which.file, std::filesystem::path(RQ601_FIXTURES) / which.eventFile);
    }
    void UseParameters(const char* fixture)
    {
        InstalledPluginTest::UseParameters(std::filesystem::path(RQ601_FIXTURES) / fixture);
    }
};
