/*
 * Runs the visualisation controls of a controller page as its PageExtension: a five-row font list,
 * a text database field, and buttons to change or delete a font, choose or remove the database and
 * download the files. PanelFiles holds the slot texts read from the host's parameter table, with
 * slot 0 fixed to the built-in font. Deletions and removals are written to the table at once, and
 * the buttons' enabled state follows the slots and the clicked row. File choosing, downloading and
 * gateway messages go through a FontTextDownloadSeam, which is the owned m_noDownload member when
 * none is given.
 */
#include <targetpages/rq601/visualisation_group.h>

#include <targetpages/host_record.h>

#include <platform/base.h>
#include <platform/ui.h>

PanelFiles PanelFiles::FromEntries(const TargetPageHostData* host)
{
    PanelFiles files;
    // Slot 0 is never read from the table; slot s reads entry FirstFontEntry + s - 1, so slot 1
    // takes FirstFontEntry itself.
    files.paths[0] = BuiltInFontText;
    for (int slot = 1; slot < FileSlotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        files.paths[index] = std::string(ParameterText(host, FirstFontEntry + static_cast<DWORD>(slot) - 1));
        files.names[index] = FileNameOf(files.paths[index]);
    }
    return files;
}

bool PanelFiles::IsEmptySlotText(const std::string& text)
{
    // Both placeholder texts match in any letter case.
    return EqualsNoCase(text, BuiltInFontText) || EqualsNoCase(text, NoTextDatabaseText);
}

std::string PanelFiles::FileNameOf(const std::string& path)
{
    // Projects made on Windows hold backslashes; paths chosen here hold slashes.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(cut + 1);
}

bool PanelFiles::HasFileToDownload() const
{
    // Slot 0 is skipped since it always holds the built-in font text; any other slot with a real
    // path enables the download.
    for (int slot = 1; slot < FileSlotCount; ++slot)
        if (!IsEmptySlotText(paths[static_cast<std::size_t>(slot)]))
            return true;
    return false;
}

VisualisationGroup::VisualisationGroup(FontTextDownloadSeam* download)
    : m_download(download != nullptr ? download : &m_noDownload)
{
}

void VisualisationGroup::Initialise(HWND page, HINSTANCE module, const TargetPageHostData* host)
{
    m_host = host;
    SetDlgItemTextA(page, TextDatabaseField, std::string(ParameterText(host, TextDatabaseEntry)).c_str());
    m_files = PanelFiles::FromEntries(host);
    FillList(page, module);
    // Change and delete stay disabled until a row is clicked.
    EnableWindow(GetDlgItem(page, ChangeFontButton), FALSE);
    EnableWindow(GetDlgItem(page, DeleteFontButton), FALSE);
    UpdateDownloadButton(page);
    // Loaded once per page lifetime and freed in Destroy.
    if (m_removeIcon == nullptr)
        m_removeIcon = LoadIconA(module, MAKEINTRESOURCEA(RemoveIcon));
    SendDlgItemMessageA(
        page, RemoveTextDatabaseButton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_removeIcon));
    if (EqualsNoCase(m_files.paths[TextDatabaseSlot], NoTextDatabaseText))
        EnableWindow(GetDlgItem(page, RemoveTextDatabaseButton), FALSE);
}

