/*
 * Shows an offer's details for editing in a fixed-size dialog and hands them back through
 * Details(). The constructor fills each control from the given TOfferDetails, lays label and
 * control pairs out row by row in a grid over a background panel, and wires the command panel's OK
 * and Cancel to accept and reject. Details() reads the controls as they stand when it is called.
 * The date travels as a yyyyMMdd string in both directions, and showEvent centres the dialog on
 * the main window whenever the dialog is shown from code.
 */
#include "dlgOfferDetails.h"

#include "skin/DialogKit.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

namespace kvx {

namespace {

// The background takes this height less the command panel height.
constexpr int kClientWidth = 460;
constexpr int kClientHeight = 400;
constexpr int kMargin = 10;
// A header line, not a document: the same bound the settings file keeps.
constexpr int kMaxTextLength = 200;
// The notes handler below enforces this bound, because QPlainTextEdit has no maximum length of its
// own.
constexpr int kMaxNotesLength = 2000;

// Tab leaves the date as it leaves every other field; the arrow keys move between day, month and year.
class TDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    // Calls QWidget's version directly and skips QDateTimeEdit's override, which would use Tab to
    // step between the date sections.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// The limit is set before the text, so setText cuts longer stored text down to kMaxTextLength
// characters.
QLineEdit* LineEdit(QWidget* parent, const char* name, const std::string& text) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(kMaxTextLength);
    edit->setText(QString::fromStdString(text));
    return edit;
}

} // namespace

