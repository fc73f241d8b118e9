/*
 * Prints a command's progress, either as plain lines or, with json set, as one JSON event object
 * per line. A port prefix is added when several ports run at once. Every line goes through one
 * process-wide mutex, and a bar or seconds counter drawn with a carriage return is ended with a
 * newline before any other line. Verbosity filters plain output: notes and log texts need 1,
 * states and details need 2, and errors, reports and summaries always print. Progress and seconds
 * values equal to the last one shown are dropped.
 */
#include "ProgressDisplay.h"

#include "JsonText.h"
#include "LogTexts.h"

#include <cinttypes>

namespace {

// Lines of parallel ports are written whole, one at a time.
std::mutex& OutputLock()
{
    // A function-local static, so every ProgressDisplay shares the one lock.
    static std::mutex lock;
    return lock;
}

// Example: 204800 bytes in 2.0 s gives "sent 204800 bytes in 2.0 s (100.0 KiB/s)"; a zero or
// negative time leaves out the rate.
std::string RateText(std::uint64_t bytes, double seconds)
{
    char text[128];
    if (seconds <= 0) {
        std::snprintf(text, sizeof text, "sent %" PRIu64 " bytes", bytes);
    } else {
        const double rate = static_cast<double>(bytes) / seconds;
        std::snprintf(text, sizeof text, "sent %" PRIu64 " bytes in %.1f s (%.1f KiB/s)", bytes, seconds,
            rate / 1024.0);
    }
    return text;
}

} // namespace

ProgressDisplay::ProgressDisplay(DisplaySettings settings)
    : m_settings(std::move(settings))
{
}

ProgressDisplay::ProgressDisplay(std::FILE* out, WORD language, bool interactive)
    : ProgressDisplay(DisplaySettings{ out, stderr, language, interactive, false, 1, {} })
{
}

// A bar or counter line has no newline of its own; this ends it so the next line does not
// overwrite it.
void ProgressDisplay::EndBar()
{
    if (m_barShown) {
        std::fputc('\n', m_settings.out);
        m_barShown = false;
    }
}

void ProgressDisplay::Line(bool error, const std::string& text)
{
    std::lock_guard lock(OutputLock());
    EndBar();
    // Resetting m_lastSeconds lets the next seconds value print even if it repeats, since its line
    // has ended.
    m_lastSeconds = -1;
    // out is flushed first, so an error written to err does not appear ahead of earlier output
    // still buffered.
    std::fflush(m_settings.out);
    const std::string prefix = m_settings.prefix.empty() ? std::string() : "[" + m_settings.prefix + "] ";
    std::FILE* stream = error ? m_settings.err : m_settings.out;
    std::fprintf(stream, "%s%s%s\n", error ? "corvane-flash: " : "", prefix.c_str(), text.c_str());
    std::fflush(stream);
}

void ProgressDisplay::Event(const std::string& object)
{
    std::lock_guard lock(OutputLock());
    std::fprintf(m_settings.out, "%s\n", object.c_str());
    std::fflush(m_settings.out);
}

void ProgressDisplay::JsonLine(const std::string& object)
{
    if (m_settings.json)
        Event(object);
}

namespace {

JsonObject EventObject(const DisplaySettings& settings, std::string_view kind)
{
    JsonObject object;
    object.Add("event", kind);
    if (!settings.prefix.empty())
        object.Add("port", settings.prefix);
    return object;
}

} // namespace

// In JSON mode every log text becomes an event, whatever the verbosity.
void ProgressDisplay::LogText(UINT id, const std::string& text)
{
    if (m_settings.json) {
        Event(
            EventObject(m_settings, "log").Add("id", static_cast<std::int64_t>(id)).Add("text", text).Text());
        return;
    }
    if (m_settings.verbosity > 0)
        Line(false, text);
}

// An id without a text prints nothing.
void ProgressDisplay::Log(UINT id)
{
    const char* text = ::LogText(id, m_settings.language);
    if (text != nullptr)
        LogText(id, text);
}

