// The RQ700 boot loader's side of the download link, as the simulator plays it: checks each
// frame, answers, collects the image, inflates and verifies it on the flash command.
// The line itself (pseudo-terminal, pacing, waiting) is behind SimLine.
#pragma once

#include "SimOptions.h"

#include "LinkFrame.h"

#include <simcommon/SimLine.h>
#include <simcommon/StepAnswers.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SimStats {
    unsigned frames = 0; // good frames
    unsigned badFrames = 0; // wrong checksum or impossible length
    unsigned connects = 0;
    unsigned headers = 0;
    unsigned blocks = 0; // data blocks after the header
    unsigned long long bytes = 0; // image bytes in those blocks
    unsigned flashes = 0;
    unsigned disconnects = 0;
    // Outcome of the last image check: "none", "passed" or what failed.
    std::string check = "none";
};

class BootLoaderSim : private StepAnswerLine {
public:
    BootLoaderSim(const SimOptions& options, SimLine& line);

    void Receive(const BYTE* data, std::size_t size);

    const SimStats& Stats() const { return m_stats; }
    // The line was dropped on request: the simulator has nothing more to do.
    bool Dropped() const { return m_steps.Dropped(); }
    // One line "frames=.. blocks=.. bytes=.. check=<text to the end>", the simulator's report.
    std::string Summary() const;

    // Called with the inflated image when a flash has been checked and done, before answering.
    std::function<void(const std::vector<BYTE>&)> onFlashed;
    // Called after each disconnect frame.
    std::function<void()> onDisconnected;

private:
    enum class Phase { Idle, AwaitHeader, Data, Flashed };

    void OnFrame(const FrameReader::Frame& frame);
    void OnData(const std::vector<BYTE>& payload);
    void OnFlash();
    // Answers the occurrence-th frame of a step (no answer: nullopt), or shows the fault asked
    // for there.
    void AnswerStep(std::string_view step, unsigned occurrence, std::optional<BYTE> answer);
    void Reply(BYTE answer);
    void ReplyTwice(BYTE answer);
    // The line as the step answers use it.
    void Send(BYTE byte) override { Reply(byte); }
    void SendTwice(BYTE byte) override { ReplyTwice(byte); }
    void Wait(DWORD platformMs) override { m_line.Wait(platformMs); }
    void Drop() override { m_line.Drop(); }
    std::string CheckImage(std::vector<BYTE>& image) const;

    const SimOptions& m_options;
    SimLine& m_line;
    FrameReader m_reader;
    SimStats m_stats;
    Phase m_phase = Phase::Idle;
    ImageHeaderPayload m_header;
    std::vector<BYTE> m_compressed;
    StepAnswers m_steps;
};
