// The panel kit in one window: title band, section panels with each title alignment, form controls, a
// skinned grid with check, radio, group and subtotal rows, the wizard and the OK/Cancel command bars.

#include "ScreenshotRegistry.h"

#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "skin/Skin.h"
#include "skin/SkinnedGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using namespace kvx;

// colCount is the number of columns, 7, and sizes both the model and the width table. colFiller is
// a last column that starts at zero width.
enum Column { colCheck, colCode, colDescription, colQuantity, colPrice, colAmount, colFiller, colCount };

// One grid row as text. Check and Kind shape the check cell, while ItemType and Group are stored
// on every cell of the row.
struct Row {
    const char* Code;
    const char* Description;
    const char* Quantity;
    const char* Price;
    const char* Amount;
    Qt::CheckState Check;
    TCheckKind Kind;
    int ItemType;
    bool Group;
};

// Sample rows with fixed texts: group rows have no code, unchosen items have no quantity or
// amount, and each amount is price times quantity, for example 2 x 1,180.00 = 2,360.00. The
// subtotal 8,134.00 is the sum of the amounts above it: 4,250 + 2,360 + 395 + 24 + 465 + 640.
const Row Rows[] = {
    {"KV-T10K", "Inverter cabinet 10 kVA, tower", "1", "4,250.00", "4,250.00", Qt::Checked, TCheckKind::ckBox,
     0, false},
    {"KV-BK40", "Battery kit 40 x 12 V 9 Ah", "2", "1,180.00", "2,360.00", Qt::Checked, TCheckKind::ckBox, 0,
     false},
    {"", "Management", "", "", "", Qt::PartiallyChecked, TCheckKind::ckBox, 0, true},
    {"KV-SNMP", "Network management card", "1", "395.00", "395.00", Qt::Checked, TCheckKind::ckBox, 0, false},
    {"KV-USB", "USB monitoring cable", "1", "24.00", "24.00", Qt::Unchecked, TCheckKind::ckBox, 0, false},
    {"", "Battery charger", "", "", "", Qt::Unchecked, TCheckKind::ckBox, 0, true},
    {"KV-CH4", "Extra charger 4 A", "", "310.00", "", Qt::Unchecked, TCheckKind::ckRadio, 0, false},
    {"KV-CH8", "Extra charger 8 A", "1", "465.00", "465.00", Qt::Checked, TCheckKind::ckRadio, 0, false},
    {"KV-SRV3", "On-site service, 3 years", "1", "640.00", "640.00", Qt::Unchecked, TCheckKind::ckBox, 0,
     false},
    {"KV-SRV5", "On-site service, 5 years", "", "990.00", "", Qt::Unchecked, TCheckKind::ckBox, 0, false},
    {"", "Subtotal", "", "", "8,134.00", Qt::Unchecked, TCheckKind::ckBox, SubtotalItemType, false},
    {"KV-RAIL", "Rack rails 19\"", "", "85.00", "", Qt::Unchecked, TCheckKind::ckBox, 0, false},
    {"KV-BYP", "External maintenance bypass", "", "520.00", "", Qt::Unchecked, TCheckKind::ckBox, 0, false},
};

QStandardItemModel* ComponentsModel(QObject* parent) {
    // The model belongs to parent; each row gets colCount cells, none of them editable.
    auto* model = new QStandardItemModel(0, colCount, parent);
    model->setHorizontalHeaderLabels({"", "Code", "Description", "Qty", "Price", "Amount", ""});
    for (const Row& row : Rows) {
        QList<QStandardItem*> items;
        for (int column = 0; column < colCount; ++column) {
            auto* item = new QStandardItem;
            item->setEditable(false);
            // The item type and group flag go on every cell, not only the first, so each cell
            // carries its row's kind.
            item->setData(row.ItemType, grItemType);
            item->setData(row.Group, grGroupRow);
            items.append(item);
        }
        // Only the check column is checkable. Its kind (box or radio) and its header look are
        // stored as integers in their roles.
        items[colCheck]->setCheckable(true);
        items[colCheck]->setCheckState(row.Check);
        items[colCheck]->setData(static_cast<int>(row.Kind), grCheckKind);
        items[colCheck]->setData(static_cast<int>(THeaderKind::hkColumn), grHeaderLook);
        items[colCode]->setText(row.Code);
        items[colDescription]->setText(row.Description);
        items[colQuantity]->setText(row.Quantity);
        // Quantity is centred, while price and amount are right-aligned.
        items[colQuantity]->setTextAlignment(Qt::AlignCenter);
        items[colPrice]->setText(row.Price);
        items[colPrice]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items[colAmount]->setText(row.Amount);
        items[colAmount]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow(items);
    }
    return model;
}

