#pragma once

// The list of pictures kvxdraw draws, read from a CSV file with the columns
// file,kind,width,height,label (header line first, '#' lines are comments).

#include <QString>

#include <optional>
#include <vector>

namespace kvxdraw {

enum class PictureKind {
    Tower,
    Rack,
    ModularTower,
    BatteryTower,
    BatteryRack,
    FrontTower,
    FrontRack,
    FrontModular,
    FrontBattery,
    LogoMain,
    LogoInfo,
    ReportHeader,
};

enum class PictureFormat { Jpeg, Png };

struct PictureEntry {
    int line = 0; // 1-based line of the CSV file, for messages
    QString file;
    PictureKind kind = PictureKind::Tower;
    PictureFormat format = PictureFormat::Jpeg;
    int width = 0;
    int height = 0;
    QString label;
};

std::optional<PictureKind> PictureKindFromName(const QString& name);

// Reads and checks the whole list before anything is drawn, so a bad line costs no half-written
// output folder. On failure returns nothing and sets `error` to "CSV:LINE: message".
std::optional<std::vector<PictureEntry>> ReadPictureList(const QString& csvPath, QString& error);

} // namespace kvxdraw
