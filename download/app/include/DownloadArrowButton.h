// The small owner-drawn button beside "OS-File..." that opens the recent-file menu: a raised
// frame with a downward arrow, sunken while pressed, greyed when disabled, with a focus
// rectangle inset by 3 pixels.
#pragma once

#include <platform/framework.h>

class CArrowButton : public CButton {
public:
    void DrawItem(DRAWITEMSTRUCT* drawItem) override;
};
