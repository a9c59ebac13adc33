#pragma once

#include <QObject>
#include <QString>

class TUpdateEndToEndTest : public QObject {
    Q_OBJECT

public:
    // `root` is the private folder whose "data", "tmp" and "runtime" the process's environment already
    // points at.
    explicit TUpdateEndToEndTest(QString root) : root_(std::move(root)) {}

private slots:
    void updateAndRestart();
    void cleanup();

private:
    QString root_;
};
