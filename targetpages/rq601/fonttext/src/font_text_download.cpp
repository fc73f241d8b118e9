/*
 * Carries out the panel's file choices and the download behind the Visualisation group. A chosen
 * file passes the open-file dialog and then the content and path-length checks, and is written to
 * its host entry at once. A download is a chain driven by WM_GATEWAY_NOTIFY. StartDownload checks
 * the files, connects the gateway, opens a channel and logs in; each reply then advances m_step
 * from login through one header and its data packets per file, slot by slot, to the logout. The
 * endings return m_step to Idle and close the channel, so that another press can start over.
 */
#include <targetpages/fonttext/font_text_download.h>

#include <targetpages/fonttext/panel_files.h>
#include <targetpages/fonttext/panel_packets.h>

#include <targetpages/host_record.h>
#include <targetpages/page_language.h>

#include <gateway/GSymbol.h>
#include <gateway/window_layer.h>

#include <platform/base.h>
#include <platform/ui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// The caption of every message box this file shows.
constexpr const char* Caption = "CORVANE";
constexpr const char* OpenGatewayFailed = "Error: open gateway";
constexpr const char* OpenChannelFailed = "Error: open channel";
constexpr const char* FileNotOpened = "File could not be opened!";
constexpr const char* LoginTitle = "Please login!";
// Filters as the file dialog takes them: name, pattern, and the closing empty text.
constexpr char FontFilter[] = "Font-Files (*.xft)\0*.xft\0";
// The embedded "\0" splits the name from the pattern, and the literal's own terminator closes the
// list.
constexpr char TextDatabaseFilter[] = "Text-Database (*.xtd)\0*.xtd\0";

// Strings of the plug-in's table and the buffer each is read into (characters, NUL included).
constexpr unsigned NotAFontString = 1;
constexpr unsigned NotATextString = 3;
constexpr unsigned SelectFontString = 4;
constexpr unsigned SelectTextString = 5;
constexpr unsigned NotConnectedString = 6;
constexpr unsigned TooManyLargeFontsString = 17;

// Each text is read cut to this many characters less one, so a longer string in the table shows
// shortened.
int BufferCharsOf(unsigned stringId)
{
    switch (stringId) {
    case NotAFontString:
    case NotATextString:
    case TooManyLargeFontsString:
        return 54;
    case SelectFontString:
    case SelectTextString:
        return 39;
    case NotConnectedString:
        return 69;
    default:
        return 260;
    }
}

// The packets carry 16-bit sizes: a larger file would arrive cut short on the card.
constexpr PageText OversizedFile{ "Die Datei ist größer als 65535 Bytes und kann nicht geladen werden:\n%s",
    nullptr, "The file is larger than 65535 bytes and cannot be loaded:\n%s" };
// An entry holds 254 bytes; a longer path would be kept cut and name another file.
constexpr PageText PathTooLong{
    "Der Pfad ist zu lang, um im Projekt gespeichert zu werden (max. 254 Zeichen):\n%s", nullptr,
    "The path is too long to be kept in the project (at most 254 characters):\n%s"
};

std::string Formatted(const PageText& text, const std::string& path)
{
    // The format's "%s" takes two characters, so format length plus path plus one always has room.
    // For example, a 60-character format and a 20-character path give 81 bytes for 78 characters
    // and the NUL.
    std::vector<char> buffer(std::string_view(PageTextNow(text)).size() + path.size() + 1);
    std::snprintf(buffer.data(), buffer.size(), PageTextNow(text), path.c_str());
    return buffer.data();
}

// The name sent to the controller: what follows the last separator, the whole text without one.
std::string SentNameOf(const std::string& path)
{
    // An empty result means the path ends in a separator or is empty, and then the whole text is
    // sent.
    const std::string name = PanelFiles::FileNameOf(path);
    return name.empty() ? path : name;
}

} // namespace

FontTextDownload::FontTextDownload()
{
    InitGP(&m_parameters);
    // The connection type is set after InitGP, which would otherwise overwrite it. Attach repeats
    // both steps in the same order.
    m_parameters.dwConnectionType = 4;
    // The download asks for the gateway in the parameter window and hears from it by posted
    // messages to the page; the plug-in has a gateway client of its own to switch on.
    gateway::UseWindowLayer();
}

