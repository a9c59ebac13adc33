/*
 * Turns one checked list entry into its picture. The kind picks either DrawCabinet with a family,
 * form and view, or one of the branding drawers, and the listed size is first multiplied by the
 * kind's density. Branding pictures receive no label.
 */
#include "Drawing.h"

#include "BrandDrawing.h"
#include "CabinetDrawing.h"

namespace kvxdraw {

int PictureDensity(PictureKind kind) {
    return kind == PictureKind::LogoMain || kind == PictureKind::LogoInfo ? 2 : 1;
}

QImage DrawPicture(const PictureEntry& entry) {
    // For example a logo-main entry listed as 120x60 is drawn at 240x120 pixels, while a tower
    // listed as 120x300 stays 120x300.
    const QSize size = QSize(entry.width, entry.height) * PictureDensity(entry.kind);
    using F = CabinetFamily;
    using Form = CabinetForm;
    using V = CabinetView;
    // Only the front-battery case reads this; a square entry counts as not wide and gets the tower
    // form.
    const bool wide = entry.width > entry.height;
    switch (entry.kind) {
    case PictureKind::Tower:
        return DrawCabinet({F::Inverter, Form::Tower, V::Angled}, size, entry.label);
    case PictureKind::Rack:
        return DrawCabinet({F::Inverter, Form::Rack, V::Angled}, size, entry.label);
    case PictureKind::ModularTower:
        return DrawCabinet({F::Modular, Form::Tower, V::Angled}, size, entry.label);
    case PictureKind::BatteryTower:
        return DrawCabinet({F::Battery, Form::Tower, V::Angled}, size, entry.label);
    case PictureKind::BatteryRack:
        return DrawCabinet({F::Battery, Form::Rack, V::Angled}, size, entry.label);
    case PictureKind::FrontTower:
        return DrawCabinet({F::Inverter, Form::Tower, V::Front}, size, entry.label);
    case PictureKind::FrontRack:
        return DrawCabinet({F::Inverter, Form::Rack, V::Front}, size, entry.label);
    case PictureKind::FrontModular:
        return DrawCabinet({F::Modular, Form::Tower, V::Front}, size, entry.label);
    case PictureKind::FrontBattery:
        // One front kind serves battery towers and battery racks: the shape tells them apart.
        return DrawCabinet({F::Battery, wide ? Form::Rack : Form::Tower, V::Front}, size, entry.label);
    case PictureKind::LogoMain:
        return DrawMainLogo(size);
    case PictureKind::LogoInfo:
        return DrawInfoLogo(size);
    case PictureKind::ReportHeader:
        return DrawReportHeader(size);
    }
    // Reached only for a value outside the enumerators; main reports the null image as 'cannot
    // draw'.
    return {};
}

} // namespace kvxdraw
