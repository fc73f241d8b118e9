#include "ProgressDisplay.h"

#include "LogTexts.h"

#include <string>

ProgressDisplay::ProgressDisplay(std::FILE* out, WORD language, bool interactive)
    : m_out(out)
    , m_language(language)
    , m_interactive(interactive)
{
}

void ProgressDisplay::EndBar()
{
    if (m_barShown) {
        std::fputc('\n', m_out);
        m_barShown = false;
    }
}

void ProgressDisplay::Log(UINT id)
{
    const char* text = LogText(id, m_language);
    if (text == nullptr)
        return;
    EndBar();
    std::fprintf(m_out, "%s\n", text);
    std::fflush(m_out);
}

void ProgressDisplay::Note(const std::string& text)
{
    EndBar();
    std::fprintf(m_out, "%s\n", text.c_str());
    std::fflush(m_out);
}

void ProgressDisplay::Error(const std::string& text)
{
    EndBar();
    std::fflush(m_out);
    std::fprintf(stderr, "corvane-flash: %s\n", text.c_str());
}

void ProgressDisplay::Progress(int percent)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    if (m_interactive) {
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.append(static_cast<std::size_t>(kWidth - filled), '.');
        std::fprintf(m_out, "\r[%s] %3d %%", bar.c_str(), percent);
        m_barShown = true;
    } else {
        std::fprintf(m_out, "%d %%\n", percent);
    }
    std::fflush(m_out);
}
