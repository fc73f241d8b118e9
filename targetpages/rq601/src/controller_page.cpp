/*
 * Drives one controller settings page of a property sheet. The constructor binds the sheet
 * handlers to member functions, and HandleSheetPageMessage routes each message to them. Initialise
 * loads the event list and fills the lists and fields from the host's parameter table. It locks
 * the page when the list fails to load or the table is shorter than the layout's current size.
 * Leaving validates cycle time and node id, and applying writes the edited fields back, while
 * interrupt choices reach the table as soon as they are made. An optional PageExtension gets
 * notifications, colours, gateway messages, unhandled commands, initialisation and destruction;
 * m_host is set by Initialise and cleared by Destroy.
 */
#include <targetpages/rq601/controller_page.h>
#include <targetpages/rq601/controller_settings.h>

#include <targetpages/page_fields.h>
#include <targetpages/page_language.h>
#include <targetpages/page_record.h>
#include <targetpages/program_start.h>

#include <platform/modules.h>
#include <platform/ui.h>

namespace {

// The message the gateway library posts to the page that opened a channel.
constexpr UINT GatewayNotifyMessage = 0x3733;

// Hands the array's pointer and its size N to FillComboBox, so the entries keep the array's order.
template <std::size_t N> void FillList(HWND page, int listId, const std::array<const char*, N>& texts)
{
    FillComboBox(page, listId, texts.data(), texts.size());
}

// A table too short to hold the entry leaves the list without a selection rather than showing
// its first entry as if the project had chosen it.
void SelectStoredEntry(const TargetPageHostData* host, DWORD entry, HWND page, int listId)
{
    if (HasParameter(host, entry))
        SelectParameterInComboBox(host, entry, page, listId);
}

} // namespace

ControllerPage::ControllerPage(ControllerPageLayout layout, PageExtension* extension, HINSTANCE (*module)())
    : m_layout(std::move(layout))
    , m_extension(extension)
    , m_moduleOf(module)
{
    // A page whose record is missing answers nothing but its creation and destruction.
    m_handlers.initialise = [this](HWND page, const TargetPageHostData* host) { Initialise(page, host); };
    // The low word of WPARAM is the control id and the high word the notification code; without a
    // host the command is reported unhandled.
    m_handlers.command = [this](HWND page, WPARAM wParam) {
        return m_host != nullptr && Command(page, LOWORD(wParam), HIWORD(wParam));
    };
    // Without a host Leave is not run and the handler returns FALSE.
    m_handlers.leave = [this](HWND page) { return m_host != nullptr ? Leave(page) : FALSE; };
    // The host passed with the apply is ignored; Apply writes through the m_host kept from
    // Initialise.
    m_handlers.apply = [this](HWND page, const TargetPageHostData*) {
        if (m_host != nullptr)
            Apply(page);
    };
    // Passed on without the host check: Other tests m_host itself only where the extension would
    // touch the table, so colouring and painting do not depend on it.
    m_handlers.other = [this](HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
        return Other(page, message, wParam, lParam);
    };
    // Runs even without a host, so an extracted icon is released whether or not the page got its
    // table.
    m_handlers.destroy = [this](HWND page) { Destroy(page); };
}

bool ControllerPage::HasCurrentTable() const
{
    // With the Lumen layout's 15, a table of 14 entries ends before node id entry 14 and is
    // treated as an older project.
    return m_host != nullptr && m_host->parameterCount >= m_layout.currentTableEntries;
}

INT_PTR ControllerPage::Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return HandleSheetPageMessage(m_handlers, page, message, wParam, lParam);
}

