// The download dialog as it comes up, and the file-open step before any image is read: the
// status bar it builds, the folder and filter it offers, and a chosen name without a folder.
#include "DialogDriver.h"
#include "DownloadDlgFixture.h"

#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

TEST_F(DownloadDialogE2E, StatusBarAlongTheBottomWithThreeParts)
{
    RunDialog([&](HWND dialog) {
        HWND bar = GetDlgItem(dialog, IDC_STATUS_BAR);
        ASSERT_NE(bar, nullptr);
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(bar, GWL_STYLE));
        EXPECT_EQ(style & 0x50800800u, 0x50800800u) << std::hex << style;

        // The edges follow the window's width at creation; the frame may only be known once
        // the window is shown, so that width lies between the client's and the window's now.
        RECT window{};
        GetWindowRect(dialog, &window);
        RECT client{};
        GetClientRect(dialog, &client);
        const int outer = window.right - window.left;
        const int inner = client.right;
        int edges[3] = {};
        ASSERT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
        EXPECT_GE(edges[0], inner / 6);
        EXPECT_LE(edges[0], outer / 6);
        EXPECT_GE(edges[1], 2 * inner / 3);
        EXPECT_LE(edges[1], 2 * outer / 3);
        EXPECT_EQ(edges[2], -1);
        // Setting the colour again hands back the one the dialog chose.
        EXPECT_EQ(
            static_cast<COLORREF>(SendMessageA(bar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(kStatusBarColour))),
            COLORREF{ 0x0040C0FF });
    });
}

TEST_F(DownloadDialogE2E, FileDialogOffersImagesFromTheLastFolder)
{
    const std::string path = m_dir.Write("os.nbk", std::vector<BYTE>(NBK_HEADER_SIZE + 4, 0));
    RunDialog([&](HWND dialog) {
        m_user.CancelFileDialog();
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_OPEN)));
        m_user.ChooseFile(path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_OPEN)));
        m_user.CancelFileDialog();
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_OPEN)));
    });
    ASSERT_EQ(m_user.fileRequests.size(), 3u);
    std::error_code error;
    EXPECT_EQ(m_user.fileRequests[0].initialFolder, fs::current_path(error).string());
    EXPECT_EQ(m_user.fileRequests[2].initialFolder, m_dir.Path().string());
    ASSERT_EQ(m_user.fileRequests[0].filters.size(), 1u);
    EXPECT_EQ(m_user.fileRequests[0].filters[0].name, "Marlow Image File (*.nb0;*.nbk)");
    EXPECT_EQ(m_user.fileRequests[0].filters[0].patterns, "*.nb0;*.nbk");
    EXPECT_EQ(m_user.fileRequests[0].owner, nullptr);
}

// Only a chosen path with a folder part is remembered and read; a bare name stops the command.
TEST_F(DownloadDialogE2E, ChosenNameWithoutFolderIsNotRead)
{
    m_dir.Write("bare.nb0", RawImageBytes(1000));
    std::error_code error;
    const fs::path previous = fs::current_path(error);
    fs::current_path(m_dir.Path(), error);
    ASSERT_FALSE(error) << error.message();
    RunDialog([&](HWND dialog) {
        m_user.ChooseFile("bare.nb0");
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_OPEN)));
        ProcessPendingEvents(50);
        EXPECT_EQ(m_dialog->CurrentState(), DS_IDLE);
        EXPECT_EQ(m_dialog->Path(), "bare.nb0");
        EXPECT_TRUE(LogIds(dialog).empty());
        EXPECT_FALSE(ControlEnabled(dialog, IDC_DOWNLOAD_MMC));
        EXPECT_TRUE(ControlEnabled(dialog, IDC_OPEN));
    });
    fs::current_path(previous, error);
    ASSERT_NE(m_settings, nullptr);
    EXPECT_EQ(m_settings->LastUsedPath(), "");
}

} // namespace