FontTextDownload::~FontTextDownload()
{
    // Frees what InitGP and the parameter dialog put into m_parameters.
    ClearGP(&m_parameters);
}

void FontTextDownload::Attach(HINSTANCE module, const TargetPageHostData* host)
{
    m_module = module;
    m_host = host;
    RegisterProgressTemplate(module);
    // The paths come from the host entries. Names are then derived only for slots that hold a
    // file, so "Default"/"None" slots send no name.
    m_files = PanelFiles::FromEntries(host);
    for (int slot = 1; slot < FileSlotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        m_files.names[index]
            = SlotHoldsFile(m_files, slot) ? SentNameOf(m_files.paths[index]) : std::string();
    }
    // Any file, progress window or step left from an earlier page is dropped, so a new page starts
    // idle.
    ReleaseFile();
    m_progress.Destroy();
    m_headerPending = false;
    m_blockCount = 0;
    m_progressCounter = 0xFFFF;
    m_step = Step::Idle;
    InitGP(&m_parameters);
    m_parameters.dwConnectionType = 4;
    m_device.Clear();
    m_table.Clear();
}

void FontTextDownload::SlotCleared(int slot)
{
    // Slot 0 and anything from FileSlotCount upward name no slot and are ignored.
    if (slot < 1 || slot >= FileSlotCount)
        return;
    const auto index = static_cast<std::size_t>(slot);
    // The text database slot and the font slots each get their own "no file" text, which
    // SlotHoldsFile treats as holding nothing.
    m_files.paths[index] = slot == TextDatabaseSlot ? NoTextDatabaseText : BuiltInFontText;
    m_files.names[index].clear();
}

// ---- Choosing files ------------------------------------------------------------------------

std::string FontTextDownload::LoadText(unsigned stringId, int bufferChars) const
{
    // The buffers count characters: a longer text is cut to bufferChars - 1 of them.
    const char* text = nullptr;
    // With a buffer length of 0, LoadStringA returns a read-only pointer into the resource itself,
    // which is not NUL-terminated; the returned length bounds the view instead.
    const int length = LoadStringA(m_module, stringId, reinterpret_cast<LPSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return {};
    // Utf8Prefix keeps at most bufferChars - 1 bytes without splitting a character, matching the
    // cut that a fixed buffer with a NUL would make.
    return std::string(Utf8Prefix(
        std::string_view(text, static_cast<std::size_t>(length)), static_cast<std::size_t>(bufferChars - 1)));
}

void FontTextDownload::Warn(HWND page, const std::string& text, UINT icon)
{
    MessageBoxA(page, text.c_str(), Caption, icon);
}

void FontTextDownload::WarnString(HWND page, unsigned stringId, UINT icon)
{
    Warn(page, LoadText(stringId, BufferCharsOf(stringId)), icon);
}

std::string FontTextDownload::AskForFile(
    HWND page, const char* filter, unsigned titleString, std::string& name)
{
    // Both buffers are 256 bytes; the dialog fails rather than return a longer path.
    std::array<char, 256> path{};
    std::array<char, 256> title{};
    const std::string dialogTitle = LoadText(titleString, BufferCharsOf(titleString));
    OPENFILENAMEA ofn;
    ofn.lStructSize = 76;
    ofn.hwndOwner = page;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = static_cast<DWORD>(title.size());
    ofn.lpstrTitle = dialogTitle.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameA(&ofn))
        return {};
    // The dialog's title buffer holds the bare file name. When it comes back empty, the name is
    // taken from the path's last part.
    name = title.data();
    if (name.empty())
        name = SentNameOf(path.data());
    return path.data();
}

std::string FontTextDownload::AskForUsableFile(HWND page, const char* filter, unsigned titleString,
    PanelFileProblem (*check)(const std::string&), unsigned unusableString, std::string& name)
{
    std::string path = AskForFile(page, filter, titleString, name);
    if (path.empty())
        return {};
    // The dialog already ensured the file exists; this is the content test, and any problem gets
    // the same warning string.
    if (check(path) != PanelFileProblem::None) {
        WarnString(page, unusableString, MB_ICONWARNING);
        return {};
    }
    // A path this long or longer could not be kept whole in its entry, so it is refused before
    // anything is written.
    if (path.size() >= TargetValueBufferBytes) {
        Warn(page, Formatted(PathTooLong, path), MB_ICONWARNING);
        return {};
    }
    return path;
}

