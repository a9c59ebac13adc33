#include "SaveFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace kvx {
namespace {

class TQtSaveFilePresenter : public TSaveFilePresenter {
public:
    bool Present(QWidget* parent, const TSaveFileRequest& request, TSaveFileChoice& choice) override {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(request.Filters);
        if (!request.Filters.isEmpty())
            dialog.selectNameFilter(request.Filters.front());
        dialog.setDefaultSuffix(request.DefaultSuffix);
        dialog.setDirectory(request.Folder);
        dialog.selectFile(request.FileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        choice.FileName = dialog.selectedFiles().front();
        choice.SelectedFilter = dialog.selectedNameFilter();
        return true;
    }
};

TQtSaveFilePresenter qtPresenter;
TSaveFilePresenter* currentPresenter = &qtPresenter;

} // namespace

TSaveFilePresenter* SetSaveFilePresenter(TSaveFilePresenter* presenter) {
    TSaveFilePresenter* previous = currentPresenter == &qtPresenter ? nullptr : currentPresenter;
    currentPresenter = presenter != nullptr ? presenter : &qtPresenter;
    return previous;
}

bool AskSaveFileName(QWidget* parent, const TSaveFileRequest& request, TSaveFileChoice& choice) {
    return currentPresenter->Present(parent, request, choice);
}

QString ChangeFileExt(const QString& fileName, const QString& extension) {
    const qsizetype nameStart =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QDir::separator()));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > nameStart)
        return fileName.left(dot) + extension;
    return fileName + extension;
}

} // namespace kvx