// A gallery window built entirely in its constructor. AfterShow must run once the window is shown
// and laid out, since it sizes a column from the grid's actual width. The pointers kept are to
// children whose Qt parents own them.
class KitGallery : public QWidget {
public:
    KitGallery() {
        setObjectName("KitGallery");
        setWindowTitle("Korvexa - panel kit");
        // The starting size, which main keeps when it shows the window.
        resize(980, 640);
        auto* root = new QVBoxLayout(this);
        root->setContentsMargins(0, 0, 0, 0);
        root->setSpacing(0);
        // From top to bottom: the title band, then the body taking all the stretch, then the
        // command bar.
        root->addWidget(TitleBand());

        auto* body = new QWidget;
        SetBackgroundStyle(body);
        auto* columns = new QHBoxLayout(body);
        columns->setContentsMargins(10, 10, 10, 10);
        columns->setSpacing(10);
        auto* left = new QVBoxLayout;
        left->setSpacing(10);
        // The load section takes the left column's spare height and the wizard its natural height;
        // the right column, with the grid, takes the spare width.
        left->addWidget(LoadSection(), 1);
        left->addWidget(WizardSection());
        columns->addLayout(left, 0);
        columns->addWidget(ComponentsSection(), 1);
        root->addWidget(body, 1);

        commands_ = new TCommandPanelEx;
        commands_->ButtonOk()->setText("OK");
        commands_->ButtonCancel()->setText("Cancel");
        // The total is a child of the command panel at a fixed place, 43 px high. It is added
        // before the panel is laid out and coloured.
        auto* total = new QLabel("Total  8,134.00 EUR", commands_);
        total->setGeometry(14, 0, 300, 43);
        QFont font = total->font();
        font.setPointSize(10);
        font.setBold(true);
        total->setFont(font);
        LayoutCommandPanel(commands_, true);
        ApplyCommandPanelLabelColours(commands_);
        root->addWidget(commands_);
    }