void FontTextDownload::ChooseFontFile(HWND page, int row)
{
    // Rows 1 up to the one before TextDatabaseSlot are the font rows; without a host there is
    // nowhere to keep the choice.
    if (row < 1 || row >= TextDatabaseSlot || m_host == nullptr)
        return;
    std::string name;
    const std::string path
        = AskForUsableFile(page, FontFilter, SelectFontString, CheckFontFile, NotAFontString, name);
    if (path.empty())
        return;
    const auto slot = static_cast<std::size_t>(row);
    m_files.paths[slot] = path;
    m_files.names[slot] = name;
    LVITEMA item;
    item.iSubItem = 0;
    // The list keeps this pointer only during the message, and the string stays in m_files.
    item.pszText = m_files.paths[slot].data();
    // The list item at index slot shows the full path.
    SendDlgItemMessageA(page, FontList, LVM_SETITEMTEXTA, slot, reinterpret_cast<LPARAM>(&item));
    // Kept at once, as every choice of the group: cancelling the sheet does not undo it.
    WriteParameterText(m_host, FirstFontEntry + static_cast<DWORD>(row) - 1, path);
    // A chosen font gives something to delete and to send.
    EnableWindow(GetDlgItem(page, DeleteFontButton), TRUE);
    EnableWindow(GetDlgItem(page, DownloadFilesButton), TRUE);
}

void FontTextDownload::ChooseTextDatabase(HWND page)
{
    if (m_host == nullptr)
        return;
    std::string name;
    const std::string path = AskForUsableFile(
        page, TextDatabaseFilter, SelectTextString, CheckTextDatabase, NotATextString, name);
    if (path.empty())
        return;
    m_files.paths[TextDatabaseSlot] = path;
    m_files.names[TextDatabaseSlot] = name;
    WriteParameterText(m_host, TextDatabaseEntry, path);
    SetDlgItemTextA(page, TextDatabaseField, path.c_str());
    EnableWindow(GetDlgItem(page, RemoveTextDatabaseButton), TRUE);
    EnableWindow(GetDlgItem(page, DownloadFilesButton), TRUE);
}

// ---- Starting the download -----------------------------------------------------------------

void FontTextDownload::StartDownload(HWND page)
{
    // One download at a time; the press during a running one is ignored.
    if (Busy() || m_host == nullptr)
        return;
    // The size rules come first, so a refused set of files never opens the gateway.
    if (TooManyLargeFonts(m_files)) {
        WarnString(page, TooManyLargeFontsString, MB_ICONWARNING);
        return;
    }
    // The warning names the first oversized slot's path.
    if (const int slot = FirstOversizedSlot(m_files); slot != 0) {
        Warn(page, Formatted(OversizedFile, m_files.paths[static_cast<std::size_t>(slot)]), MB_ICONWARNING);
        return;
    }
    // With nothing to send, the press does nothing and shows no message.
    if (!AnyFileToSend(m_files))
        return;
    // ConnectGateway warns about its own failures, OpenChannel does the same and also closes what
    // it opened, so this simply stops.
    if (!ConnectGateway(page) || !OpenChannel(page))
        return;
    // Set before the login goes out, so its reply is dispatched to LoginCompleted.
    m_step = Step::Login;
    if (!GSymLogin(m_channel)) {
        // Nothing went out, so no answer will come.
        CloseChannel();
        m_step = Step::Idle;
        WarnString(page, NotConnectedString, MB_ICONHAND);
    }
}

