#include "LocaleSettings.h"

#include <QLocale>

namespace kvx {

TFormatSettings FormatSettingsFromSystemLocale() {
    const QLocale locale = QLocale::system();
    TFormatSettings settings;
    // A locale without a decimal separator keeps the neutral one rather than gluing digits together.
    if (std::string decimal = locale.decimalPoint().toStdString(); !decimal.empty()) {
        settings.DecimalSeparator = std::move(decimal);
    }
    settings.ThousandSeparator = locale.groupSeparator().toStdString();
    // Dates are written with numbers only; a locale whose short form names the month (the C locale's
    // "d MMM yyyy") gets the ISO order instead of a month number where a name belongs.
    if (std::string date = locale.dateFormat(QLocale::ShortFormat).toStdString(); !date.empty()) {
        settings.ShortDateFormat = date.find("MMM") == std::string::npos ? std::move(date) : "yyyy-MM-dd";
    }
    return settings;
}

} // namespace kvx
