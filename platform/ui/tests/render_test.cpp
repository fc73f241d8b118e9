// The sample dialog with every control kind: each control where its template puts it, the
// painting hooks, and PNG output (through the library and through the render-dialog command).
#include "recorder.h"
#include "sample_resources.h"

#include <platform/base.h>
#include <platform/ui/render.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Both fields stay zero when the file is missing, too short or not a PNG, so a size check against
// the client area then fails instead of reading garbage.
struct PngSize {
    int width = 0;
    int height = 0;
};

// Width and height from a PNG file's header chunk.
PngSize ReadPngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    // The 24 bytes are the 8-byte signature, the first chunk's 4-byte length and 4-byte type, then
    // its 4-byte width and 4-byte height, which puts width at offset 16 and height at offset 20.
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A short read leaves the stream failed; the signature test looks at the three letters "PNG"
    // at bytes 1 to 3.
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G')
        return {};
    // PNG stores its integers big-endian, so the four bytes are combined most significant first;
    // for example, bytes 00 00 01 90 give 400.
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return { be32(16), be32(20) };
}

// Every picture goes to the directory named by the CORVANE_UI_TEST_OUTPUT macro, under the given
// file name.
std::string OutputPath(const std::string& name)
{
    return std::string(CORVANE_UI_TEST_OUTPUT) + "/" + name;
}

// Gives every control of the sample something to show, as a program would at start.
void FillSampleControls(HWND dialog)
{
    // Two entries, then selection index 1, so the closed drop-down shows "COM2".
    for (const char* entry : { "COM1", "COM2" })
        SendDlgItemMessageA(dialog, sample::DropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    SendDlgItemMessageA(dialog, sample::DropDown, CB_SETCURSEL, 1, 0);
    // The sorted drop-down holds a single entry and shows it through selection index 0.
    SendDlgItemMessageA(dialog, sample::SortedDropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("HALT"));
    SendDlgItemMessageA(dialog, sample::SortedDropDown, CB_SETCURSEL, 0, 0);
    for (const char* line : { "<10:00:00> Ready for image download.", "<10:00:05> Download aborted." })
        SendDlgItemMessageA(dialog, sample::ListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    // The list is 16 by 16 pixels, 32-bit and sized for two icons; the order of adding gives the
    // green check index 0 and the red cross index 1, which the rows below use.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
    HICON icons[2] = { LoadIconA(sample::Module(), MAKEINTRESOURCEA(sample::IconGreenCheck)),
        LoadIconA(sample::Module(), MAKEINTRESOURCEA(sample::IconRedCross)) };
    for (HICON icon : icons)
        ImageList_AddIcon(images, icon);
    HWND list = GetDlgItem(dialog, sample::ListView);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    LVCOLUMNA column;
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.cx = 200;
    // The header text is passed on unchanged, spaces included.
    column.pszText = const_cast<char*>("Nr.       Path    ");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    // Each row uses its own index as image index: row 0 shows the green check with "Default", and
    // row 1 shows the red cross with the path.
    for (int row = 0; row < 2; ++row) {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = row;
        item.iImage = row;
        item.pszText = const_cast<char*>(row == 0 ? "Default" : "/fonts/big.xft");
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Position 60 in the progress bar's default range of 0 to 100 fills it a little over half.
    SendDlgItemMessageA(dialog, sample::Progress, PBM_SETPOS, 60, 0);
    // MAKEIPADDRESS packs the four fields into the single LPARAM that IPM_SETADDRESS takes.
    SendDlgItemMessageA(
        dialog, sample::IpAddress, IPM_SETADDRESS, 0, static_cast<LPARAM>(MAKEIPADDRESS(192, 168, 119, 200)));
    // The clip is a resource of the sample module, opened by id; playback starts through the
    // template's auto-play style, which the ACM_ISPLAYING check later confirms.
    SendDlgItemMessageA(
        dialog, sample::Animation, ACM_OPENA, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(sample::Clip)));
    // The icon button reuses the red-cross handle loaded above for the image list.
    SendDlgItemMessageA(
        dialog, sample::IconButton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icons[1]));
    for (const char* title : { "General", "Network" }) {
        TCITEMA tab;
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(title);
        SendDlgItemMessageA(dialog, sample::Tabs, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&tab));
    }
    HWND bar = GetDlgItem(dialog, sample::StatusBar);
    RECT client;
    GetClientRect(dialog, &client);
    // SB_SETPARTS takes the right edge of each part in client pixels, and -1 lets the last part
    // run to the window edge; a 360-pixel client gives edges 60, 240 and the rest.
    int edges[3] = { client.right / 6, 2 * client.right / 3, -1 };
    SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    // Part 0 gets "Connected" and part 1 a path; part 2 stays empty.
    SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Connected"));
    SendMessageA(bar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("/images/.../os.nbk"));
    SendMessageA(bar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(RGB(255, 192, 64)));
}