bool FontTextDownload::ConnectGateway(HWND page)
{
    // The dialog works on copies of the parameters, the device and the table. They are taken back
    // only when it returns 1, so a cancelled dialog leaves the kept ones untouched.
    GParameterDialogRecord record{};
    InitGP(&record.in);
    CopyGP(&record.in, &m_parameters);
    InitGP(&record.out);
    const std::unique_ptr<DeviceTable> table(m_table.Duplicate());
    const std::unique_ptr<DeviceDescription> device(m_device.Duplicate());
    record.pTable = table.get();
    record.pDevice = device.get();
    record.pszTitle = LoginTitle;

    m_newerFunctions = false;
    // When gateway data is available, the gateway is connected first and the newer functions are
    // used for the rest of the download; otherwise the older global connection is used.
    if (GClientGetGatewayData()) {
        m_gateway = GClientGConnectGatewayEx(&m_parameters);
        if (m_gateway == GATEWAY_NO_CHANNEL) {
            ClearGP(&record.in);
            ClearGP(&record.out);
            Warn(page, OpenGatewayFailed, MB_ICONWARNING);
            return false;
        }
        m_newerFunctions = true;
    }
    const int answer = GClientParameterDialog(page, &record);
    // Only 1 counts as confirmation; any other answer gives up the connection.
    if (answer == 1) {
        CopyGP(&m_parameters, &record.out);
        m_device = *device;
        m_table = *table;
    } else if (m_newerFunctions) {
        // The user gave up: the gateway opened for the dialog is not left open.
        GClientGDisconnectGateway(m_gateway);
        m_gateway = GATEWAY_NO_CHANNEL;
        m_newerFunctions = false;
    }
    // The copies in the record are freed on every path that gets here.
    ClearGP(&record.in);
    ClearGP(&record.out);
    return answer == 1;
}

bool FontTextDownload::OpenChannel(HWND page)
{
    // The connect call uses the same branch as ConnectGateway chose. m_channel stays
    // GATEWAY_NO_CHANNEL when either the connect or the open fails.
    if (m_newerFunctions) {
        if (GClientGConnectGatewayPassword(page, 0, &m_parameters))
            m_channel = GSymGOpenChannelEx(m_gateway, &m_device, 0, page, WM_GATEWAY_NOTIFY, 0);
    } else if (GClientConnectGatewayPassword(page, 0, &m_parameters)) {
        m_channel = GSymOpenChannelEx(&m_device, 0, page, WM_GATEWAY_NOTIFY, 0);
    }
    // CloseChannel also disconnects the gateway, so a failed open leaves nothing connected.
    if (m_channel == GATEWAY_NO_CHANNEL) {
        CloseChannel();
        Warn(page, OpenChannelFailed, MB_ICONWARNING);
        return false;
    }
    // Progress notices are switched on, and the reply timeout is set in milliseconds.
    GClientSetDWord(m_channel, GATEWAY_DWORD_PROGRESS, 1);
    GClientSetDWord(m_channel, GATEWAY_DWORD_REPLY_TIMEOUT, kReplyTimeoutMs);
    return true;
}

// ---- Notifications -------------------------------------------------------------------------

void FontTextDownload::GatewayNotification(HWND page, WPARAM kind, LPARAM value)
{
    // A notification still queued when the channel was closed belongs to nothing any more.
    if (m_channel == GATEWAY_NO_CHANNEL)
        return;
    // A lost connection ends the download whatever the step.
    if (kind == GATEWAY_CONNECTION_LOST) {
        ConnectionLost(page);
    } else if (kind == GATEWAY_REPLY_READY) {
        // A reply means different things by step: the login result, an answer to a packet, or the
        // logout result. In Idle it is dropped.
        switch (m_step) {
        case Step::Login:
            LoginCompleted(page);
            break;
        case Step::Transfer:
            ReplyArrived(page, value);
            break;
        case Step::Logout:
            LogoutCompleted();
            break;
        case Step::Idle:
            break;
        }
    } else if (kind == GATEWAY_WRITE_PROGRESS) {
        // While the header is the last packet sent, the notices are not shown as file bytes. After
        // that, the counter of whole blocks plus value gives the bytes, for example counter 1 and
        // value 500 give 1524.
        if (!m_headerPending && m_progress.Exists()) {
            m_progress.ShowTransferred(static_cast<long>(m_progressCounter) * 1024 + static_cast<long>(value),
                static_cast<long>(m_fileSize));
            m_progress.Advance(1);
        }
    }
}

