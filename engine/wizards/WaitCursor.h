#pragma once
// The hourglass for the length of a piece of long work.

#include <QApplication>
#include <QCursor>

namespace kvx {

class TEngineWaitCursor {
public:
    TEngineWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TEngineWaitCursor() { QApplication::restoreOverrideCursor(); }
    TEngineWaitCursor(const TEngineWaitCursor&) = delete;
    TEngineWaitCursor& operator=(const TEngineWaitCursor&) = delete;
};

} // namespace kvx
