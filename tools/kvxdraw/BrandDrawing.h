#pragma once

// Branding pictures: the product logo, the square mark of the About box and the report header.

#include <QImage>
#include <QSize>

namespace kvxdraw {

// Transparent background: the logo goes onto the launcher's skinned panels.
QImage DrawMainLogo(const QSize& size);
QImage DrawInfoLogo(const QSize& size);
// Opaque white: the header is printed.
QImage DrawReportHeader(const QSize& size);

} // namespace kvxdraw