void FontTextDownload::LoginCompleted(HWND page)
{
    // A result of 0 is a refused login; the channel is closed, since nothing more will be sent.
    if (GSymLoginResult(m_channel) == 0) {
        CloseChannel();
        m_step = Step::Idle;
        WarnString(page, NotConnectedString, MB_ICONHAND);
        return;
    }
    // Starting the search after 0 gives the first slot from 1 that holds a file.
    m_slot = NextFileSlot(m_files, 0);
    // The logout still goes out after a failure here, because the login succeeded.
    if (m_slot == FileSlotCount || !OpenFile(m_slot)) {
        Warn(page, FileNotOpened, MB_ICONWARNING);
        ReleaseFile();
        m_slot = 0;
        RequestLogout(page);
        return;
    }
    m_progress.Create(page, m_module, m_files.paths[static_cast<std::size_t>(m_slot)], m_fileSize);
    // The owner is disabled only if the header went out; a failed write has already gone through
    // ConnectionLost.
    if (SendHeader(page))
        DisableOwner(page);
}

void FontTextDownload::ReplyArrived(HWND page, LPARAM length)
{
    // The announced length comes from the network: never trust it beyond a reply's size.
    const auto wanted = static_cast<std::size_t>(std::clamp<LPARAM>(length, 0, 4096));
    std::vector<std::uint8_t> reply(wanted);
    const DWORD got = wanted == 0 ? 0 : GClientRead(m_channel, reply.data(), static_cast<DWORD>(wanted));
    reply.resize(std::min<std::size_t>(got, wanted));
    const TransferReply answer = ReadTransferReply(reply);
    // A refusal ends the whole download: the owner is re-enabled, the file is dropped and the
    // channel logs out.
    if (!answer.accepted) {
        WarnString(page, ErrorStringFor(answer.errorCode), MB_ICONWARNING);
        EnableOwner();
        ReleaseFile();
        m_blockCount = 0;
        m_headerPending = false;
        m_slot = 0;
        RequestLogout(page);
        return;
    }
    // After the header m_lastBlock is 1. A 2500-byte file has 3 blocks, so replies send blocks 2,
    // 3 and 4, and the reply to block 4 finds 4 > 3 and moves on. An empty file has 0 blocks and
    // moves on at the first reply.
    if (m_lastBlock <= m_blockCount)
        SendNextData(page);
    else
        NextFileOrLogout(page);
}

void FontTextDownload::SendNextData(HWND page)
{
    m_headerPending = false;
    // more stays true until the packet sent when m_lastBlock equals the block count, so in the
    // 3-block example only block 4 carries false.
    const bool more = m_lastBlock != m_blockCount;
    ++m_lastBlock;
    std::array<std::uint8_t, PanelBlockBytes> data{};
    // The count is capped at the block size whatever GetBlock reports, so the span never exceeds
    // the array.
    const DWORD count = std::min<DWORD>(m_file->GetBlock(data.data(), PanelBlockBytes), PanelBlockBytes);
    // The counter starts at 0xFFFF, so the first data packet wraps it to 0. For a first packet of
    // 300 bytes, 0 * 1024 + 300 + 10 = 310 bytes are shown.
    ++m_progressCounter;
    if (m_newerFunctions) {
        m_progress.ShowTransferred(
            static_cast<long>(m_progressCounter) * 1024 + static_cast<long>(count) + 10,
            static_cast<long>(m_fileSize));
        m_progress.Advance(10);
    }
    const std::vector<std::uint8_t> packet
        = BuildDataPacket(m_command, more, m_lastBlock, std::span<const std::uint8_t>(data.data(), count));
    // A failed write is treated as a lost connection, which tidies up and warns.
    if (!GClientWrite(m_channel, packet.data(), static_cast<DWORD>(packet.size())))
        ConnectionLost(page);
}

void FontTextDownload::NextFileOrLogout(HWND page)
{
    // Searching after m_slot gives the following slot that holds a file, or FileSlotCount after
    // the last.
    const int next = NextFileSlot(m_files, m_slot);
    if (next == FileSlotCount) {
        EnableOwner();
        ReleaseFile();
        m_blockCount = 0;
        m_headerPending = false;
        m_slot = 0;
        RequestLogout(page);
        return;
    }
    // The finished file is dropped before the next one replaces it.
    ReleaseFile();
    m_slot = next;
    if (!OpenFile(next)) {
        Warn(page, FileNotOpened, MB_ICONWARNING);
        ReleaseFile();
        m_slot = 0;
        EnableOwner();
        RequestLogout(page);
        return;
    }
    m_progress.Reset(m_files.paths[static_cast<std::size_t>(next)], m_fileSize);
    // A header that cannot be written has already gone through ConnectionLost, so the result needs
    // no handling here.
    SendHeader(page);
}

