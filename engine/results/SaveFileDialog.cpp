/*
 * Routes save-file requests through a presenter that can be replaced. AskSaveFileName picks the
 * starting folder and hands a copy of the request to the current presenter. By default, that
 * presenter is a QFileDialog in save mode with an icon provider that looks only at file names.
 * SetSaveFilePresenter swaps the presenter, and ChangeFileExt is a separate helper for a file
 * name's extension.
 */
#include "SaveFileDialog.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace kvx {
namespace {

// Icons and type names from the file's name and kind only. The toolkit's provider would sniff the
// contents of a file without a known extension, and reading a device or a kernel file such as
// /proc/kmsg blocks the dialog for good.
class TNameOnlyIconProvider : public QFileIconProvider {
public:
    // This pass-through exists because overriding only the QFileInfo overload would hide this one
    // in C++.
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot() || info.isDir())
            return QFileIconProvider::icon(Folder);
        return QFileIconProvider::icon(File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir())
            return QFileIconProvider::type(info);
        // MatchExtension keeps the lookup to the file name. A name with no known extension gets
        // the default type and shows an empty type text.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.isDefault() ? QString() : mime.comment();
    }
};

class TQtSaveFilePresenter : public TSaveFilePresenter {
public:
    bool Present(QWidget* parent, const TSaveFileRequest& request, TSaveFileChoice& choice) override {
        QFileDialog dialog(parent);
        TNameOnlyIconProvider icons;
        dialog.setIconProvider(&icons);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(request.Filters);
        if (!request.Filters.isEmpty())
            dialog.selectNameFilter(request.Filters.front());
        dialog.setDefaultSuffix(request.DefaultSuffix);
        dialog.setDirectory(request.Folder);
        dialog.selectFile(request.FileName);
        // A cancelled dialog, or one that returns no file, leaves choice untouched.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        choice.FileName = dialog.selectedFiles().front();
        choice.SelectedFilter = dialog.selectedNameFilter();
        return true;
    }
};

// The built-in presenter is a static object. currentPresenter points either at it or at an
// installed presenter, never at null.
TQtSaveFilePresenter qtPresenter;
TSaveFilePresenter* currentPresenter = &qtPresenter;

} // namespace

TSaveFilePresenter* SetSaveFilePresenter(TSaveFilePresenter* presenter) {
    // Returns nullptr while the built-in presenter is active, so passing the result back restores
    // the previous state.
    TSaveFilePresenter* previous = currentPresenter == &qtPresenter ? nullptr : currentPresenter;
    currentPresenter = presenter != nullptr ? presenter : &qtPresenter;
    return previous;
}

bool AskSaveFileName(QWidget* parent, const TSaveFileRequest& request, TSaveFileChoice& choice) {
    TSaveFileRequest shown = request;
    // Only the folder changes; the name, filters and suffix go through as requested.
    shown.Folder =
        QString::fromStdString(FirstExistingFolder({request.Folder.toStdString(), DocumentsFolder()}));
    return currentPresenter->Present(parent, shown, choice);
}

QString ChangeFileExt(const QString& fileName, const QString& extension) {
    // The name starts after the last separator, either '/' or the platform's; with none, both
    // searches give -1. Example: "a.b/c" gives nameStart 3 and dot 1, so the folder's dot is
    // ignored and the result is "a.b/c.png". "report.txt" becomes "report.png", and ".profile"
    // becomes ".png".
    const qsizetype nameStart =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QDir::separator()));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > nameStart)
        return fileName.left(dot) + extension;
    return fileName + extension;
}

} // namespace kvx