    void AfterShow() {
        // The description takes what the other columns leave; the filler column stands for the scroll bar.
        const int others = 24 + 80 + 50 + 80 + 90;
        FitColumnToScrollBar(grid_, colDescription, grid_->width() - 2 * grid_->frameWidth() - others,
                             colFiller);
        // The whole first row is selected.
        grid_->selectionModel()->select(grid_->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Focus goes to Next, as the wizard's note says.
        wizard_->ButtonNext()->setFocus(Qt::TabFocusReason);
    }

private:
    QWidget* TitleBand() {
        // A frame styled by the skin section TITLE_BAND, 56 px high, with the product name at the
        // left and the subtitle pushed to the right by the stretch.
        auto* band = new QFrame;
        SetSkinSection(band, "TITLE_BAND");
        band->setFixedHeight(56);
        auto* layout = new QHBoxLayout(band);
        layout->setContentsMargins(12, 0, 18, 0);
        auto* product = new QLabel("Korvexa");
        QFont font(QStringLiteral("Arial"));
        // The name is sized in pixels and the subtitle in points.
        font.setPixelSize(27);
        font.setBold(true);
        product->setFont(font);
        auto* subtitle = new QLabel("Panel kit gallery");
        QFont small(QStringLiteral("Arial"));
        small.setPointSize(10);
        subtitle->setFont(small);
        layout->addWidget(product);
        layout->addStretch(1);
        layout->addWidget(subtitle);
        return band;
    }

    QWidget* LoadSection() {
        // Fixed at 330 px wide like the wizard section, so the left column has one width. The form
        // comes first and the tab pages take the remaining height.
        auto* section = new TSectionPanelEx;
        section->SetTitle("Load");
        section->setFixedWidth(330);
        auto* form = new QFormLayout;
        form->setHorizontalSpacing(10);
        form->setVerticalSpacing(8);
        form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        auto* powerRow = new QHBoxLayout;
        auto* power = new QLineEdit("10");
        auto* unit = new QComboBox;
        unit->addItems({"kVA", "kW", "VA", "W"});
        // The power edit takes the row's spare width and the unit combo its natural width.
        powerRow->addWidget(power, 1);
        powerRow->addWidget(unit);
        form->addRow("Power", powerRow);
        auto* phases = new QComboBox;
        phases->addItems({"Single phase in / single phase out", "Three phase in / single phase out",
                          "Three phase in / three phase out"});
        form->addRow("Phases", phases);
        auto* runtime = new QSpinBox;
        runtime->setRange(0, 600);
        runtime->setValue(10);
        runtime->setSuffix(" min");
        form->addRow("Runtime", runtime);
        auto* share = new QSpinBox;
        share->setRange(0, 100);
        share->setValue(100);
        share->setSuffix(" %");
        // Disabled, as is the Scalable only check box below, so the disabled look appears as well.
        share->setEnabled(false);
        form->addRow("Load share", share);
        section->ContentLayout()->addLayout(form);

        auto* pages = new QTabWidget;
        auto* options = new QWidget;
        auto* optionsLayout = new QVBoxLayout(options);
        optionsLayout->setSpacing(6);
        auto* batteries = new QCheckBox("Batteries included");
        batteries->setChecked(true);
        optionsLayout->addWidget(batteries);
        optionsLayout->addWidget(new QCheckBox("Redundancy (N+1)"));
        auto* scalable = new QCheckBox("Scalable only");
        scalable->setEnabled(false);
        optionsLayout->addWidget(scalable);
        auto* technology = new QGroupBox("Technology");
        auto* technologyLayout = new QHBoxLayout(technology);
        auto* online = new QRadioButton("On-line");
        online->setChecked(true);
        technologyLayout->addWidget(online);
        technologyLayout->addWidget(new QRadioButton("Line-interactive"));
        optionsLayout->addWidget(technology);
        optionsLayout->addStretch(1);
        pages->addTab(options, "Options");
        // An empty page, present only for its tab.
        pages->addTab(new QWidget, "Cabinet");
        auto* notes = new QPlainTextEdit("Customer batteries on site.");
        pages->addTab(notes, "Notes");
        section->ContentLayout()->addSpacing(4);
        section->ContentLayout()->addWidget(pages, 1);
        return section;
    }

    QWidget* WizardSection() {
        auto* section = new TSectionPanelEx;
        section->Header()->setAlignment(Qt::AlignCenter);
        section->SetTitle("Wizard: step 2 of 4");
        section->setFixedWidth(330);
        auto* note = new QLabel("Back, Next and Cancel keep their distance to the right edge; "
                                "Next has the keyboard focus.");
        note->setWordWrap(true);
        section->ContentLayout()->addWidget(note);
        wizard_ = new TWizardCommandPanelEx;
        wizard_->ButtonBack()->setText("< Back");
        wizard_->ButtonNext()->setText("Next >");
        wizard_->ButtonCancel()->setText("Cancel");
        // Back is disabled, so the bar shows both enabled and disabled buttons.
        wizard_->ButtonBack()->setEnabled(false);
        LayoutWizardCommandPanel(wizard_);
        // The wizard bar goes into the section's own layout, not its content layout, so the
        // content margins set afterwards don't apply to it.
        section->layout()->addWidget(wizard_);
        section->ContentLayout()->setContentsMargins(10, 8, 10, 10);
        return section;
    }

    QWidget* ComponentsSection() {
        auto* section = new TSectionPanelEx;
        // Right-aligned here, while the wizard section's title is centred.
        section->Header()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        section->SetTitle("Components and accessories");
        grid_ = new QTreeView;
        grid_->setObjectName("VstComponents");
        grid_->setRootIsDecorated(false);
        // No horizontal scroll bar, because AfterShow fits the columns to the grid's width.
        grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The model is set before InstallSkinnedGrid. The header is made fixed afterwards, so the
        // user can't resize the columns and the widths below hold.
        grid_->setModel(ComponentsModel(grid_));
        InstallSkinnedGrid(grid_);
        grid_->header()->setStretchLastSection(false);
        grid_->header()->setSectionResizeMode(QHeaderView::Fixed);
        // The description's 200 is only a starting width: AfterShow replaces it with what the
        // grid's width leaves, and the filler starts at 0.
        const int widths[colCount] = {24, 80, 200, 50, 80, 90, 0};
        for (int column = 0; column < colCount; ++column)
            grid_->setColumnWidth(column, widths[column]);
        SetSkinnedCheckImages(grid_, checkImages_);
        section->ContentLayout()->addWidget(grid_);
        return section;
    }

    // Set while the window is built and used in AfterShow; the widgets themselves belong to their
    // Qt parents.
    TCommandPanelEx* commands_ = nullptr;
    TWizardCommandPanelEx* wizard_ = nullptr;
    QTreeView* grid_ = nullptr;
    // The check images handed to the grid. As a member they exist as long as the gallery does.
    TCheckImageList checkImages_;
};

// The cast in the after-show function holds because the create function always makes a KitGallery.
KVX_SCREENSHOT(
    "kit-gallery", "Section panels, command bars, form controls and a skinned grid",
    [](const kvxshots::TContext&) -> std::unique_ptr<QWidget> { return std::make_unique<KitGallery>(); },
    [](QWidget& window) { static_cast<KitGallery&>(window).AfterShow(); });

} // namespace
