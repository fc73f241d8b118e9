// Which module a target description names and which station addresses each module accepts.
#include <targetpages/fieldbus/station_address.h>

#include <platform/base.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a record carrying only the description, and maps a null result to Unrecognised so that
// each case compares a single enum value.
FieldbusModuleType TypeOfDescription(const char* description)
{
    TargetPageHostData host;
    host.targetDescription = description;
    const FieldbusModule* module = FieldbusModuleOfTarget(&host);
    return module != nullptr ? module->type : FieldbusModuleType::Unrecognised;
}

TEST(FieldbusModules, TheModelNameInTheDescriptionChoosesTheModule)
{
    using enum FieldbusModuleType;
    // The ten characters of the model plus 40 blanks make 50, one over the limit.
    const std::string tooLong = "<name>GLIDE46-CO" + std::string(40, ' ') + "</name>";
    struct Case {
        const char* what;
        const char* description;
        FieldbusModuleType expected;
    };
    // The first opening tag and the closing tag after it decide. A stray closing tag before them
    // is skipped and a second name is ignored. The text between the tags must match a model
    // exactly apart from case, with blanks kept.
    const Case cases[] = {
        { "PROFIBUS-DP", "<target><name>GLIDE31-DP</name></target>", ProfibusDp },
        { "CANopen", "<target><name>GLIDE46-CO</name></target>", CanOpen },
        { "DeviceNet", "<target><name>GLIDE47-DN</name></target>", DeviceNet },
        { "lower case", "<target><name>glide46-co</name></target>", CanOpen },
        { "mixed case", "<name>Glide47-Dn</name>", DeviceNet },
        { "first name counts", "<name>GLIDE31-DP</name><name>GLIDE46-CO</name>", ProfibusDp },
        { "a closing tag before the opening one", "</name><name>GLIDE47-DN</name>", DeviceNet },
        { "blanks are part of the name", "<name> GLIDE46-CO</name>", Unrecognised },
        { "a longer name", "<name>GLIDE46-CO2</name>", Unrecognised },
        { "another controller", "<name>LM5R-341</name>", Unrecognised },
        { "empty name", "<name></name>", Unrecognised },
        { "no opening tag", "GLIDE46-CO</name>", Unrecognised },
        { "no closing tag", "<name>GLIDE46-CO", Unrecognised },
        { "empty description", "", Unrecognised },
        { "a name longer than 49 characters", tooLong.c_str(), Unrecognised },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeOfDescription(c.description), c.expected) << c.what;

    // A missing record and a default-constructed one both give no module.
    EXPECT_EQ(FieldbusModuleOfTarget(nullptr), nullptr);
    TargetPageHostData withoutDescription;
    EXPECT_EQ(FieldbusModuleOfTarget(&withoutDescription), nullptr);
}

TEST(FieldbusModules, EachModuleAcceptsOnlyItsStationAddresses)
{
    struct Case {
        const char* model;
        LONG address;
        bool allowed;
    };
    // The values on, and just outside, each bound of every module.
    const Case cases[] = {
        { "GLIDE31-DP", 0, false },
        { "GLIDE31-DP", 1, true },
        { "GLIDE31-DP", 126, true },
        { "GLIDE31-DP", 127, false },
        { "GLIDE46-CO", 0, false },
        { "GLIDE46-CO", 1, true },
        { "GLIDE46-CO", 127, true },
        { "GLIDE46-CO", 128, false },
        { "GLIDE47-DN", -1, false },
        { "GLIDE47-DN", 0, true },
        { "GLIDE47-DN", 63, true },
        { "GLIDE47-DN", 64, false },
    };
    for (const Case& c : cases) {
        // A failed lookup ends the test, since the bounds cannot be checked without an entry.
        const FieldbusModule* module = FieldbusModuleNamed(c.model);
        ASSERT_NE(module, nullptr) << c.model;
        EXPECT_EQ(StationAddressAllowed(*module, c.address), c.allowed)
            << c.model << " address " << c.address;
    }
}

TEST(FieldbusModules, LabelsPicturesAndMessagesBelongToTheirModule)
{
    struct Expected {
        const char* model;
        UINT label;
        int bitmap;
        const char* german;
        const char* french;
        const char* english;
    };
    // Label ids 3, 1 and 2 and picture ids 101 to 103 must match the module table and the bitmaps
    // registered for the page.
    const Expected expected[] = {
        { "GLIDE31-DP", 3, 101, "Die Stationsadresse muss im Bereich von 1...126 liegen!",
            "Valeurs admises pour le adresse de la station: 1 à 126!",
            "Permissible values for the station address are 1...126!" },
        { "GLIDE46-CO", 1, 102, "Die Stationsadresse muss im Bereich von 1...127 liegen!",
            "Valeurs admises pour le adresse de la station: 1 à 127!",
            "Permissible values for the station address are 1...127!" },
        { "GLIDE47-DN", 2, 103, "Die Stationsadresse muss im Bereich von 0...63 liegen!",
            "Valeurs admises pour le adresse de la station: 0 à 63!",
            "Permissible values for the station address are 0...63!" },
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.model);
        const FieldbusModule* module = FieldbusModuleNamed(e.model);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->labelStringId, e.label);
        EXPECT_EQ(module->bitmapId, e.bitmap);
        EXPECT_STREQ(TextForLanguage(module->rangeMessage, LANG_GERMAN), e.german);
        EXPECT_STREQ(TextForLanguage(module->rangeMessage, LANG_FRENCH), e.french);
        EXPECT_STREQ(TextForLanguage(module->rangeMessage, LANG_ENGLISH), e.english);
        // A language without its own message gets the English one.
        EXPECT_STREQ(TextForLanguage(module->rangeMessage, LANG_RUSSIAN), e.english);
    }
}

} // namespace
