#pragma once
// The engine's "save as" dialog. It reaches the screen through a presenter, like the message boxes: the
// engine's own shows a QFileDialog; a test installs its own with SetSaveFilePresenter to pick a file
// without a dialog.

#include <QString>
#include <QStringList>

class QWidget;

namespace kvx {

struct TSaveFileRequest {
    QString Folder;      // where the dialog opens
    QString FileName;    // the proposed name, without folder
    QStringList Filters; // "Description (*.ext)", the first one selected
    QString DefaultSuffix;
};

struct TSaveFileChoice {
    QString FileName;       // full path
    QString SelectedFilter; // one of the request's filters
};

class TSaveFilePresenter {
public:
    virtual ~TSaveFilePresenter() = default;
    // False when the user cancelled. The dialog asks before overwriting an existing file.
    virtual bool Present(QWidget* parent, const TSaveFileRequest& request, TSaveFileChoice& choice) = 0;
};

// Makes `presenter` answer every save dialog from now on (nullptr: the real dialog again); returns the one
// it replaces. The presenter must outlive its installation.
TSaveFilePresenter* SetSaveFilePresenter(TSaveFilePresenter* presenter);

// The dialog opens in the request's folder, or where that is missing in the documents folder, else home.
bool AskSaveFileName(QWidget* parent, const TSaveFileRequest& request, TSaveFileChoice& choice);

// `fileName` with its extension replaced by `extension` (".png"), or with it appended when it has none.
QString ChangeFileExt(const QString& fileName, const QString& extension);

} // namespace kvx
