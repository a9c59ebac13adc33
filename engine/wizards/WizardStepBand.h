#pragma once
// The band above a wizard's pages that tells the user where they are: "Step 2 of 3 — Power and runtime".
// A wizard counts the steps of the path the user actually walks, so pages that stand in for one another
// (the modular wizard's two redundancy pages) share one step number.

#include <QFrame>
#include <QString>

class QLabel;

namespace kvx {

class TLanguages;
struct TFormatSettings;

// The heading of step `step` (from 1) of `steps`, with the page's own title after the dash.
QString WizardStepHeading(const TLanguages& languages, const TFormatSettings& settings, int step, int steps,
                          const QString& pageTitle);

class TWizardStepBand : public QFrame {
    Q_OBJECT

public:
    explicit TWizardStepBand(QWidget* parent = nullptr);

    void SetHeading(const QString& heading);
    QString Heading() const;

private:
    QLabel* label_ = nullptr;
};

} // namespace kvx
