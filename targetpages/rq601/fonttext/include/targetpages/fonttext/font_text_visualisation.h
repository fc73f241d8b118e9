// The Lumen panel's Visualisation group with its font and text download: the group of the
// RQ601Lumen page (rows, field, delete and remove) joined to FontTextDownload, which gets the
// host record and the plug-in when the group is initialised. A plug-in hands this to its
// ControllerPage in place of a bare VisualisationGroup.
#pragma once

#include <targetpages/fonttext/font_text_download.h>

#include <targetpages/rq601/visualisation_group.h>

class FontTextVisualisation : public PageExtension {
public:
    FontTextVisualisation();

    void Initialise(HWND page, HINSTANCE module, const TargetPageHostData* host) override;
    bool Command(HWND page, int controlId, int notification) override;
    bool Notify(HWND page, const NMHDR* header) override;
    INT_PTR StaticColour(HWND page, HWND control) override;
    void GatewayNotification(HWND page, WPARAM kind, LPARAM value) override;
    void Destroy(HWND page) override;

    const FontTextDownload& Download() const { return m_download; }
    const VisualisationGroup& Group() const { return m_group; }

private:
    FontTextDownload m_download;
    VisualisationGroup m_group;
};
