#pragma once

// Product drawings of UPS and battery cabinets: the angled views that the layout picture puts side by
// side or stacks, and the straight front views.

#include <QImage>
#include <QSize>
#include <QString>

namespace kvxdraw {

enum class CabinetFamily { Inverter, Modular, Battery };
enum class CabinetForm { Tower, Rack };
enum class CabinetView { Angled, Front };

struct CabinetLook {
    CabinetFamily family = CabinetFamily::Inverter;
    CabinetForm form = CabinetForm::Tower;
    CabinetView view = CabinetView::Angled;
};

// An opaque picture of exactly `size` on white, the cabinet's label on its plate.
QImage DrawCabinet(const CabinetLook& look, const QSize& size, const QString& label);

} // namespace kvxdraw
