// The string table: every entry exists in the three languages (the one English-only entry
// excepted), exact texts where they carry escapes or typos, and valid UTF-8 throughout.
#include "DownloadStrings.h"
#include "DownloadResourceIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lead bytes give lengths 1 to 4, and each continuation byte must match 10xxxxxx. For example, "ü"
// is C3 BC: C3>>5 is 6, so the length is 2, and BC>>6 is 2. Overlong forms and surrogates are not
// rejected.
bool IsUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1
            : (c >> 5) == 6                 ? 2
            : (c >> 4) == 14                ? 3
            : (c >> 3) == 30                ? 4
                                            : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += length;
    }
    return true;
}

// IDS_LOGIN_FAILED is checked in English only. Every other entry needs a German and a French text.
TEST(DownloadStrings, EveryEntryInEveryLanguage)
{
    for (const DownloadStringEntry& entry : DownloadStringTable()) {
        SCOPED_TRACE(entry.id);
        ASSERT_NE(entry.english, nullptr);
        EXPECT_TRUE(IsUtf8(entry.english));
        if (entry.id == IDS_LOGIN_FAILED)
            continue;
        ASSERT_NE(entry.german, nullptr);
        ASSERT_NE(entry.french, nullptr);
        EXPECT_TRUE(IsUtf8(entry.german));
        EXPECT_TRUE(IsUtf8(entry.french));
    }
}

// The rows pin texts exactly as stored, including French entries that hold English or German text.
// IDS_LOGIN_FAILED in German and the unknown id 999 must both give nullptr rather than a fallback
// text.
TEST(DownloadStrings, ExactTexts)
{
    struct Row {
        UINT id;
        LANGID language;
        const char* text;
    };
    const Row rows[] = {
        { IDS_SELECT_FILE, kLanguageGerman, "Zu übertragende Datei auswählen " },
        { IDS_FLASH_TIMEOUT, kLanguageEnglish, "TimeOut, Flashing failed!.\nCOM-Port will be disconnected!" },
        { IDS_TRANSFER_DONE, kLanguageEnglish, "OS successful transfered!" },
        { IDS_DEVICE, kLanguageFrench, "Type d'appareil:\r\n" },
        { IDS_NO_FILE_INFO, kLanguageFrench,
            "This file contains\r\nno information\r\nabout the device-type!" },
        { IDS_EMPTY_FILE, kLanguageFrench, "Die angewählte Datei ist leer!" },
        { IDS_ABOUTBOX, kLanguageGerman, "Inf&o über Download..." },
        { IDS_NO_FILE_SELECTED, kLanguageFrench, "Pas de fichier sélectionné" },
    };
    for (const Row& row : rows) {
        const char* text = DownloadString(row.id, row.language);
        ASSERT_NE(text, nullptr) << row.id;
        EXPECT_STREQ(text, row.text);
    }
    EXPECT_EQ(DownloadString(IDS_LOGIN_FAILED, kLanguageGerman), nullptr);
    EXPECT_EQ(DownloadString(999, kLanguageEnglish), nullptr);
}

} // namespace
