// The serial line as a boot loader simulator's protocol uses it: the program puts its
// pseudo-terminal behind it, the unit tests a line that records what was sent.
#pragma once

#include <simcommon/PseudoTerminal.h>

#include <platform/types.h>

#include <cstddef>
#include <string>

class SimLine {
public:
    virtual ~SimLine() = default;
    // Sends the bytes in one write.
    virtual void Answer(const BYTE* bytes, std::size_t size) = 0;
    // Waits platform milliseconds (ends early when the simulator is told to stop).
    virtual void Wait(DWORD platformMs) = 0;
    // Throws away what the PC has sent and the loader has not read yet.
    virtual void DropPendingInput() = 0;
    // Takes the line away, as an unplugged adapter does; nothing is read or sent afterwards.
    virtual void Drop() = 0;
};

// The pseudo-terminal as the loader's line; a drop also removes the announced link.
class PtyLine : public SimLine {
public:
    PtyLine(PseudoTerminal& pty, const std::string& linkPath)
        : m_pty(pty)
        , m_linkPath(linkPath)
    {
    }
    void Answer(const BYTE* bytes, std::size_t size) override { m_pty.Answer(bytes, size); }
    void Wait(DWORD platformMs) override { m_pty.Wait(platformMs); }
    void DropPendingInput() override { m_pty.DropPendingInput(); }
    void Drop() override;

private:
    PseudoTerminal& m_pty;
    const std::string& m_linkPath;
};