TFrmOfferDetails::TFrmOfferDetails(const TEngineContext& context, const TOfferDetails& details,
                                   QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("TFrmOfferDetails"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(SmallDialogFont());
    setFixedSize(kClientWidth, kClientHeight);
    setWindowTitle(Tr("IDS_OFFER_02"));

    const TInterfaceMetrics& metrics = InterfaceMetrics();
    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("pnlBackground"));
    background->setGeometry(0, 0, kClientWidth, kClientHeight - metrics.CommandPanelHeight);
    SetBackgroundStyle(background);

    edtCustomer_ = LineEdit(background, "edtCustomer", details.Customer);
    edtProject_ = LineEdit(background, "edtProject", details.Project);
    edtOfferNumber_ = LineEdit(background, "edtOfferNumber", details.OfferNumber);
    edtDate_ = Named(new TDateEdit(background), "edtDate");
    edtDate_->setCalendarPopup(true);
    // A stored string that does not parse as yyyyMMdd gives an invalid QDate, and the field then
    // starts at today.
    const QDate date = QDate::fromString(QString::fromStdString(details.Date), QStringLiteral("yyyyMMdd"));
    edtDate_->setDate(date.isValid() ? date : QDate::currentDate());
    edtValidity_ = SpinEdit(background, "edtValidity", 0, kMaxOfferValidityDays, kSpinEditWidth + 20);
    // Clamped, so a stored -5 shows 0 and anything above kMaxOfferValidityDays shows the maximum.
    edtValidity_->setValue(std::clamp(details.ValidityDays, 0, kMaxOfferValidityDays));
    edtEngineer_ = LineEdit(background, "edtEngineer", details.Engineer);
    edtCompany_ = LineEdit(background, "edtCompany", details.Company);
    edtContact_ = LineEdit(background, "edtContact", details.Contact);
    memNotes_ = Named(new QPlainTextEdit(background), "memNotes");
    memNotes_->setPlainText(QString::fromStdString(details.Notes));
    // Tab moves the focus instead of inserting a tab, so the notes take part in the tab order set
    // below.
    memNotes_->setTabChangesFocus(true);
    connect(memNotes_, &QPlainTextEdit::textChanged, this, [this] {
        // A pasted document is cut back to what a header block can show.
        if (memNotes_->toPlainText().size() > kMaxNotesLength) {
            // For example, a paste that brings the notes to 2500 characters keeps the first 2000.
            // setPlainText fires textChanged again, but the text is then at the limit, so the
            // handler stops after one pass.
            QString text = memNotes_->toPlainText().left(kMaxNotesLength);
            memNotes_->setPlainText(text);
            // setPlainText moves the cursor to the start, so it is put back at the end.
            QTextCursor cursor = memNotes_->textCursor();
            cursor.movePosition(QTextCursor::End);
            memNotes_->setTextCursor(cursor);
        }
    });

    auto* grid = new QGridLayout(background);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    struct TField {
        const char* label;
        const char* name;
        QWidget* control;
    };
    // Array order is the row order on screen; each label id and control are paired by position.
    const TField fields[] = {
        {"IDS_OFFER_03", "lblCustomer", edtCustomer_},
        {"IDS_OFFER_04", "lblProject", edtProject_},
        {"IDS_OFFER_05", "lblOfferNumber", edtOfferNumber_},
        {"IDS_OFFER_06", "lblDate", edtDate_},
        {"IDS_OFFER_16", "lblValidity", edtValidity_},
        {"IDS_OFFER_20", "lblEngineer", edtEngineer_},
        {"IDS_OFFER_10", "lblCompany", edtCompany_},
        {"IDS_OFFER_11", "lblContact", edtContact_},
        {"IDS_OFFER_12", "lblNotes", memNotes_},
    };
    int row = 0;
    for (const TField& field : fields) {
        auto* label = Named(new QLabel(Tr(field.label), background), field.name);
        // The buddy lets the label's mnemonic send the focus to its control.
        label->setBuddy(field.control);
        // Notes is the one multi-line control, so its label sits at the top of its tall row
        // instead of centred.
        const bool notes = field.control == memNotes_;
        grid->addWidget(label, row, 0,
                        notes ? Qt::AlignTop | Qt::AlignLeft : Qt::AlignVCenter | Qt::AlignLeft);
        // Date and validity keep their natural width, left-aligned, instead of stretching across
        // column 1.
        const bool narrow = field.control == edtDate_ || field.control == edtValidity_;
        grid->addWidget(field.control, row, 1, narrow ? Qt::AlignLeft : Qt::Alignment());
        ++row;
    }
    // Column 1 takes all spare width, and the last row (notes, while it stays last in fields)
    // takes all spare height.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row - 1, 1);

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    LayoutCommandPanel(pnlCommands_, true);
    QPushButton* ok = pnlCommands_->ButtonOk();
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    ok->setText(Tr("IDS_COMMON_20"));
    cancel->setText(Tr("IDS_COMMON_21"));
    // As default button, OK accepts the dialog when Enter is pressed in a line edit.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The fields in grid order, then OK and Cancel; each setTabOrder call links one pair, so 11
    // widgets give 10 links.
    QWidget* order[] = {edtCustomer_, edtProject_, edtOfferNumber_, edtDate_, edtValidity_, edtEngineer_,
                        edtCompany_,  edtContact_, memNotes_,       ok,       cancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    edtCustomer_->setFocus();
}

QString TFrmOfferDetails::Tr(const char* id) const {
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

TOfferDetails TFrmOfferDetails::Details() const {
    TOfferDetails details;
    // Line fields come back trimmed; notes keep their whitespace and line breaks as typed.
    details.Customer = edtCustomer_->text().trimmed().toStdString();
    details.Project = edtProject_->text().trimmed().toStdString();
    details.OfferNumber = edtOfferNumber_->text().trimmed().toStdString();
    // Written in the same yyyyMMdd form the constructor parses.
    details.Date = edtDate_->date().toString(QStringLiteral("yyyyMMdd")).toStdString();
    details.ValidityDays = edtValidity_->value();
    details.Engineer = edtEngineer_->text().trimmed().toStdString();
    details.Company = edtCompany_->text().trimmed().toStdString();
    details.Contact = edtContact_->text().trimmed().toStdString();
    details.Notes = memNotes_->toPlainText().toStdString();
    return details;
}

void TFrmOfferDetails::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows made from code are centred; spontaneous ones from the window system leave the
    // position alone.
    if (!event->spontaneous())
        CentreOnMainWindow(this, context_.Host);
}

} // namespace kvx
