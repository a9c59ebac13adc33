#pragma once
// The report template: our own XML file (Reports/MainReport.fr3) describing the page, its bands and the
// named objects the program fills.
//
// Units: every position and size is in millimetres; an object's left/top are relative to its band, a
// band's objects lie within the page's printable width. Font sizes and line widths are in points.
//
//   <report fontFamily="Liberation Sans" fontSize="9">
//     <page width="210" height="297" left="15" top="12" right="15" bottom="14"/>
//     <band name="..." kind="pageHeader|title|header|data|footer|summary|pageFooter"
//           source="frxDataSetComponents" height="7" visible="true" repeatOnNewPage="true"
//           keepWithNext="false">
//       <text name="lblItemCode" left="0" top="0" width="30" height="6" text="[ItemCode]"
//             fontSize="9" bold="true" italic="false" color="#1f2933" fill="#e6edf3"
//             align="left|center|right" valign="top|center|bottom" wordWrap="true" stretch="true"
//             padding="1.2" frame="left,top,right,bottom" frameWidth="0.5" frameColor="#000000"
//             visible="true" printable="true"/>
//       <picture name="imgLayout" left="0" top="0" width="180" height="90" align="center" shrink="true"/>
//       <line name="..." left="0" top="6" width="180" height="0" lineWidth="0.5" color="#000000"/>
//       <chart name="chtRuntime" left="0" top="10" width="178" height="90"/>
//     </band>
//   </report>
//
// Texts may hold values in square brackets ("[ItemCode]"); the preparation fills them in.

#include <QColor>
#include <QImage>
#include <QString>

#include <cstddef>
#include <vector>

namespace kvx {

enum class TReportObjectKind { Text, Picture, Line, Chart };

enum class TReportBandKind { PageHeader, Title, Header, Data, Footer, Summary, PageFooter };

struct TReportFrame {
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
    double Width = 0.5; // pt
    QColor Color = QColor(0, 0, 0);
    bool Any() const { return Left || Top || Right || Bottom; }
};

struct TReportObject {
    TReportObjectKind Kind = TReportObjectKind::Text;
    QString Name;
    double Left = 0.0; // mm, relative to the band
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    bool Visible = true;
    bool Printable = true;

    // Text
    QString Text;
    QString FontFamily;
    double FontSize = 9.0; // pt
    bool Bold = false;
    bool Italic = false;
    QColor Color = QColor(0, 0, 0);
    QColor Fill; // invalid: no fill
    Qt::Alignment HAlign = Qt::AlignLeft;
    Qt::Alignment VAlign = Qt::AlignVCenter;
    bool WordWrap = false;
    bool Stretch = false; // grows the band to fit a wrapped text
    double Padding = 1.0; // mm, left and right
    TReportFrame Frame;

    // Picture: the image is fitted into the box keeping its proportions; with Shrink the box (and its
    // band) loses the height the fitted image does not need.
    QImage Picture;
    bool Shrink = false;

    // Chart: the configuration's runtime chart, drawn into the box.

    // Line: from (Left, Top) to (Left + Width, Top + Height).
    double LineWidth = 0.5; // pt
};

struct TReportBand {
    QString Name;
    TReportBandKind Kind = TReportBandKind::Summary;
    QString Source; // row source of header, data and footer bands
    double Height = 0.0;
    bool Visible = true;
    bool RepeatOnNewPage = false; // headers: repeated when their rows continue on a new page
    bool KeepWithNext = false;    // title and summary bands: starts a new page rather than part from the next
    std::vector<TReportObject> Objects;
};

struct TReportPage {
    double Width = 210.0;
    double Height = 297.0;
    double LeftMargin = 15.0;
    double TopMargin = 12.0;
    double RightMargin = 15.0;
    double BottomMargin = 14.0;
    double ContentWidth() const { return Width - LeftMargin - RightMargin; }
    double ContentBottom() const { return Height - BottomMargin; }
};

class TReportTemplate {
public:
    // Larger files are not templates; refusing them keeps a stray file from being read whole.
    static constexpr std::size_t MaxFileSize = 1024 * 1024;

    // Replaces the template by the file's; false with a reason when it is missing, no regular file (a
    // pipe, a device), unreadable, too large or not a template. Text or a second element beside the
    // <report> root makes it no template.
    bool LoadFromFile(const QString& fileName, QString* error = nullptr);
    bool LoadFromText(const QByteArray& xml, QString* error = nullptr);

    TReportPage Page;
    std::vector<TReportBand> Bands;

    // Found by exact name; nullptr when there is none.
    TReportObject* FindObject(const QString& name);
    const TReportObject* FindObject(const QString& name) const;
    TReportBand* FindBand(const QString& name);

    // Works on a band or an object of that name; false when there is neither.
    bool SetVisible(const QString& name, bool visible);
};

} // namespace kvx