// SetUp registers the sample resources and clears the recorder before any dialog exists; TearDown
// first lets queued messages be handled, then clears the recorder again so nothing this test
// logged or hooked reaches the next one.
class Rendering : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        recorder::Reset();
        EnsureUiThread();
    }
    void TearDown() override
    {
        ProcessPendingEvents();
        recorder::Reset();
    }
};

TEST_F(Rendering, EveryControlSitsAtItsTemplateRectangle)
{
    HWND dialog = CreateDialogParamA(
        sample::Module(), MAKEINTRESOURCEA(sample::AllControlsDialog), nullptr, recorder::Procedure, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    // The dialog finishes creating and showing its controls before anything is measured.
    ProcessPendingEvents();
    const DialogTemplate& tmpl = sample::AllControlsTemplate();
    const DialogBaseUnits units = DialogUnitsOfFont(tmpl.fontName, tmpl.fontPoints);
    // The stand-in for MS Sans Serif 8 has about its metrics (6 x 13 pixels).
    EXPECT_GE(units.averageWidth, 5);
    EXPECT_LE(units.averageWidth, 8);
    EXPECT_GE(units.height, 11);
    EXPECT_LE(units.height, 15);
    RECT client;
    GetClientRect(dialog, &client);
    // Dialog units become pixels with round-to-nearest: x times averageWidth over 4, and y times
    // height over 8, where +2 and +4 are half of each divisor; 200 units at an average width of 6
    // give (1200 + 2) / 4 = 300 pixels.
    EXPECT_EQ(client.right, (tmpl.cx * units.averageWidth + 2) / 4);
    EXPECT_EQ(client.bottom, (tmpl.cy * units.height + 4) / 8);
    for (const DialogItemTemplate& item : tmpl.items) {
        HWND control = GetDlgItem(dialog, item.id);
        ASSERT_NE(control, nullptr) << item.className << " " << item.id;
        // Position and size are converted each on its own, as the dialog manager does.
        RECT position{ item.x, item.y, item.x, item.y };
        RECT extent{ 0, 0, item.cx, item.cy };
        MapDialogRect(dialog, &position);
        MapDialogRect(dialog, &extent);
        const RECT expected{ position.left, position.top, position.left + extent.right,
            position.top + extent.bottom };
        RECT actual;
        GetWindowRect(control, &actual);
        // GetWindowRect gives screen coordinates; only the top-left corner is turned into client
        // coordinates, while the sizes come straight from the screen rectangle.
        POINT topLeft{ actual.left, actual.top };
        ScreenToClient(dialog, &topLeft);
        const std::string what = std::string(item.className) + " " + std::to_string(item.id);
        if (std::string(item.className) == STATUSCLASSNAMEA) {
            // Status bars put themselves along the bottom edge, full width.
            EXPECT_EQ(topLeft.x, 0) << what;
            EXPECT_EQ(topLeft.y + (actual.bottom - actual.top), client.bottom) << what;
            EXPECT_EQ(actual.right - actual.left, client.right) << what;
            continue;
        }
        EXPECT_EQ(topLeft.x, expected.left) << what;
        EXPECT_EQ(topLeft.y, expected.top) << what;
        if (item.id == sample::IconStatic)
            continue; // an icon static takes the icon's size
        EXPECT_EQ(actual.right - actual.left, expected.right - expected.left) << what;
        if (std::string(item.className) != WC_COMBOBOXA) { // a closed drop-down is one line high
            EXPECT_EQ(actual.bottom - actual.top, expected.bottom - expected.top) << what;
        }
    }
    FillSampleControls(dialog);
    // Time passes here so the animation can begin before it is queried.
    ProcessPendingEvents(150);
    EXPECT_EQ(SendDlgItemMessageA(dialog, sample::Animation, ACM_ISPLAYING, 0, 0), TRUE)
        << "auto-play starts the clip";
    const std::string png = OutputPath("every-control.png");
    ASSERT_TRUE(SaveWindowPicture(dialog, png));
    const PngSize size = ReadPngSize(png);
    // The picture covers the client area only, so its size equals the client width and height.
    EXPECT_EQ(size.width, client.right);
    EXPECT_EQ(size.height, client.bottom);
    DestroyWindow(dialog);
}

TEST_F(Rendering, ControlColourAnswersPaintStaticsAndEdits)
{
    // The lambda has no captures so it can become a dialog procedure pointer; it can therefore
    // reach the brushes only as statics.
    static HBRUSH white = nullptr;
    static HBRUSH blue = nullptr;
    white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    blue = CreateSolidBrush(RGB(0, 0, 255));
    auto proc = [](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        // The WM_CTLCOLOR messages from edit to static form one contiguous range, and each carries
        // the control's window in lParam; every other message gets id 0.
        const int id = message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC
            ? GetDlgCtrlID(reinterpret_cast<HWND>(lParam))
            : 0;
        // A read-only edit asks its parent for colours with WM_CTLCOLORSTATIC rather than
        // WM_CTLCOLOREDIT.
        if (message == WM_CTLCOLORSTATIC && id == sample::ReadOnlyEdit) {
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            // The returned brush fills the background, and SetBkColor gives the text cells the
            // same white.
            return reinterpret_cast<INT_PTR>(white);
        }
        if (message == WM_CTLCOLORSTATIC && id == sample::Label) {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 0, 0));
            // Red text on a blue fill; the pixel check below looks only at the fill.
            return reinterpret_cast<INT_PTR>(blue);
        }
        return message == WM_INITDIALOG ? TRUE : FALSE;
    };
    HWND dialog
        = CreateDialogParamA(sample::Module(), MAKEINTRESOURCEA(sample::AllControlsDialog), nullptr, proc, 0);
    ShowWindow(dialog, SW_SHOW);
    ProcessPendingEvents();
    SaveWindowPicture(dialog, std::string(CORVANE_UI_TEST_OUTPUT) + "/colours.png");
    RECT label;
    GetClientRect(GetDlgItem(dialog, sample::Label), &label);
    // The sample is taken two pixels in from the bottom-right corner of the label's client area.
    EXPECT_EQ(
        WindowPixel(GetDlgItem(dialog, sample::Label), label.right - 2, label.bottom - 2), RGB(0, 0, 255))
        << "the returned brush fills the label";
    RECT edit;
    GetClientRect(GetDlgItem(dialog, sample::ReadOnlyEdit), &edit);
    const COLORREF inside
        = WindowPixel(GetDlgItem(dialog, sample::ReadOnlyEdit), edit.right - 4, edit.bottom / 2);
    EXPECT_EQ(inside, RGB(255, 255, 255)) << "read-only edit painted white";
    DestroyWindow(dialog);
    // The blue brush was created here, so it is deleted once the dialog is gone; the white one is
    // a stock object and is left alone.
    DeleteObject(blue);
}