void VisualisationGroup::FillList(HWND page, HINSTANCE module)
{
    // Built once and kept until Destroy; an icon that fails to load is skipped, and each added
    // icon is copied into the list, so the loaded handle is destroyed right after.
    if (m_rowIcons == nullptr) {
        m_rowIcons = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 5, 0);
        for (int id : RowNumberIcons) {
            HICON icon = LoadIconA(module, MAKEINTRESOURCEA(id));
            if (icon == nullptr)
                continue;
            ImageList_AddIcon(m_rowIcons, icon);
            DestroyIcon(icon);
        }
    }
    SendDlgItemMessageA(page, FontList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_rowIcons));
    SendDlgItemMessageA(page, FontList, LVM_SETITEMCOUNT, 5, 0);

    char header[ListHeaderChars] = {};
    LoadStringA(module, ListHeaderString, header, ListHeaderChars);
    LVCOLUMNA column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = ListColumnPixels;
    column.pszText = header;
    SendDlgItemMessageA(page, FontList, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));

    for (int row = 0; row < 5; ++row) {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = row;
        // Row r shows slot r's full path text with row icon r.
        item.pszText = m_files.paths[static_cast<std::size_t>(row)].data();
        item.iImage = row;
        SendDlgItemMessageA(page, FontList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

bool VisualisationGroup::Command(HWND page, int controlId, int notification)
{
    if (notification != BN_CLICKED)
        return false;
    switch (controlId) {
    case ChangeFontButton:
        // Without a font row 1 to 4 selected the click is still consumed, but nothing is chosen.
        if (const int row = SelectedFontRow(page); row != 0)
            m_download->ChooseFontFile(page, row);
        return true;
    case DeleteFontButton:
        DeleteFont(page);
        return true;
    case ChooseTextDatabaseButton:
        m_download->ChooseTextDatabase(page);
        return true;
    case RemoveTextDatabaseButton:
        RemoveTextDatabase(page);
        return true;
    case DownloadFilesButton:
        m_download->StartDownload(page);
        return true;
    default:
        return false;
    }
}

bool VisualisationGroup::Notify(HWND page, const NMHDR* header)
{
    if (header->idFrom != static_cast<UINT_PTR>(FontList) || header->code != NM_CLICK)
        return false;
    // iItem is -1 when the click hits no row.
    ClickRow(page, reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem);
    return true;
}

void VisualisationGroup::ClickRow(HWND page, int row)
{
    // Row 0 is the built-in font, which can be neither changed nor deleted.
    if (row == 0) {
        EnableWindow(GetDlgItem(page, DeleteFontButton), FALSE);
        EnableWindow(GetDlgItem(page, ChangeFontButton), FALSE);
        return;
    }
    bool builtIn = true;
    if (row > 0) {
        char text[256] = {};
        LVITEMA item;
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(sizeof text);
        SendDlgItemMessageA(
            page, FontList, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        // A row whose text begins with D and e counts as built-in and cannot be deleted; a click
        // on no row (-1) keeps builtIn true as well.
        builtIn = text[0] == 'D' && text[1] == 'e';
    }
    EnableWindow(GetDlgItem(page, DeleteFontButton), builtIn ? FALSE : TRUE);
    EnableWindow(GetDlgItem(page, ChangeFontButton), TRUE);
}

int VisualisationGroup::SelectedFontRow(HWND page) const
{
    const auto row = static_cast<int>(SendDlgItemMessageA(page, FontList, LVM_GETSELECTIONMARK, 0, 0));
    // A selection mark of -1 (none) or 0 (the built-in row) gives 0, which callers treat as no
    // font.
    return row >= 1 && row <= 4 ? row : 0;
}

void VisualisationGroup::DeleteFont(HWND page)
{
    const int row = SelectedFontRow(page);
    if (row == 0)
        return;
    const auto slot = static_cast<std::size_t>(row);
    m_files.paths[slot] = BuiltInFontText;
    m_files.names[slot].clear();
    LVITEMA item;
    item.iSubItem = 0;
    item.pszText = m_files.paths[slot].data();
    SendDlgItemMessageA(page, FontList, LVM_SETITEMTEXTA, slot, reinterpret_cast<LPARAM>(&item));
    // Kept at once, as every choice of the group: cancelling the sheet does not bring it back.
    WriteParameterText(m_host, FirstFontEntry + static_cast<DWORD>(row) - 1, BuiltInFontText);
    EnableWindow(GetDlgItem(page, DeleteFontButton), FALSE);
    UpdateDownloadButton(page);
}

void VisualisationGroup::RemoveTextDatabase(HWND page)
{
    m_files.paths[TextDatabaseSlot] = NoTextDatabaseText;
    m_files.names[TextDatabaseSlot].clear();
    WriteParameterText(m_host, TextDatabaseEntry, NoTextDatabaseText);
    SetDlgItemTextA(page, TextDatabaseField, NoTextDatabaseText);
    EnableWindow(GetDlgItem(page, RemoveTextDatabaseButton), FALSE);
    UpdateDownloadButton(page);
}

void VisualisationGroup::UpdateDownloadButton(HWND page)
{
    EnableWindow(GetDlgItem(page, DownloadFilesButton), m_files.HasFileToDownload() ? TRUE : FALSE);
}

INT_PTR VisualisationGroup::StaticColour(HWND page, HWND control)
{
    // The read-only field keeps a white background.
    if (control != nullptr && control == GetDlgItem(page, TextDatabaseField))
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    return FALSE;
}

void VisualisationGroup::GatewayNotification(HWND page, WPARAM kind, LPARAM value)
{
    m_download->GatewayNotification(page, kind, value);
}

void VisualisationGroup::Destroy(HWND page)
{
    // The download is closed before the icons go; clearing the handles lets the next Initialise
    // create them again.
    m_download->Close(page);
    if (m_rowIcons != nullptr)
        ImageList_Destroy(m_rowIcons);
    m_rowIcons = nullptr;
    if (m_removeIcon != nullptr)
        DestroyIcon(m_removeIcon);
    m_removeIcon = nullptr;
    m_host = nullptr;
}
