// The Lumen panel's font and text download behind the Visualisation group's buttons: choosing a
// font file or the text database (checked, then kept in entries 3 to 7 at once), and sending the
// chosen files to the panel's memory card through the gateway, one packet per reply, with a
// progress window. Runs on the page's window messages; the gateway reports by WM_GATEWAY_NOTIFY.
#pragma once

#include <targetpages/fonttext/panel_files.h>
#include <targetpages/fonttext/progress_window.h>

#include <targetpages/rq601/visualisation_group.h>

#include <gateway/GClient.h>
#include <gateway/GUtil.h>

#include <cstdint>
#include <memory>
#include <string>

class FontTextDownload : public FontTextDownloadSeam {
public:
    enum class Step : std::uint16_t { Idle = 0, Login = 1, Logout = 2, Transfer = 4 };

    FontTextDownload();
    ~FontTextDownload() override;
    FontTextDownload(const FontTextDownload&) = delete;
    FontTextDownload& operator=(const FontTextDownload&) = delete;

    // How long the channel waits for the controller's answer to a packet (platform time).
    static constexpr DWORD kReplyTimeoutMs = 5000;

    // When the group is initialised: the plug-in whose strings and templates are used, the host
    // record whose entries 3 to 7 the choices go to. Resets the download state.
    void Attach(HINSTANCE module, const TargetPageHostData* host);
    // The group removed a font or the text database: that slot holds no file any more.
    void SlotCleared(int slot);

    void ChooseFontFile(HWND page, int row) override;
    void ChooseTextDatabase(HWND page) override;
    void StartDownload(HWND page) override;
    void GatewayNotification(HWND page, WPARAM kind, LPARAM value) override;
    void Close(HWND page) override;

    const PanelFiles& Files() const { return m_files; }
    Step CurrentStep() const { return m_step; }
    bool Busy() const { return m_step != Step::Idle; }
    HWND ProgressWindowHandle() const { return m_progress.Window(); }

private:
    // Choosing files.
    std::string AskForFile(HWND page, const char* filter, unsigned titleString, std::string& name);
    // A file chosen by the user that passes `check` and fits an entry; empty (the user told why)
    // when none.
    std::string AskForUsableFile(HWND page, const char* filter, unsigned titleString,
        PanelFileProblem (*check)(const std::string&), unsigned unusableString, std::string& name);
    void Warn(HWND page, const std::string& text, UINT icon);
    void WarnString(HWND page, unsigned stringId, UINT icon);
    std::string LoadText(unsigned stringId, int bufferChars) const;

    // The download.
    bool ConnectGateway(HWND page);
    bool OpenChannel(HWND page);
    void LoginCompleted(HWND page);
    void ReplyArrived(HWND page, LPARAM length);
    void SendNextData(HWND page);
    void NextFileOrLogout(HWND page);
    bool OpenFile(int slot);
    bool SendHeader(HWND page);
    void RequestLogout(HWND page);
    void LogoutCompleted();
    void ConnectionLost(HWND page);
    void WriteFailed(HWND page);
    void DisableOwner(HWND page);
    void EnableOwner();
    void CloseChannel();
    void ReleaseFile();

    HINSTANCE m_module = nullptr;
    const TargetPageHostData* m_host = nullptr;
    PanelFiles m_files;

    // Kept for the plug-in's lifetime: where the gateway is and which device was chosen.
    GatewayParameters m_parameters{};
    DeviceDescription m_device;
    DeviceTable m_table;
    LONG m_gateway = GATEWAY_NO_CHANNEL;
    bool m_newerFunctions = false;
    LONG m_channel = GATEWAY_NO_CHANNEL;

    Step m_step = Step::Idle;
    int m_slot = 0;
    std::uint8_t m_command = 0;
    std::uint16_t m_blockCount = 0;
    std::uint16_t m_lastBlock = 0;
    std::uint16_t m_progressCounter = 0xFFFF;
    bool m_headerPending = false;
    std::unique_ptr<GBufferedFileSerDev> m_file;
    std::uint32_t m_fileSize = 0;
    ProgressWindow m_progress;
    HWND m_disabledOwner = nullptr;
};