TEST_F(Rendering, PicturesDrawnOnEraseAndThroughGetDcShow)
{
    // The bitmap is static for the same captureless-lambda reason; it is loaded in WM_INITDIALOG
    // and deleted in WM_DESTROY, so it lives exactly as long as the dialog.
    static HBITMAP panel = nullptr;
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            panel = LoadBitmapA(sample::Module(), MAKEINTRESOURCEA(sample::BitmapPanel));
            return TRUE;
        }
        // For WM_ERASEBKGND, wParam is the device context to paint, and returning TRUE reports the
        // background as erased.
        if (message == WM_ERASEBKGND) {
            // The pages' way: frame's screen rectangle to client coordinates, then a blit.
            RECT frame;
            GetWindowRect(GetDlgItem(dialog, 100), &frame);
            POINT at{ frame.left, frame.top };
            ScreenToClient(dialog, &at);
            HDC dc = reinterpret_cast<HDC>(wParam);
            RECT all;
            GetClientRect(dialog, &all);
            // The gray fill covers the whole client area first, then the bitmap is placed 30
            // pixels below the top-left corner of control 100.
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
            HDC memory = CreateCompatibleDC(dc);
            // The previous object is put back before DeleteDC, so the bitmap is no longer selected
            // when WM_DESTROY deletes it.
            HGDIOBJ old = SelectObject(memory, panel);
            BITMAP info;
            GetObject(panel, sizeof info, &info);
            BitBlt(dc, at.x, at.y + 30, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
            return TRUE;
        }
        if (message == WM_DESTROY)
            DeleteObject(panel);
        return FALSE;
    };
    SetThreadLocale(MAKELCID(0x0409, SORT_DEFAULT));
    HWND dialog
        = CreateDialogParamA(sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, proc, 0);
    ShowWindow(dialog, SW_SHOW);
    ProcessPendingEvents();
    RECT frame;
    GetWindowRect(GetDlgItem(dialog, 100), &frame);
    POINT at{ frame.left, frame.top };
    ScreenToClient(dialog, &at);
    // The offsets repeat the blit's +30: (1, 31) lies one pixel inside the bitmap's top-left
    // corner.
    EXPECT_EQ(WindowPixel(dialog, at.x + 1, at.y + 31), RGB(0, 0, 0xC0)) << "the bitmap's blue border";
    EXPECT_EQ(WindowPixel(dialog, at.x + 20, at.y + 42), RGB(0xFF, 0xFF, 0)) << "its yellow middle";
    // Drawing outside painting, as a page does right after a click.
    HDC dc = GetDC(dialog);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT spot{ 2, 2, 6, 6 };
    // FillRect returns nonzero on success; this test expects exactly 1.
    EXPECT_EQ(FillRect(dc, &spot, red), 1);
    ReleaseDC(dialog, dc);
    DeleteObject(red);
    ProcessPendingEvents();
    // Pixel (3, 3) lies inside the filled square, which runs from 2 to 6.
    EXPECT_EQ(WindowPixel(dialog, 3, 3), RGB(255, 0, 0));
    DestroyWindow(dialog);
}

