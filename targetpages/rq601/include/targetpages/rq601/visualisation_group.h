// The Lumen panel's "Visualisation" group on the RQ601Lumen pages: the four font files and the
// text database chosen for the panel (entries 3 to 7, changed at once, not on apply), shown as
// a list of five rows and a read-only field. Choosing files and downloading them to the panel's
// memory card come later: their buttons lead to FontTextDownloadSeam, which does nothing yet.
#pragma once

#include <targetpages/rq601/controller_page.h>

#include <array>
#include <string>

// Controls of the group.
inline constexpr int FontList = 1007;
inline constexpr int ChangeFontButton = 1008;
inline constexpr int DeleteFontButton = 1009;
inline constexpr int ChooseTextDatabaseButton = 1012;
inline constexpr int TextDatabaseField = 1014;
inline constexpr int DownloadFilesButton = 1015;
inline constexpr int RemoveTextDatabaseButton = 1021;

inline constexpr int FileSlotCount = 6; // the built-in font, fonts 1 to 4, the text database
inline constexpr int TextDatabaseSlot = 5;
inline constexpr DWORD FirstFontEntry = 3; // fonts 1 to 4 in entries 3 to 6
inline constexpr DWORD TextDatabaseEntry = 7;
inline constexpr const char* BuiltInFontText = "Default";
inline constexpr const char* NoTextDatabaseText = "None";

// Icons of the group: the row numbers 0 to 4 and the red cross of the remove button.
inline constexpr std::array<int, 5> RowNumberIcons{ 105, 107, 108, 109, 110 };
inline constexpr int RemoveIcon = 112;
inline constexpr UINT ListHeaderString = 2;
inline constexpr int ListHeaderChars = 24;
inline constexpr int ListColumnPixels = 450;

// The slots as the group keeps them: slot 0 the panel's built-in font, 1 to 4 the fonts,
// 5 the text database; the file names are what is sent to the controller.
struct PanelFiles {
    std::array<std::string, FileSlotCount> paths;
    std::array<std::string, FileSlotCount> names;

    // Slots 1 to 5 from entries 3 to 7.
    static PanelFiles FromEntries(const TargetPageHostData* host);
    // "Default" and "None", in any case, stand for no file.
    static bool IsEmptySlotText(const std::string& text);
    // The part of a path after its last backslash, or "" when it has none.
    static std::string FileNameOf(const std::string& path);
    // Whether any of slots 1 to 5 names a file to download.
    bool HasFileToDownload() const;
};

// Where the font and text download will plug in. Until then its buttons do nothing at all, so
// that no entry changes and nothing is sent.
class FontTextDownloadSeam {
public:
    virtual ~FontTextDownloadSeam() = default;
    virtual void ChooseFontFile(HWND /*page*/, int /*row*/) { }
    virtual void ChooseTextDatabase(HWND /*page*/) { }
    virtual void StartDownload(HWND /*page*/) { }
    virtual void GatewayNotification(HWND /*page*/, WPARAM /*kind*/, LPARAM /*value*/) { }
    virtual void Close(HWND /*page*/) { }
};

class VisualisationGroup : public PageExtension {
public:
    explicit VisualisationGroup(FontTextDownloadSeam* download = nullptr);

    void Initialise(HWND page, HINSTANCE module, const TargetPageHostData* host) override;
    bool Command(HWND page, int controlId, int notification) override;
    bool Notify(HWND page, const NMHDR* header) override;
    INT_PTR StaticColour(HWND page, HWND control) override;
    void GatewayNotification(HWND page, WPARAM kind, LPARAM value) override;
    void Destroy(HWND page) override;

    const PanelFiles& Files() const { return m_files; }

private:
    void FillList(HWND page, HINSTANCE module);
    void ClickRow(HWND page, int row);
    void DeleteFont(HWND page);
    void RemoveTextDatabase(HWND page);
    void UpdateDownloadButton(HWND page);
    int SelectedFontRow(HWND page) const;

    FontTextDownloadSeam m_noDownload;
    FontTextDownloadSeam* m_download;
    const TargetPageHostData* m_host = nullptr;
    PanelFiles m_files;
    HIMAGELIST m_rowIcons = nullptr;
    HICON m_removeIcon = nullptr;
};
