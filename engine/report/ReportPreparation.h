#pragma once
// Turns a report template and a configuration's report content into laid-out pages: the named objects
// are filled, the row sources answered, and the bands flowed onto pages. Every output (print, PDF)
// draws these pages, so they show the same.

#include "ReportContent.h"
#include "ReportTemplate.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace kvx {

// Names of the row sources a template's header, data and footer bands refer to.
inline constexpr char kComponentsSource[] = "frxDataSetComponents";
inline constexpr char kDatasheetSource[] = "frxDataSetDatasheet";
inline constexpr char kRuntimeEnergySource[] = "frxDataSetRuntimeEnergy";
// The offer's header lines ([OfferLabel], [OfferValue]); without details the band has no rows.
inline constexpr char kOfferSource[] = "frxDataSetOffer";

struct TPreparedItem {
    TReportObjectKind Kind = TReportObjectKind::Text;
    QString ObjectName;      // the template object it comes from
    QRectF Rect;             // mm, from the page's top left corner
    bool PageHeader = false; // part of the page header band

    // Text
    QString Text;
    QString FontFamily;
    double FontSize = 9.0; // pt
    bool Bold = false;
    bool Italic = false;
    QColor Color;
    QColor Fill;
    Qt::Alignment Alignment;
    bool WordWrap = false;
    double Padding = 1.0; // mm
    TReportFrame Frame;

    // Picture, fitted into Rect keeping its proportions
    QImage Picture;

    // Line, mm from the page's top left corner
    QLineF Line;
    double LineWidth = 0.5; // pt

    // Chart, drawn into Rect
    std::shared_ptr<const TRuntimeChartContent> Chart;
};

struct TPreparedPage {
    std::vector<TPreparedItem> Items;
};

struct TPreparedReport {
    TReportPage Page;
    std::vector<TPreparedPage> Pages;
};

// The value of a row source's field for its record `row`; names compare without regard to case. False
// for a name the content does not answer (its text is then left as it stands).
bool ReportValue(const TReportContent& content, int row, const QString& name, QString& value);

// Sets the named objects the program fills; objects the template lacks are skipped.
void FillTemplateObjects(TReportTemplate& reportTemplate, const TReportContent& content);

// Fills a copy of the template and lays it out. False (with a reason) when nothing can be laid out.
bool PrepareReport(const TReportTemplate& reportTemplate, const TReportContent& content,
                   TPreparedReport& prepared, QString* error = nullptr);

// Loads the template file anew and prepares it; a missing or unreadable template fails the preparation.
bool PrepareReportFromFile(const QString& templateFile, const TReportContent& content,
                           TPreparedReport& prepared, QString* error = nullptr);

// Height in mm that a text needs at a width in mm, with the font of a template object.
double MeasureTextHeight(const TReportObject& object, const QString& text, double width);

} // namespace kvx