TEST_F(Rendering, RenderDialogWritesThePictureInTheAskedLanguage)
{
    RenderRequest request;
    request.module = sample::Module();
    request.dialogId = sample::SmallDialog;
    // The language is chosen to select the German version of the template.
    request.language = 0x0407;
    request.outPath = OutputPath("small-german.png");
    std::string error;
    ASSERT_TRUE(RenderDialogToPng(request, error)) << error;
    // The expected width uses the MS Sans Serif 8 base units and the same rounding as the
    // client-size check above.
    const DialogBaseUnits units = DialogUnitsOfFont("MS Sans Serif", 8);
    const PngSize size = ReadPngSize(request.outPath);
    EXPECT_EQ(size.width, (130 * units.averageWidth + 2) / 4) << "the German template is 130 units wide";
    // An id with no dialog must make the call fail, with an error message that names the id.
    request.dialogId = 4711;
    EXPECT_FALSE(RenderDialogToPng(request, error));
    EXPECT_NE(error.find("4711"), std::string::npos);
}

TEST_F(Rendering, RenderDialogCommandRendersAPluginDialog)
{
    const std::string tool = CORVANE_UI_RENDER_TOOL;
    const std::string plugin = CORVANE_UI_SAMPLE_PLUGIN;
    const std::string out = OutputPath("plugin-300-de.png");
    // Deleting the old file keeps a picture left from an earlier run from passing the size check.
    std::remove(out.c_str());
    const std::string command
        = tool + " --module " + plugin + " --dialog 300 --lang 7 --out " + out + " > /dev/null";
    // std::system returns the command's status, and only zero counts as success.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const PngSize size = ReadPngSize(out);
    const DialogBaseUnits units = DialogUnitsOfFont("MS Sans Serif", 8);
    EXPECT_EQ(size.width, (160 * units.averageWidth + 2) / 4) << "the German template is 160 units wide";
    // This command has no language option and hides error output; since dialog 999 does not exist,
    // the tool must exit with a nonzero status.
    const std::string missing = tool + " --module " + plugin + " --dialog 999 --out " + out + " 2> /dev/null";
    EXPECT_NE(std::system(missing.c_str()), 0);
}

} // namespace

namespace {
// The procedure is a plain function, so the rectangle it records has to live at namespace scope.
RECT g_rectDuringInit{};
INT_PTR RecordRectDuringInit(HWND dialog, UINT message, WPARAM, LPARAM)
{
    // WM_INITDIALOG arrives before ShowWindow runs, so this records the rectangle of a window that
    // is not yet visible.
    if (message == WM_INITDIALOG)
        GetWindowRect(dialog, &g_rectDuringInit);
    return FALSE;
}
} // namespace

// Programs size their status bars from the window rectangle while the dialog initialises,
// before it is shown: the frame must already be counted then.
TEST(WindowRect, TopLevelFrameIsCountedBeforeTheWindowIsShown)
{
    sample::Register();
    HWND dialog = CreateDialogParamA(
        sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, RecordRectDuringInit, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    ProcessPendingEvents();
    RECT shown{};
    GetWindowRect(dialog, &shown);
    // Only width and height are compared, so a change of position when shown does not matter.
    EXPECT_EQ(g_rectDuringInit.right - g_rectDuringInit.left, shown.right - shown.left);
    EXPECT_EQ(g_rectDuringInit.bottom - g_rectDuringInit.top, shown.bottom - shown.top);
    DestroyWindow(dialog);
}
