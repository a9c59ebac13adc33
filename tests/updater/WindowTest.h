/*
 * Qt Test slots for the updater window; states_data feeds the rows of states.
 */
#pragma once

#include <QObject>

class TWindowTest : public QObject {
    Q_OBJECT

private slots:
    void statusPictures();
    void states_data();
    void states();
    void terminationRequest();
    void interruptedUpdateSaid();
};
