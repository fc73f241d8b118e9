/*
 * Checks the log text table: each id in use has non-empty English and German text, unused ids give
 * null, sample texts match byte for byte with any language other than German reading English, and
 * the table's ids strictly increase.
 */
#include "LogTexts.h"

#include <platform/base.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Ids that must have texts. The gaps between them, such as 102, 103 and 132, are checked below as
// having none.
const UINT kUsedIds[] = { 101, 104, 105, 106, 109, 110, 111, 114, 115, 118, 119, 120, 121, 122, 124, 125, 126,
    127, 128, 129, 130, 131, 133, 134, 135, 136, 138, 139, 140, 141, 143, 147, 148 };

TEST(LogTexts, EveryUsedIdHasTextInBothLanguages)
{
    for (UINT id : kUsedIds) {
        const char* english = LogText(id, LANG_ENGLISH);
        const char* german = LogText(id, LANG_GERMAN);
        ASSERT_NE(english, nullptr) << id;
        ASSERT_NE(german, nullptr) << id;
        EXPECT_GT(std::strlen(english), 0u) << id;
        EXPECT_GT(std::strlen(german), 0u) << id;
    }
}

TEST(LogTexts, IdsWithoutTextGiveNull)
{
    // 0 and 1000 lie outside the table's range; the others are gaps within it.
    for (UINT id : { 0u, 100u, 102u, 103u, 132u, 137u, 142u, 149u, 1000u })
        EXPECT_EQ(LogText(id, LANG_ENGLISH), nullptr) << id;
}

TEST(LogTexts, TextsAreExactAndFollowTheLanguage)
{
    struct Row {
        UINT id;
        WORD language;
        const char* text;
    };
    // Some German entries keep the English text, as 124 does. The German texts are compared as raw
    // bytes, so the table's encoding must match the escapes.
    for (const Row& row : {
             Row{ 119, LANG_ENGLISH, "Internal Error (No more memory ...).\nBailing out." },
             Row{ 110, LANG_GERMAN, "Verbindung kann nicht hergestellt werden. " },
             Row{ 126, LANG_ENGLISH, "Image file successfully transfered to MMC." },
             Row{ 124, LANG_GERMAN, "Image compressing fails." },
             Row{ 118, LANG_GERMAN, "Bereit f\xC3\xBCr Betriebssystemtransfer." },
             Row{ 134, LANG_ENGLISH, "Connecting to server failed." },
             Row{ 135, LANG_GERMAN, "Steuerung meldet Fehler." },
             Row{ 127, LANG_ENGLISH, "Download to MMC failed." },
             // Any language other than German reads English.
             Row{ 128, LANG_FRENCH, "Download aborted." },
         }) {
        EXPECT_STREQ(LogText(row.id, row.language), row.text) << row.id;
    }
}

TEST(LogTexts, TableIsSortedWithoutDuplicates)
{
    const auto table = LogTextTable();
    // Comparing neighbours with < catches both an id out of order and a repeated id.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].id, table[i].id);
}

} // namespace
