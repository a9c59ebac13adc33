#pragma once
// The cabinet layout picture at its own size, with copying to the clipboard and saving to a file.

#include "context/EngineContext.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QPushButton;

namespace kvx {

class TCommandPanelEx;

class TFrmZoom : public QDialog {
    Q_OBJECT

public:
    TFrmZoom(TEngineContext& context, const QString& caption, const QImage& picture,
             QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Cancel takes the focus when it can, else OK, else the picture.
    void FocusCloseButton();
    void btnCopyClick();
    void btnSaveClick();

    TEngineContext& context_;
    QImage picture_;
    QLabel* imgZoom_;
    TCommandPanelEx* pnlCommands_;
    QPushButton* btnSave_;
    QPushButton* btnCopy_;
};

// Asks for a file (PNG or bitmap, in the folder pictures were last saved to, named after `caption`) and
// saves `picture` there; tells the user how it went.
void SavePictureAs(QWidget* parent, TEngineContext& context, const QString& caption, const QImage& picture);

// Opens the zoom modally for `picture` with the hourglass while it is built; reports a failure with
// ShowError and IDS_MESSAGES_11.
void ShowZoom(TEngineContext& context, const QString& modelName, const QImage& picture, QWidget* parent);

} // namespace kvx
