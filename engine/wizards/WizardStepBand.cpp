/*
 * Builds the skinned heading band shown above a wizard's pages and formats its step heading from
 * the language file.
 */
#include "WizardStepBand.h"

#include "base/Format.h"
#include "lang/Languages.h"
#include "skin/KitFont.h"
#include "skin/Skin.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kvx {

QString WizardStepHeading(const TLanguages& languages, const TFormatSettings& settings, int step, int steps,
                          const QString& pageTitle) {
    // The translated pattern receives the step, the step count and the trimmed title; for example,
    // step 2 of 3 titled " Power " passes 2, 3 and "Power".
    return QString::fromStdString(FormatText(languages.GetTranslation("IDS_WIZ_STEP_01"),
                                             {step, steps, pageTitle.trimmed().toStdString()}, settings));
}

TWizardStepBand::TWizardStepBand(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlStepBand"));
    SetSkinSection(this, QStringLiteral("TITLE_BAND"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 5, 10, 5);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblStepHeading"));
    label_->setFont(KitFont(9, true));
    // A heading longer than the band wraps rather than losing its end.
    label_->setWordWrap(true);
    // Stretch factor 1 lets the label fill the band's width between the margins.
    layout->addWidget(label_, 1);
}

void TWizardStepBand::SetHeading(const QString& heading) {
    label_->setText(heading);
    // The accessible name follows the heading, so accessibility tools read the current step.
    label_->setAccessibleName(heading);
}

QString TWizardStepBand::Heading() const {
    return label_->text();
}

} // namespace kvx
