/*
 * Reads the CSV picture list into checked entries and stops at the first bad line with a
 * "CSV:LINE: message" error. The first line that is neither blank nor a '#' comment is the header;
 * it may name the five columns in any order and becomes a map from field position to column. Every
 * later line is split, its fields are put into Columns order, and the entry is checked for file
 * name, kind, sides, shape, label and a repeated file name before it is kept.
 */
#include "PictureList.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <array>
#include <utility>

namespace kvxdraw {
namespace {

// Both sides of every entry must lie in this inclusive range; CheckSide enforces it.
constexpr int MinSide = 16;
constexpr int MaxSide = 4096;

struct KindName {
    const char* name;
    PictureKind kind;
};

constexpr std::array<KindName, 12> KindNames = {{
    {"tower", PictureKind::Tower},
    {"rack", PictureKind::Rack},
    {"modular-tower", PictureKind::ModularTower},
    {"battery-tower", PictureKind::BatteryTower},
    {"battery-rack", PictureKind::BatteryRack},
    {"front-tower", PictureKind::FrontTower},
    {"front-rack", PictureKind::FrontRack},
    {"front-modular", PictureKind::FrontModular},
    {"front-battery", PictureKind::FrontBattery},
    {"logo-main", PictureKind::LogoMain},
    {"logo-info", PictureKind::LogoInfo},
    {"report-header", PictureKind::ReportHeader},
}};

// Any means no relation between width and height is required.
enum class Shape { Tall, Wide, Any };

// A tower drawn into a wide box (or a rack into a tall one) comes out as a squashed cabinet; that is
// nearly always width and height swapped in the list, so it is refused rather than drawn.
Shape ShapeOf(PictureKind kind) {
    switch (kind) {
    case PictureKind::Tower:
    case PictureKind::ModularTower:
    case PictureKind::BatteryTower:
    case PictureKind::FrontTower:
    case PictureKind::FrontModular:
        return Shape::Tall;
    case PictureKind::Rack:
    case PictureKind::BatteryRack:
    case PictureKind::FrontRack:
        return Shape::Wide;
    case PictureKind::FrontBattery: // battery towers and battery racks share one front kind
    case PictureKind::LogoMain:
    case PictureKind::LogoInfo:
    case PictureKind::ReportHeader:
        return Shape::Any;
    }
    return Shape::Any;
}

// These three kinds must have an empty label; every other kind must have one.
bool IsBranding(PictureKind kind) {
    return kind == PictureKind::LogoMain || kind == PictureKind::LogoInfo ||
           kind == PictureKind::ReportHeader;
}

// The order here fixes the indices ReadPictureList uses: value[0] is the file, [1] the kind, [2]
// the width, [3] the height and [4] the label.
const QStringList Columns = {"file", "kind", "width", "height", "label"};

// Splits one CSV line. Fields may be double-quoted (a doubled quote inside stands for one); unquoted
// fields are trimmed. Returns nothing when a quote is left open or text follows a closing quote.
std::optional<QStringList> SplitFields(const QString& line) {
    // Example: a, "b ""c""" ,d yields a, b "c" and d, and quoted text keeps its inner spaces. Each
    // physical line is split on its own, so a quoted field cannot span lines.
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        QString field;
        if (i < n && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            if (!closed) {
                return std::nullopt;
            }
            while (i < n && (line[i] == ' ' || line[i] == '\t')) {
                ++i;
            }
            // After a closing quote only blanks may come before the comma or the end of the line,
            // so "a"b is refused.
            if (i < n && line[i] != ',') {
                return std::nullopt;
            }
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != ',') {
                ++i;
            }
            field = line.mid(start, i - start).trimmed();
        }
        fields << field;
        if (i >= n) {
            return fields;
        }
        // When the comma is the last character, the loop runs once more and adds an empty final
        // field, so a, gives two fields.
        ++i; // the comma
    }
}

