// The "Communication" page: the RS-232 baud rate of the programming connection, and whether the
// gateway server on this PC can talk TCP/IP to the LM5R-342, with the button that corrects it.
#include <targetpages/page_record.h>

#include <targetpages/lm5r/gateway_settings.h>
#include <targetpages/lm5r/lm5r_pages.h>
#include <targetpages/page_fields.h>

#include <platform/ui.h>

#include <iterator>

namespace {

const char* const SerialBaudRates[] = { "4800", "9600", "19200", "38400", "57600" };

void ShowGatewayState(HWND page, bool allowsTcpIp)
{
    char text[Lm5rStringBufferChars] = {};
    LoadStringA(Lm5rModule(), allowsTcpIp ? Lm5rGatewayAllowsTcpIpString : Lm5rGatewayRefusesTcpIpString,
        text, Lm5rStringBufferChars);
    SetDlgItemTextA(page, Lm5rGatewayStatusText, text);
    EnableWindow(GetDlgItem(page, Lm5rAdjustGatewayButton), allowsTcpIp ? FALSE : TRUE);
}

void Initialise(HWND page, const TargetPageHostData* host)
{
    FillComboBox(page, Lm5rSerialBaudList, SerialBaudRates, std::size(SerialBaudRates));
    SelectStoredText(page, Lm5rSerialBaudList, ParameterText(host, Lm5rSerialBaudEntry));
    ShowGatewayState(page, GatewayAllowsTcpIpNow());
}

void AdjustGateway(HWND page)
{
    // A machine whose settings cannot be changed keeps the old text and the button, silently.
    if (!AdjustGatewaySettings())
        return;
    ShowGatewayState(page, true);
    char text[Lm5rStringBufferChars] = {};
    LoadStringA(Lm5rModule(), Lm5rSettingsChangedString, text, Lm5rStringBufferChars);
    MessageBoxA(page, text, Lm5rAdjustedCaption, MB_OK);
}

bool Command(HWND page, WPARAM wParam)
{
    if (HIWORD(wParam) != BN_CLICKED || LOWORD(wParam) != Lm5rAdjustGatewayButton)
        return false;
    AdjustGateway(page);
    return true;
}

void Apply(HWND page, const TargetPageHostData* host)
{
    WriteParameterFromControl(host, Lm5rSerialBaudEntry, page, Lm5rSerialBaudList);
}

} // namespace

INT_PTR Lm5rCommunicationPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const SheetPageHandlers handlers{ Initialise, Command, AllowLeavingPage, Apply };
    return HandleSheetPageMessage(handlers, page, message, wParam, lParam);
}
