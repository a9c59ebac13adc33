// kvxskin: draws the images of the skin "Arvenor" into a skin folder, so that no picture of the skin has
// to be kept as a binary file in the repository. The style sheet and the skin index are copied beside
// them by the build.

#include "SkinImages.h"

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <cstring>
#include <string>

using namespace kvxskin;

namespace {

// Printed to stdout for -h or --help, and to stderr before exit code 2 for any other wrong command
// line.
constexpr char Usage[] =
    "Usage: kvxskin --out DIR\n"
    "\n"
    "Draws the images of the skin into DIR (created when missing):\n"
    "  images/           grid header and selection sections, combo and spin arrows\n"
    "  images/check/     the grid's check images, frames side by side, with masks or magenta\n"
    "  images/indicator/ check box and radio button indicators of the style sheet\n"
    "  images/message/   the pictures of the message boxes, drawn at twice their size\n"
    "Every other image comes also at twice the size (name@2x.png), for screens of twice the density.\n";

bool Write(const QDir& folder, const QString& name, const QImage& image) {
    const QString path = folder.filePath(name);
    // A name may hold subfolders such as "images/check/box-checked.png", so the file's own folder
    // is made first; mkpath also succeeds when it already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "kvxskin: cannot create the folder of %s\n", qPrintable(path));
        return false;
    }
    // A fixed resolution, so that the files do not depend on the machine that drew them.
    QImage out = image;
    out.setDotsPerMeterX(3780); // 96 dpi
    out.setDotsPerMeterY(3780);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier image in place; the || chain stops at the first step that fails.
    QSaveFile file(path);
    QImageWriter writer(&file, "png");
    if (!file.open(QIODevice::WriteOnly) || !writer.write(out) || !file.commit()) {
        std::fprintf(stderr, "kvxskin: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// An image of the style sheet, at 1x and 2x.
template <class Draw>
bool WriteScaled(const QDir& folder, const QString& name, Draw draw) {
    return Write(folder, name + ".png", draw(1)) && Write(folder, name + "@2x.png", draw(2));
}

// Gives the part of the file names that names the state; Normal, and any value not listed, give
// "normal".
QString StateName(State state) {
    switch (state) {
    case State::Hot:
        return "hot";
    case State::Pressed:
        return "pressed";
    case State::Disabled:
        return "disabled";
    default:
        return "normal";
    }
}

// The grid's check images of the kit at `scale`: radios with masks, boxes on magenta; one to three frames
// (normal, hot, pressed).
bool DrawCheckImages(const QDir& out, int scale) {
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    auto file = [&](const QString& name) {
        return "images/check/" + name + suffix + ".png";
    };
    const std::vector<QImage> radioOff = {RadioButton(false, State::Normal, scale),
                                          RadioButton(false, State::Hot, scale),
                                          RadioButton(false, State::Pressed, scale)};
    const std::vector<QImage> radioOn = {RadioButton(true, State::Normal, scale),
                                         RadioButton(true, State::Hot, scale),
                                         RadioButton(true, State::Pressed, scale)};
    bool ok = true;
    // Each radio strip is written twice from the same pixels: the opaque colours under the plain
    // name and the alpha under the "-mask" name.
    for (const auto& [name, frames] :
         {std::pair{QString("radio-unchecked"), radioOff}, {"radio-checked", radioOn}}) {
        const QImage strip = Strip(frames);
        // Once ok is false, the && skips every remaining write.
        ok = ok && Write(out, file(name), OpaqueForMask(strip)) &&
             Write(out, file(name + "-mask"), MaskOf(strip));
    }
    // The boxes get no mask: "box-unchecked" has two frames, "box-checked" three and "box-grayed"
    // a single mixed box.
    return ok &&
           Write(out, file("box-unchecked"),
                 MagentaBackground(Strip({CheckBox(Mark::Clear, State::Normal, scale),
                                          CheckBox(Mark::Clear, State::Hot, scale)}))) &&
           Write(out, file("box-checked"),
                 MagentaBackground(Strip({CheckBox(Mark::Ticked, State::Normal, scale),
                                          CheckBox(Mark::Ticked, State::Hot, scale),
                                          CheckBox(Mark::Ticked, State::Pressed, scale)}))) &&
           Write(out, file("box-grayed"), MagentaBackground(CheckBox(Mark::Mixed, State::Normal, scale)));
}

bool DrawAll(const QDir& out) {
    // Every step is joined with &&, so the first failure skips all later writes and the function
    // returns false.
    bool ok = WriteScaled(out, "images/colheader", ColumnHeader) &&
              WriteScaled(out, "images/rowheader", RowHeader) &&
              WriteScaled(out, "images/selection", Selection) && DrawCheckImages(out, 1) &&
              DrawCheckImages(out, 2);

    // The style sheet's indicators, one image per mark and state.
    for (const State state : {State::Normal, State::Hot, State::Pressed, State::Disabled}) {
        // "-pressed", for instance, gives "images/indicator/checkbox-ticked-pressed.png" and its
        // @2x twin; four states times five images make 20 names and 40 files.
        const QString suffix = "-" + StateName(state);
        ok = ok &&
             WriteScaled(out, "images/indicator/checkbox-clear" + suffix,
                         [&](int scale) { return CheckBox(Mark::Clear, state, scale); }) &&
             WriteScaled(out, "images/indicator/checkbox-ticked" + suffix,
                         [&](int scale) { return CheckBox(Mark::Ticked, state, scale); }) &&
             WriteScaled(out, "images/indicator/checkbox-mixed" + suffix,
                         [&](int scale) { return CheckBox(Mark::Mixed, state, scale); }) &&
             WriteScaled(out, "images/indicator/radio-off" + suffix,
                         [&](int scale) { return RadioButton(false, state, scale); }) &&
             WriteScaled(out, "images/indicator/radio-on" + suffix,
                         [&](int scale) { return RadioButton(true, state, scale); });
    }
    // Four names (arrow-up, arrow-up-disabled, arrow-down, arrow-down-disabled), each written at
    // 1x and 2x.
    for (const bool up : {true, false}) {
        const QString name = up ? "images/arrow-up" : "images/arrow-down";
        ok = ok && WriteScaled(out, name, [&](int scale) { return Arrow(up, true, scale); }) &&
             WriteScaled(out, name + "-disabled", [&](int scale) { return Arrow(up, false, scale); });
    }
    // Drawn at twice their size: the program shows them at their logical size on any screen.
    for (const auto& [name, icon] : {std::pair{QString("information"), MessageIcon::Information},
                                     {"question", MessageIcon::Question},
                                     {"warning", MessageIcon::Warning},
                                     {"error", MessageIcon::Error}}) {
        // Scale 2 without an @2x suffix, so each icon file is 64 x 64 pixels.
        ok = ok && Write(out, "images/message/" + name + ".png", MessageBoxIcon(icon, 2));
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Help is given only when it is the sole argument; "--help --out x" counts as wrong usage.
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // mkpath also succeeds when DIR exists, so an existing folder is reused and its images are
    // replaced.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "kvxskin: cannot create %s\n", argv[2]);
        return 1;
    }
    // Exit 1 when any image could not be written.
    return DrawAll(out) ? 0 : 1;
}
