// A Qt widget whose painting goes through its window's procedure (WM_PAINT and friends), so
// that programs can subclass a control and paint it themselves.
#pragma once

#include "internal.h"

#include <QPaintEvent>

namespace uidetail {

template <class Base> class Hooked : public Base {
public:
    using Base::Base;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        PaintThroughProcedure(this, [this, event] { Base::paintEvent(event); });
    }
};

// The window behind a widget's handle, or null once the window is gone.
inline Window* WindowOfWidget(QWidget* widget)
{
    return FindByWidget(widget);
}

} // namespace uidetail
