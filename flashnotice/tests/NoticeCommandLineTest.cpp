// The command-line rule of the notice: the whole text decides, exactly and case-sensitively.
#include "NoticeCommandLine.h"
#include "ResourceIds.h"

#include <platform/base.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// One command line with the language and clip it must produce.
struct CommandLineRow {
    const char* commandLine;
    WORD language;
    UINT clip;
};

TEST(NoticeCommandLine, LanguageAndClipFromTheWholeText)
{
    // Trailing spaces, quotes and a second word all fail the exact whole-text comparison. "GERMAN
    // CHINESE", for example, matches neither word, so it yields English and the turning sign.
    const CommandLineRow rows[] = {
        { "GERMAN", LANG_GERMAN, IDR_CLIP_TURNING_SIGN },
        { "", LANG_ENGLISH, IDR_CLIP_TURNING_SIGN },
        { "german", LANG_ENGLISH, IDR_CLIP_TURNING_SIGN }, // case matters
        { "FRENCH", LANG_ENGLISH, IDR_CLIP_TURNING_SIGN }, // no French texts here
        { "GERMAN ", LANG_ENGLISH, IDR_CLIP_TURNING_SIGN }, // compared as a whole
        { "\"GERMAN \"", LANG_ENGLISH, IDR_CLIP_TURNING_SIGN },
        { "GERMAN CHINESE", LANG_ENGLISH, IDR_CLIP_TURNING_SIGN },
        { "ENGLISH", LANG_ENGLISH, IDR_CLIP_TURNING_SIGN },
        { "CHINESE", LANG_ENGLISH, IDR_CLIP_CHINESE },
        { "chinese", LANG_ENGLISH, IDR_CLIP_TURNING_SIGN },
    };
    for (const CommandLineRow& row : rows) {
        SCOPED_TRACE(std::string("command line \"") + row.commandLine + "\"");
        const LCID locale = NoticeThreadLocale(row.commandLine);
        EXPECT_EQ(PRIMARYLANGID(LANGIDFROMLCID(locale)), row.language);
        // Every row must keep the neutral sub-language, including the English fallback.
        EXPECT_EQ(SUBLANGID(LANGIDFROMLCID(locale)), SUBLANG_NEUTRAL);
        // The clip is chosen apart from the language: "CHINESE" gives English texts yet the
        // Chinese clip.
        EXPECT_EQ(NoticeClipResource(row.commandLine), row.clip);
    }
}

} // namespace