// Only a bare name: the list must not be able to write outside the output folder.
QString CheckFileName(const QString& name, PictureFormat& format) {
    if (name.isEmpty()) {
        return "empty file name";
    }
    // A colon is refused as well, so drive-letter paths cannot pass, and '..' is refused anywhere
    // in the name, even in a.b..png.
    if (name.contains('/') || name.contains('\\') || name.contains(':') || name.contains("..")) {
        return QString("file name '%1' must be a plain name without folders or '..'").arg(name);
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20) {
            return QString("file name '%1' holds a control character").arg(name);
        }
    }
    const QString lower = name.toLower();
    // The extension is compared in lower case, so PHOTO.JPG is a JPEG; format is set only when the
    // name passes.
    if (lower.endsWith(".jpg") || lower.endsWith(".jpeg")) {
        format = PictureFormat::Jpeg;
    } else if (lower.endsWith(".png")) {
        format = PictureFormat::Png;
    } else {
        return QString("file name '%1' must end in .jpg, .jpeg or .png").arg(name);
    }
    return {};
}

QString CheckSide(const QString& column, const QString& text, int& value) {
    // At most five characters, all of them digits: this refuses signs, spaces and exponents and
    // keeps toInt far from overflow. So 04096 passes as 4096, while 4097 and 99999 fail the range.
    bool digitsOnly = !text.isEmpty() && text.size() <= 5;
    for (const QChar c : text) {
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    }
    value = digitsOnly ? text.toInt() : 0;
    if (!digitsOnly || value < MinSide || value > MaxSide) {
        return QString("bad %1 '%2': expected a whole number of pixels from %3 to %4")
            .arg(column, text)
            .arg(MinSide)
            .arg(MaxSide);
    }
    return {};
}

} // namespace

