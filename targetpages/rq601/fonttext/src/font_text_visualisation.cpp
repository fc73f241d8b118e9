/*
 * Forwards each page event to the group handler and keeps the download object, which the group
 * gets at construction, in step with what the group deletes. Initialise sets up the group before
 * the download attaches to the same module and host. After a handled click on deleting a font or
 * removing the text database, the download learns which slot emptied, and the download button is
 * enabled only while a file is left to send.
 */
#include <targetpages/fonttext/font_text_visualisation.h>

#include <targetpages/fonttext/panel_files.h>

#include <platform/ui.h>

FontTextVisualisation::FontTextVisualisation()
    : m_group(&m_download)
{
}

void FontTextVisualisation::Initialise(HWND page, HINSTANCE module, const TargetPageHostData* host)
{
    m_group.Initialise(page, module, host);
    m_download.Attach(module, host);
}

bool FontTextVisualisation::Command(HWND page, int controlId, int notification)
{
    // The row the group's delete acts on, read before the group acts.
    const auto markedRow = static_cast<int>(SendDlgItemMessageA(page, FontList, LVM_GETSELECTIONMARK, 0, 0));
    const bool handled = m_group.Command(page, controlId, notification);
    if (!handled || notification != BN_CLICKED)
        return handled;
    bool cleared = false;
    // A mark of -1 (no selection) or 0 names no font slot, and the row number doubles as the slot
    // number.
    if (controlId == DeleteFontButton && markedRow >= 1 && markedRow < TextDatabaseSlot) {
        m_download.SlotCleared(markedRow);
        cleared = true;
    } else if (controlId == RemoveTextDatabaseButton) {
        m_download.SlotCleared(TextDatabaseSlot);
        cleared = true;
    }
    // The group only knows the files it read at the start; what is left to send is known here.
    if (cleared)
        EnableWindow(GetDlgItem(page, DownloadFilesButton), AnyFileToSend(m_download.Files()) ? TRUE : FALSE);
    return handled;
}

bool FontTextVisualisation::Notify(HWND page, const NMHDR* header)
{
    return m_group.Notify(page, header);
}

INT_PTR FontTextVisualisation::StaticColour(HWND page, HWND control)
{
    return m_group.StaticColour(page, control);
}

void FontTextVisualisation::GatewayNotification(HWND page, WPARAM kind, LPARAM value)
{
    m_group.GatewayNotification(page, kind, value);
}

void FontTextVisualisation::Destroy(HWND page)
{
    m_group.Destroy(page);
}
