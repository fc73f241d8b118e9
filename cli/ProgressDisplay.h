// What corvane-flash shows while it works: the program's own log texts in the chosen language,
// and a progress bar that redraws in place on a terminal and prints plain lines otherwise. With
// --json every event is one JSON object per line instead. Several displays (one per port of a
// parallel run) may share one output; each line then carries its port's prefix.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

struct DisplaySettings {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    WORD language = 0;
    bool interactive = false; // a terminal: the bar and the countdown redraw in place
    bool json = false; // one JSON object per event
    int verbosity = 1; // 0 (-q): errors, summaries and reports only; 2 (-v): also states and details
    std::string prefix; // "COM1": each line starts with "[COM1] "
};

// What a command found out for the final result: the device it worked on and what it sent.
struct RunRecord {
    std::string device; // a gateway device, a controller's identification; empty: unknown
    std::uint64_t bytes = 0;
    double seconds = 0; // of the transfer itself
    bool transferred = false; // the summary was given
};

// What both download kinds count down to while the port is open and the loader has not answered.
inline constexpr char kWaitingForBootLoader[] = "waiting for the boot loader";
// What an OS download shows while the controller writes its flash.
inline constexpr char kFlashing[] = "flashing";

class ProgressDisplay {
public:
    explicit ProgressDisplay(DisplaySettings settings);
    // interactive: redraw one bar line; otherwise print a line whenever the percentage changes.
    ProgressDisplay(std::FILE* out, WORD language, bool interactive);

    // One log line with the text of a string-table id; ids without text print nothing.
    void Log(UINT id);
    // A log line whose text the caller has (texts of the OS commands' string table).
    void LogText(UINT id, const std::string& text);
    // The workflow's state by name; shown with -v, always in JSON.
    void State(std::string_view name);
    // A message of the tool's own (usage, file names), outside the string table.
    void Note(const std::string& text);
    // What a command that only reports exists for (list-ports, inspect): shown under -q too.
    void Report(const std::string& text);
    // Only with -v: details for whoever looks into a failure.
    void Detail(const std::string& text);
    // A failure of the tool's own, on the error stream.
    void Error(const std::string& text);
    void Progress(int percent);
    // While waiting for the other side: the seconds left, redrawn in place on a terminal and
    // printed every ten seconds otherwise. Ends with the next line of any kind.
    void Countdown(const std::string& waitingFor, int secondsLeft);
    // While the other side works for a time it does not tell: the seconds so far, shown as the
    // countdown is.
    void Elapsed(const std::string& doing, int secondsSpent);
    // The end of a transfer: bytes, time and rate; also kept for the final result.
    void Summary(std::uint64_t bytes, double seconds);

    RunRecord& Record() { return m_record; }
    const RunRecord& Record() const { return m_record; }
    const DisplaySettings& Settings() const { return m_settings; }
    // One JSON line (the final result), or nothing without --json.
    void JsonLine(const std::string& object);

private:
    void Line(bool error, const std::string& text);
    void Event(const std::string& object);
    void EndBar();
    // The JSON event and the key of its label.
    struct SecondsEvent {
        std::string_view event;
        std::string_view labelKey;
    };
    void Seconds(const SecondsEvent& kind, const std::string& label, int seconds);

    DisplaySettings m_settings;
    RunRecord m_record;
    bool m_barShown = false;
    int m_lastPercent = -1;
    int m_lastSeconds = -1;
};