std::optional<PictureKind> PictureKindFromName(const QString& name) {
    for (const KindName& known : KindNames) {
        // An exact, case-sensitive match, unlike the header, whose names are compared in lower
        // case.
        if (name == QLatin1String(known.name)) {
            return known.kind;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<PictureEntry>> ReadPictureList(const QString& csvPath, QString& error) {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString("%1: cannot read: %2").arg(csvPath, file.errorString());
        return std::nullopt;
    }
    QString text = QString::fromUtf8(file.readAll());
    // A UTF-8 byte order mark would otherwise become part of the first header name and make it
    // unknown.
    if (text.startsWith(QChar(0xfeff))) {
        text.remove(0, 1);
    }
    // Splitting on newline alone, and chopping a trailing carriage return below, accepts both LF
    // and CRLF files.
    const QStringList lines = text.split('\n');

    int lineNumber = 0;
    // Captures lineNumber by reference, so each message names the line being read.
    auto fail = [&](const QString& message) {
        error = QString("%1:%2: %3").arg(csvPath).arg(lineNumber).arg(message);
        return std::nullopt;
    };

    std::vector<int> columnOfField; // field position -> index in Columns
    std::vector<PictureEntry> entries;
    QHash<QString, int> lineOfFile; // lower-case name: the names must differ on any file system
    for (QString line : lines) {
        ++lineNumber;
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        const QString trimmed = line.trimmed();
        // Blank lines and lines whose first non-blank character is '#' are skipped, both before
        // and after the header.
        if (trimmed.isEmpty() || trimmed.startsWith('#')) {
            continue;
        }
        const std::optional<QStringList> fields = SplitFields(line);
        if (!fields) {
            return fail("unbalanced double quote");
        }

        // columnOfField stays empty until the header is read, so it also marks that later lines
        // are entries. The header must name each of the five columns exactly once, in any order
        // and any letter case.
        if (columnOfField.empty()) {
            std::vector<int> fieldOfColumn(Columns.size(), -1);
            for (qsizetype i = 0; i < fields->size(); ++i) {
                const qsizetype column = Columns.indexOf(fields->at(i).toLower());
                if (column < 0) {
                    return fail(QString("unknown column '%1' in the header (expected %2)")
                                    .arg(fields->at(i), Columns.join(',')));
                }
                if (fieldOfColumn[column] >= 0) {
                    return fail(QString("column '%1' appears twice in the header").arg(Columns[column]));
                }
                fieldOfColumn[column] = static_cast<int>(i);
                columnOfField.push_back(static_cast<int>(column));
            }
            for (qsizetype column = 0; column < Columns.size(); ++column) {
                if (fieldOfColumn[column] < 0) {
                    return fail(QString("missing column '%1' in the header").arg(Columns[column]));
                }
            }
            continue;
        }

        // After a valid header, columnOfField holds exactly five positions, so every entry needs
        // five fields.
        if (fields->size() != static_cast<qsizetype>(columnOfField.size())) {
            QString message =
                QString("expected %1 fields, found %2").arg(columnOfField.size()).arg(fields->size());
            if (fields->size() < static_cast<qsizetype>(columnOfField.size())) {
                // Names the first column that has no field: with the header
                // file,kind,width,height,label, a three-field line reports 'height'.
                message += QString(" (missing column '%1')").arg(Columns[columnOfField[fields->size()]]);
            }
            return fail(message);
        }
        QStringList value(Columns.size());
        for (qsizetype i = 0; i < fields->size(); ++i) {
            value[columnOfField[i]] = fields->at(i);
        }

        PictureEntry entry;
        entry.line = lineNumber;
        entry.file = value[0];
        entry.label = value[4];
        if (const QString problem = CheckFileName(entry.file, entry.format); !problem.isEmpty()) {
            return fail(problem);
        }
        const std::optional<PictureKind> kind = PictureKindFromName(value[1]);
        if (!kind) {
            QStringList known;
            for (const KindName& k : KindNames) {
                known << k.name;
            }
            return fail(QString("unknown kind '%1' (known: %2)").arg(value[1], known.join(", ")));
        }
        entry.kind = *kind;
        if (const QString problem = CheckSide("width", value[2], entry.width); !problem.isEmpty()) {
            return fail(problem);
        }
        if (const QString problem = CheckSide("height", value[3], entry.height); !problem.isEmpty()) {
            return fail(problem);
        }
        const Shape shape = ShapeOf(entry.kind);
        // A square size fails both tests, so a tower of 200x200 is refused just like one of
        // 300x200.
        if ((shape == Shape::Tall && entry.height <= entry.width) ||
            (shape == Shape::Wide && entry.width <= entry.height)) {
            return fail(QString("bad size %1x%2 for %3: it must be %4")
                            .arg(entry.width)
                            .arg(entry.height)
                            .arg(value[1], shape == Shape::Tall ? "taller than wide" : "wider than tall"));
        }
        // Cabinets carry their label on a plate; branding pictures have fixed texts, and a label given
        // to one would be silently lost.
        if (IsBranding(entry.kind) && !entry.label.isEmpty()) {
            return fail(QString("%1 takes no label").arg(value[1]));
        }
        if (!IsBranding(entry.kind) && entry.label.isEmpty()) {
            return fail(QString("%1 needs a label").arg(value[1]));
        }
        // Keyed in lower case, so Logo.png after logo.PNG is a duplicate, and the message points
        // to the earlier line.
        const QString key = entry.file.toLower();
        if (const auto first = lineOfFile.constFind(key); first != lineOfFile.constEnd()) {
            return fail(QString("duplicate file name '%1' (first on line %2)").arg(entry.file).arg(*first));
        }
        lineOfFile.insert(key, lineNumber);
        entries.push_back(std::move(entry));
    }
    // A list holding only blanks and comments has no header and fails, with lineNumber left at the
    // count of split pieces. A header with no entries returns an empty list.
    if (columnOfField.empty()) {
        return fail("no header line (expected " + Columns.join(',') + ")");
    }
    return entries;
}

} // namespace kvxdraw