void ProgressDisplay::State(std::string_view name)
{
    if (m_settings.json)
        Event(EventObject(m_settings, "state").Add("state", name).Text());
    else if (m_settings.verbosity > 1)
        Line(false, "state: " + std::string(name));
}

void ProgressDisplay::Note(const std::string& text)
{
    if (m_settings.json)
        Event(EventObject(m_settings, "note").Add("text", text).Text());
    else if (m_settings.verbosity > 0)
        Line(false, text);
}

void ProgressDisplay::Report(const std::string& text)
{
    if (m_settings.json)
        Event(EventObject(m_settings, "note").Add("text", text).Text());
    else
        Line(false, text);
}

void ProgressDisplay::Detail(const std::string& text)
{
    if (m_settings.json)
        Event(EventObject(m_settings, "detail").Add("text", text).Text());
    else if (m_settings.verbosity > 1)
        Line(false, text);
}

void ProgressDisplay::Error(const std::string& text)
{
    if (m_settings.json)
        Event(EventObject(m_settings, "error").Add("text", text).Text());
    else
        Line(true, text);
}

void ProgressDisplay::Progress(int percent)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    // Clamping comes first, so 130 after 100 counts as the same value and is dropped.
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    if (m_settings.json) {
        Event(EventObject(m_settings, "progress").Add("percent", percent).Text());
        return;
    }
    if (m_settings.verbosity == 0)
        return;
    // The redrawn bar is used only for one interactive port. Example: 37 % fills 37*40/100 = 14 of
    // the 40 cells.
    if (m_settings.interactive && m_settings.prefix.empty()) {
        std::lock_guard lock(OutputLock());
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.append(static_cast<std::size_t>(kWidth - filled), '.');
        std::fprintf(m_settings.out, "\r[%s] %3d %%", bar.c_str(), percent);
        m_barShown = true;
        std::fflush(m_settings.out);
    } else if (m_settings.prefix.empty() || percent % 10 == 0) {
        // Several ports at once: one line per port every ten percent.
        Line(false, std::to_string(percent) + " %");
    }
}

void ProgressDisplay::Countdown(const std::string& waitingFor, int secondsLeft)
{
    Seconds({ "countdown", "waiting_for" }, waitingFor, secondsLeft);
}

void ProgressDisplay::Elapsed(const std::string& doing, int secondsSpent)
{
    Seconds({ "elapsed", "doing" }, doing, secondsSpent);
}

void ProgressDisplay::Seconds(const SecondsEvent& kind, const std::string& label, int seconds)
{
    // m_lastSeconds is set only when something is written, so a value skipped in line mode can
    // still print later.
    if (seconds == m_lastSeconds)
        return;
    if (m_settings.json) {
        m_lastSeconds = seconds;
        Event(EventObject(m_settings, kind.event).Add(kind.labelKey, label).Add("seconds", seconds).Text());
        return;
    }
    if (m_settings.verbosity == 0)
        return;
    if (m_settings.interactive && m_settings.prefix.empty()) {
        std::lock_guard lock(OutputLock());
        std::fprintf(m_settings.out, "\r%s: %3d s ", label.c_str(), seconds);
        std::fflush(m_settings.out);
        m_barShown = true;
        m_lastSeconds = seconds;
    } else if (m_lastSeconds < 0 || seconds % 10 == 0) {
        Line(false, label + ": " + std::to_string(seconds) + " s");
        m_lastSeconds = seconds;
    }
}

// The figures go into the record before printing, in either output mode.
void ProgressDisplay::Summary(std::uint64_t bytes, double seconds)
{
    m_record.bytes = bytes;
    m_record.seconds = seconds;
    m_record.transferred = true;
    if (m_settings.json) {
        Event(EventObject(m_settings, "summary")
                  .Add("bytes", bytes)
                  .Add("seconds", seconds)
                  .Add("bytes_per_second", seconds > 0 ? static_cast<double>(bytes) / seconds : 0.0)
                  .Text());
        return;
    }
    Line(false, RateText(bytes, seconds));
}
