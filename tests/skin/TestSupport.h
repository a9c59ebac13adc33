#pragma once
// The test process's QApplication and small skins written into temporary folders.

#include "skin/Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Never destroyed: Qt's own statics (input devices) go at exit after it and must not outlive it.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "kvx-skin-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Every test starts and ends without an active skin.
class SkinTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        kvx::DeactivateSkin();
    }
    void TearDown() override { kvx::DeactivateSkin(); }
};

// A skin folder with an index, a style sheet and whatever images a test writes into it.
class FixtureSkin {
public:
    explicit FixtureSkin(const QString& index, const QString& styleSheet = "QWidget { }") {
        EXPECT_TRUE(dir_.isValid());
        Write("Skin.ini", index.toUtf8());
        if (!styleSheet.isNull())
            Write("Fixture.qss", styleSheet.toUtf8());
    }

    QString Folder() const { return dir_.path(); }

    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(QDir(dir_.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void Save(const QString& name, const QImage& image) const {
        ASSERT_TRUE(image.save(QDir(dir_.path()).filePath(name), "PNG"));
    }

    std::unique_ptr<kvx::TSkin> Load() const { return kvx::TSkin::Load(dir_.path()); }

private:
    QTemporaryDir dir_;
};

// A 2 x 2 image in one colour, as a skin section.
inline QImage Solid(const QColor& colour, int width = 2, int height = 2) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