bool FontTextDownload::OpenFile(int slot)
{
    m_file = std::make_unique<GBufferedFileSerDev>(m_files.paths[static_cast<std::size_t>(slot)].c_str(), 0);
    // A non-zero status means the file did not open, and m_file then stays set until the caller's
    // ReleaseFile.
    if (m_file->GetStatus() != 0)
        return false;
    m_fileSize = m_file->GetMaxDefinedSerDev();
    return true;
}

bool FontTextDownload::SendHeader(HWND page)
{
    // The state is set before writing, so the header's reply is dispatched to ReplyArrived.
    m_step = Step::Transfer;
    m_command = m_slot == TextDatabaseSlot ? TextDatabaseCommand : FontFileCommand;
    // The header itself counts as block 1; data packets carry 2 onwards.
    m_lastBlock = 1;
    m_blockCount = BlockCountOf(m_fileSize);
    m_progressCounter = 0xFFFF;
    m_headerPending = true;
    const std::vector<std::uint8_t> packet
        = BuildHeaderPacket(m_command, m_fileSize, m_files.names[static_cast<std::size_t>(m_slot)]);
    if (GClientWrite(m_channel, packet.data(), static_cast<DWORD>(packet.size())))
        return true;
    ConnectionLost(page);
    return false;
}

void FontTextDownload::RequestLogout(HWND /*page*/)
{
    // Set first, so the logout's reply is dispatched to LogoutCompleted.
    m_step = Step::Logout;
    // A logout that could not be sent gets no answer: finish at once.
    if (!GSymLogout(m_channel))
        LogoutCompleted();
}

void FontTextDownload::LogoutCompleted()
{
    m_step = Step::Idle;
    m_progress.Destroy();
    ReleaseFile();
    m_progressCounter = 0xFFFF;
    // The logout's result is read while the channel is still open, then the channel is closed.
    GSymLogoutResult(m_channel);
    CloseChannel();
}

void FontTextDownload::ConnectionLost(HWND page)
{
    // Everything is torn down before the warning, so the modal message box does not sit beside a
    // stale progress window.
    m_progress.Destroy();
    ReleaseFile();
    CloseChannel();
    // The next press may start again.
    m_step = Step::Idle;
    m_headerPending = false;
    m_progressCounter = 0xFFFF;
    WarnString(page, NotConnectedString, MB_ICONHAND);
    EnableOwner();
}

void FontTextDownload::Close(HWND /*page*/)
{
    m_progress.Destroy();
    ReleaseFile();
    EnableOwner();
    if (m_channel != GATEWAY_NO_CHANNEL)
        CloseChannel();
    m_step = Step::Idle;
    m_headerPending = false;
    // Without a host the choosing and download methods return at once, until Attach is called
    // again.
    m_host = nullptr;
}

// ---- Helpers -------------------------------------------------------------------------------

void FontTextDownload::DisableOwner(HWND page)
{
    // The owner is the sheet's parent, two levels above the page. If there is none, nothing is
    // disabled or remembered.
    const HWND sheet = GetParent(page);
    const HWND owner = sheet != nullptr ? GetParent(sheet) : nullptr;
    if (owner == nullptr)
        return;
    EnableWindow(owner, FALSE);
    m_disabledOwner = owner;
}

// Only the window this object disabled is enabled again, and only once, since the handle is
// cleared.
void FontTextDownload::EnableOwner()
{
    if (m_disabledOwner != nullptr)
        EnableWindow(m_disabledOwner, TRUE);
    m_disabledOwner = nullptr;
}

void FontTextDownload::CloseChannel()
{
    if (m_channel != GATEWAY_NO_CHANNEL)
        GSymCloseChannel(m_channel);
    m_channel = GATEWAY_NO_CHANNEL;
    // The gateway is disconnected the same way it was connected, by the flag ConnectGateway set.
    if (m_newerFunctions) {
        GClientGDisconnectGateway(m_gateway);
        m_gateway = GATEWAY_NO_CHANNEL;
    } else {
        GClientDisconnectGateway();
    }
}

// Closing the file by destroying the reader; calling this with no file open does nothing.
void FontTextDownload::ReleaseFile()
{
    m_file.reset();
}
