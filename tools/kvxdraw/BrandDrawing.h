#pragma once

// Branding pictures: the product logo, the square mark of the About box and the report header.

#include <QImage>
#include <QSize>

namespace kvxdraw {

// Transparent background: the logo goes onto the launcher's skinned panels.
QImage DrawMainLogo(const QSize& size);
QImage DrawInfoLogo(const QSize& size);
// Opaque white: the header is printed. Without words: the report writes its product name and title over it
// in the report's language.
QImage DrawReportHeader(const QSize& size);

} // namespace kvxdraw