INT_PTR ControllerPage::Other(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        // TRUE only when there is a host and an extension and that extension handled the
        // notification.
        return m_host != nullptr && m_extension != nullptr
                && m_extension->Notify(page, reinterpret_cast<const NMHDR*>(lParam))
            ? TRUE
            : FALSE;
    case WM_CTLCOLORSTATIC:
        return m_extension != nullptr ? m_extension->StaticColour(page, reinterpret_cast<HWND>(lParam))
                                      : FALSE;
    case WM_ERASEBKGND:
        // The icons are painted on every background erase, so they reappear whenever the page is
        // redrawn.
        DrawLightning(page, reinterpret_cast<HDC>(wParam));
        return TRUE;
    case GatewayNotifyMessage:
        // Only a page with a gateway user (the Visualisation group) takes the gateway's messages.
        if (m_extension == nullptr)
            return FALSE;
        // With an extension the message is claimed even without a host, but it is forwarded only
        // while the page has its table.
        if (m_host != nullptr)
            m_extension->GatewayNotification(page, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

void ControllerPage::Initialise(HWND page, const TargetPageHostData* host)
{
    if (m_layout.initCommonControls)
        InitCommonControls();
    // The module is needed for the icon, the strings and the event list, so it is resolved on each
    // Initialise.
    m_module = m_moduleOf();
    m_host = host;
    // A fresh InterruptSources drops the selections and mask of any earlier opening of this page
    // object.
    m_interrupts = InterruptSources();

    // Extracted once and kept until Destroy; lightningIconIndex is a position among the module's
    // icons, not a resource id.
    if (m_lightning == nullptr)
        ExtractIconExA(ModulePath(m_module).c_str(), m_layout.lightningIconIndex, &m_lightning, nullptr, 1);

    const EventListSource source{ m_layout.eventFileName, m_layout.interruptLists, Rq601EventListMessages };
    if (m_eventFileOverride.empty())
        LoadEventListIntoPage(page, m_module, source, m_events);
    else
        LoadEventListFileIntoPage(page, m_eventFileOverride, source, m_events);
    if (m_events.loadFailed) {
        // Without the event list nothing can be edited; the fields stay empty.
        ApplyLockedState(page);
        return;
    }

    FillList(page, m_layout.baudRateList, SerialBaudRates);
    FillList(page, m_layout.startBehaviourList, StartBehaviours);
    SelectStoredEntry(m_host, m_layout.startBehaviourEntry, page, m_layout.startBehaviourList);
    ShowParameterInControl(m_host, m_layout.cycleTimeEntry, page, m_layout.cycleTimeEdit);
    SelectStoredEntry(m_host, m_layout.baudRateEntry, page, m_layout.baudRateList);
    // The CAN list is filled even for older tables, so the locked page can show the default rate
    // that ApplyLockedState selects.
    FillList(page, m_layout.canBaudRateList, CanBaudRates);

    // The extension initialises before the older-table check so that ApplyLockedState, run after
    // it, disables the extension's controls too; the other order would let the extension re-enable
    // buttons it manages.
    if (m_extension != nullptr)
        m_extension->Initialise(page, m_module, m_host);

    if (!HasCurrentTable()) {
        ApplyLockedState(page);
        char text[OldProjectStringChars] = {};
        LoadStringA(m_module, m_layout.oldProjectStringId, text, OldProjectStringChars);
        MessageBoxA(page, text, OldProjectCaption, MB_ICONWARNING);
        return;
    }

    // These entries lie at or beyond an older table's end, so they are read only once the table is
    // known to hold them.
    SelectParameterInComboBox(m_host, m_layout.canBaudRateEntry, page, m_layout.canBaudRateList);
    ShowParameterInControl(m_host, m_layout.nodeIdEntry, page, m_layout.nodeIdEdit);
    ReadInterruptSources(page);
    m_interrupts.ReadStoredMask(ParameterNumber64(m_host, m_layout.interruptMaskEntry));
}

void ControllerPage::ApplyLockedState(HWND page)
{
    // CB_SELECTSTRING with -1 searches the whole list for an entry beginning with the default
    // text; in an empty list nothing is selected.
    SendDlgItemMessageA(page, m_layout.canBaudRateList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
        reinterpret_cast<LPARAM>(DefaultCanBaudRate));
    SetDlgItemTextA(page, m_layout.nodeIdEdit, DefaultNodeId);
    for (int control : m_layout.lockedControls)
        EnableWindow(GetDlgItem(page, control), FALSE);
}

void ControllerPage::ReadInterruptSources(HWND page)
{
    // Input i reads entry firstInterruptEntry + i and sets the i-th list; with the Lumen layout
    // input 0 is entry 8.
    for (int input = 0; input < InterruptInputCount; ++input) {
        const DWORD entry = m_layout.firstInterruptEntry + static_cast<DWORD>(input);
        const StoredInterruptSource stored
            = m_interrupts.ReadStored(input, ParameterNumber64(m_host, entry), m_events);
        // An entry holding 0 is filled at once with the input's own bits, 65536 shifted left by
        // the input number (262144 for input 2), before the user applies anything.
        if (stored.writeInputBitsOnly)
            WriteParameterNumber(m_host, entry, InterruptSources::InputBits(input));
        SendDlgItemMessageA(page, m_layout.interruptLists[static_cast<std::size_t>(input)], CB_SETCURSEL,
            static_cast<WPARAM>(stored.listIndex), 0);
    }
}

void ControllerPage::ChooseInterruptSource(HWND page, int input)
{
    if (!HasCurrentTable())
        return;
    const int list = m_layout.interruptLists[static_cast<std::size_t>(input)];
    const int index = static_cast<int>(SendDlgItemMessageA(page, list, CB_GETCURSEL, 0, 0));
    // Choose records the event and sets this input's mask bit (clears it for event 0); with event
    // 1003 on input 1 the input text is 1003 + 131072 = 132075.
    const InterruptChoice choice = m_interrupts.Choose(input, m_events.NumberAt(index));
    // Both entries are written when the list changes, not in Apply.
    WriteParameterText(m_host, m_layout.interruptMaskEntry, choice.maskEntryText);
    WriteParameterText(
        m_host, m_layout.firstInterruptEntry + static_cast<DWORD>(input), choice.inputEntryText);
    // Another input already holds the same nonzero event; the choice is still written, and focus
    // returns to the list for another pick.
    if (choice.conflict) {
        MessageBoxA(page, PageTextNow(InterruptConflictMessage), SettingsCaption, MB_ICONHAND);
        SetFocus(GetDlgItem(page, list));
    }
}

INT_PTR ControllerPage::Leave(HWND page)
{
    // A page without its event list keeps its cycle time empty, which reads as 0: the page
    // cannot be left or applied, and only cancelling the sheet closes it.
    BOOL translated = FALSE;
    // Text that is empty or not a number reads as 0, and translated is not consulted.
    const auto cycleTime = static_cast<LONG>(GetDlgItemInt(page, m_layout.cycleTimeEdit, &translated, TRUE));
    const auto nodeId = static_cast<LONG>(GetDlgItemInt(page, m_layout.nodeIdEdit, &translated, TRUE));
    // The cycle time is judged first, so with both fields bad the cycle time is named.
    const std::optional<SettingsField> bad = FirstBadSetting(cycleTime, nodeId);
    if (!bad)
        return AllowLeavingPage(page);
    const int field = *bad == SettingsField::CycleTime ? m_layout.cycleTimeEdit : m_layout.nodeIdEdit;
    return RefuseLeavingPage(page, field, PageTextNow(RefusalMessage(*bad)), SettingsCaption);
}

void ControllerPage::Apply(HWND page)
{
    // Leaving refuses such a page; should an apply come anyway, its empty lists and field must
    // not overwrite the project's settings with empty texts.
    if (m_events.loadFailed)
        return;
    WriteParameterFromControl(m_host, m_layout.startBehaviourEntry, page, m_layout.startBehaviourList);
    WriteParameterFromControl(m_host, m_layout.cycleTimeEntry, page, m_layout.cycleTimeEdit);
    WriteParameterFromControl(m_host, m_layout.baudRateEntry, page, m_layout.baudRateList);
    // An older project's table has no room for the routing (and a partly current one is not
    // trusted with it).
    if (HasCurrentTable()) {
        WriteParameterFromControl(m_host, m_layout.canBaudRateEntry, page, m_layout.canBaudRateList);
        WriteParameterFromControl(m_host, m_layout.nodeIdEntry, page, m_layout.nodeIdEdit);
    }
}

bool ControllerPage::Command(HWND page, int controlId, int notification)
{
    if (notification == BN_CLICKED && controlId == m_layout.downloadButton) {
        StartProgramBesideModule(page, m_module, DownloadProgram, PageTextNow(DownloadArguments));
        return true;
    }
    // A toolboxButton of 0 means the layout has none, and the check keeps control id 0 from
    // matching it.
    if (notification == BN_CLICKED && m_layout.toolboxButton != 0 && controlId == m_layout.toolboxButton) {
        StartProgramBesideModule(page, m_module, GlyphEditProgram, PageTextNow(ProgramLanguageWords));
        return true;
    }
    for (int input = 0; input < InterruptInputCount; ++input)
        if (controlId == m_layout.interruptLists[static_cast<std::size_t>(input)]) {
            // Other notifications from an interrupt list are reported unhandled and never reach
            // the extension.
            if (notification != CBN_SELCHANGE)
                return false;
            ChooseInterruptSource(page, input);
            return true;
        }
    return m_extension != nullptr && m_extension->Command(page, controlId, notification);
}

void ControllerPage::DrawLightning(HWND page, HDC dc)
{
    if (m_lightning == nullptr || dc == nullptr)
        return;
    RECT pageRect{};
    // Both rectangles are in screen coordinates; subtracting the page's origin places each icon at
    // its frame's top-left corner.
    GetWindowRect(page, &pageRect);
    for (int frame : m_layout.lightningFrames) {
        RECT frameRect{};
        // Frame ids of 0 and frames the template lacks are skipped.
        if (frame == 0 || !GetWindowRect(GetDlgItem(page, frame), &frameRect))
            continue;
        DrawIcon(dc, frameRect.left - pageRect.left, frameRect.top - pageRect.top, m_lightning);
    }
}

void ControllerPage::Destroy(HWND page)
{
    if (m_extension != nullptr && m_host != nullptr)
        m_extension->Destroy(page);
    if (m_lightning != nullptr)
        DestroyIcon(m_lightning);
    // Clearing the handle lets the next Initialise extract the icon again; clearing m_host makes
    // the host-checked handlers do nothing.
    m_lightning = nullptr;
    m_host = nullptr;
}
