// The buttons that start a program beside the plug-in, for every plug-in that has one, run by the
// real corvane-host in an installed layout: the program found in the plug-in's own folder, the
// arguments in the user's language, and a missing program passed over without a message.
#include "installed_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Language {
    const char* number;
    std::vector<std::string> arguments;
};

struct ProgramButton {
    const char* name; // the row's name in a failure
    const char* plugin; // the built plug-in
    fs::path targetXml; // installed one folder above the plug-in; empty for none
    fs::path parameters;
    const char* click; // the host's action that presses the button
    const char* program; // started beside the plug-in
    std::vector<Language> languages;
};

const char* const MemoryCard = "//disk_mmc//VARNHOLT//VDP38//";

const std::vector<ProgramButton>& Buttons()
{
    const fs::path rq601(RQ601_FIXTURES);
    static const std::vector<ProgramButton> buttons{
        { "LM5R_300 update", LM5R_PLUGIN, {}, fs::path(LM5R_FIXTURES) / "params.txt", "click 1006",
            "Download",
            { { "7", { "GERMAN" } }, { "12", { "FRENCH" } }, { "9", { "ENGLISH" } },
                { "10", { "ENGLISH" } } } },
        { "VDP38 update", VDP38_PLUGIN, {}, fs::path(VDP38_FIXTURES) / "params.txt", "click 1006",
            "ImageLoader",
            { { "7", { "0", "GERMAN", MemoryCard } }, { "9", { "0", "ENGLISH", MemoryCard } },
                { "12", { "0", "ENGLISH", MemoryCard } }, { "10", { "0", "ENGLISH", MemoryCard } } } },
        { "RQ702 update", RQ702_PLUGIN, fs::path(RQ702_FIXTURES) / "RQ-CPU702.XML",
            fs::path(RQ702_FIXTURES) / "params.txt", "click 1006", "ImageLoader",
            { { "7", { "0", "GERMAN" } }, { "9", { "0", "ENGLISH" } }, { "12", { "0", "ENGLISH" } } } },
        { "RQ601 128K update", PANELLESS128_PLUGIN, rq601 / "RQ-CPU601_128K.XML",
            rq601 / "panelless-params.txt", "click 1004", "Download",
            { { "9", { "ENGLISH" } }, { "7", { "GERMAN" } }, { "12", { "FRENCH" } } } },
        { "RQ601 64K update", PANELLESS64_PLUGIN, rq601 / "RQ-CPU601_64K.XML", rq601 / "panelless-params.txt",
            "click 1004", "Download", { { "9", { "ENGLISH" } } } },
        { "RQ601Lumen update", LUMEN128_PLUGIN, rq601 / "RQ-CPU601_128K_LUMEN.XML",
            rq601 / "lumen-params.txt", "click 1004", "Download",
            { { "9", { "ENGLISH" } }, { "7", { "GERMAN" } }, { "12", { "FRENCH" } } } },
        { "RQ601Lumen font editor", LUMEN128_PLUGIN, rq601 / "RQ-CPU601_128K_LUMEN.XML",
            rq601 / "lumen-params.txt", "click 1003", "GlyphEdit",
            { { "9", { "ENGLISH" } }, { "7", { "GERMAN" } }, { "12", { "FRENCH" } } } },
    };
    return buttons;
}

class ProgramButtonInHost : public InstalledPluginTest {
protected:
    void SetUp() override
    {
        InstalledPluginTest::SetUp();
        // The LM5R pages read the gateway's settings: a private registry, as in their own tests.
        registry = "CORVANE_REGISTRY_DIR=" + (root / "registry").string();
        fs::create_directories(root / "registry");
    }

    std::string registry;
};

TEST_F(ProgramButtonInHost, StartsTheProgramBesideThePluginWithTheLanguagesArguments)
{
    for (const ProgramButton& button : Buttons()) {
        SCOPED_TRACE(button.name);
        Install(button.plugin, button.targetXml);
        UseParameters(button.parameters);
        const fs::path installed = root / "plugins" / button.program;
        fs::copy_file(PROCESS_PROBE, installed, fs::copy_options::overwrite_existing);
        fs::permissions(installed, fs::perms::owner_all);
        for (const Language& language : button.languages) {
            SCOPED_TRACE(language.number);
            const fs::path record
                = root / (plugin.stem().string() + "-" + button.program + "-probe-" + language.number);
            const HostRun run = Run({ button.click, "cancel" }, { "--lang", language.number },
                { registry, "PROBE_OUT=" + record.string(), "PROBE_SLEEP_MS=0" });
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::vector<std::string> fields = ProbeRecord(record);
            ASSERT_EQ(fields.size(), 3 + language.arguments.size()) << "program, parent, session, arguments";
            EXPECT_EQ(fields[0], installed.string());
            EXPECT_EQ(std::vector<std::string>(fields.begin() + 3, fields.end()), language.arguments);
        }
        fs::remove(installed);
        const HostRun missing = Run({ button.click, "cancel" }, {}, { registry });
        EXPECT_EQ(missing.exitCode, 0) << missing.err;
        EXPECT_FALSE(Contains(missing.out, "message box")) << "a missing program is not reported\n"
                                                           << missing.out;
    }
}

} // namespace
