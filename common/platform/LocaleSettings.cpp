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
    if (std::string date = locale.dateFormat(QLocale::ShortFormat).toStdString(); !date.empty()) {
        settings.ShortDateFormat = std::move(date);
    }
    return settings;
}

} // namespace kvx
