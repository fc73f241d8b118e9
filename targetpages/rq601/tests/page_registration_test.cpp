// Each RQ601 plug-in registers from its family's script its own page, under its own template id,
// in German, English and French, and no other dialog: not the other plug-in's page, nor the
// download's progress window, which the download registers itself.
#include <targetpages/rq601/lumen_page.h>
#include <targetpages/rq601/panelless_page.h>

#include <platform/ui.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Registered = std::vector<std::pair<std::string, LANGID>>;

Registered DialogsOf(HINSTANCE module)
{
    Registered dialogs;
    for (const DialogResource& d : RegisteredDialogsAndStrings(module).dialogs)
        dialogs.push_back({ d.name.text.empty() ? std::to_string(d.name.id) : d.name.text, d.language });
    return dialogs;
}

TEST(Rq601Registration, EachPluginRegistersItsOwnPageInThreeLanguages)
{
    struct Row {
        const char* plugin;
        void (*registerResources)(HINSTANCE);
        const char* dialogId;
    };
    const Row rows[] = {
        { "RQ601LumenDlgInt", [](HINSTANCE m) { RegisterLumenPageResources(m, Lumen128Variant); }, "101" },
        { "RQ601Lumen64DlgInt", [](HINSTANCE m) { RegisterLumenPageResources(m, Lumen64Variant); }, "103" },
        { "RQ601_64DlgInt", [](HINSTANCE m) { RegisterPanelLessPageResources(m, PanelLess64Variant); },
            "101" },
        { "RQ601_128DlgInt", [](HINSTANCE m) { RegisterPanelLessPageResources(m, PanelLess128Variant); },
            "105" },
    };
    // Modules of their own, so that each row sees only what it registered.
    std::uintptr_t next = 0x5100000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plugin);
        const HINSTANCE module = reinterpret_cast<HINSTANCE>(next += 0x1000);
        row.registerResources(module);
        EXPECT_EQ(DialogsOf(module),
            (Registered{ { row.dialogId, 0x0407 }, { row.dialogId, 0x0409 }, { row.dialogId, 0x040C } }));
        UnregisterModuleResources(module);
    }
}

} // namespace
