/*
 * Declares the offers test class for Qt Test, which runs its private slots in declaration order
 * and feeds each *_data slot's rows to the slot of the same name. The offers_ temporary folder
 * lives as long as the test object.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TOffersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void openRequest_data();
    void openRequest();
    void handOver_data();
    void handOver();
    void welcomeEntry_data();
    void welcomeEntry();
    void recentList();
    void listFollowsTheSettingsFile();
    void listKeepsClearOfTheLogo_data();
    void listKeepsClearOfTheLogo();
    void handedOverToTheWindow();
    void namedAtStartAfterTheUpdateCheck();
    void waitsForAModalDialog();

private:
    QString Offer(const char* name) const;

    /* QTemporaryDir deletes this folder and its contents when the test object is destroyed. */
    QTemporaryDir offers_;
};
