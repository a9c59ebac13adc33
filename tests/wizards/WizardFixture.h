#pragma once
// What the wizard tests share: the process's one application, a message-box presenter that records what it
// is asked, and a fixture with the engine of the sample installation and a host container.

#include "base/BuildConstants.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "interface/Engine.h"
#include "wizards/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvx::testing {

namespace fs = std::filesystem;

// The one QApplication of the process. It is never destroyed: at exit Qt's own statics may already be
// gone, and a shown window leaves input devices behind that the application's destructor would reach.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "korvexa-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct TShownBox {
    TMessageBoxKind Kind;
    std::string Text;
};

// Records every box and answers questions with `Answer`.
class TRecordingPresenter : public TMessageBoxPresenter {
public:
    bool Present(QWidget*, TMessageBoxKind kind, const QString&, const QString& text) override {
        Boxes.push_back({kind, text.toStdString()});
        return Answer;
    }
    std::vector<TShownBox> Boxes;
    bool Answer = true;
};

// A wizard of type TWizard in a container as the host gives one, on the engine of a sample catalogue that
// the test starts itself (tests that move between catalogues).
template <class TWizard>
class TWizardEngineFixture : public ::testing::Test {
protected:
    void SetUp() override { SetMessageBoxPresenter(&boxes); }
    void TearDown() override {
        delete wizard; // a wizard the test did not close
        SetMessageBoxPresenter(nullptr);
    }

    // The engine on a sample catalogue, its search parameters fresh, as a selector starts it.
    void Start(const char* catalogue = "380", const char16_t* language = u"ENG") {
        const std::u16string folder =
            (fs::path(KVX_INSTALL_TREE) / "settings/Catalogues" / catalogue).u16string() + u"/";
        const std::u16string password(kDefaultDatabasePassword,
                                      kDefaultDatabasePassword +
                                          std::char_traits<char>::length(kDefaultDatabasePassword));
        const TEngineStartRecord record{&window,  &container,     nullptr,          u"",
                                        language, folder.c_str(), password.c_str(), u""};
        const std::int32_t result = engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
        ASSERT_TRUE(result == KVX_OK || result == KVX_NO_PRICE_LIST) << result;
        InitSearchParameters(engine.SearchParameters, *engine.Ups);
        engine.Setup.NewConfiguration = true;
        context = std::make_unique<TEngineContext>(TEngineContext{
            engine.Setup, engine.SearchParameters, engine.Languages, *engine.Ups, engine.PriceList.get(),
            *engine.Selection, *engine.Results,
            TEngineHost{&container,
                        [this](std::int32_t a, std::int32_t b) {
                            displayCalls.push_back({a, b});
                        }},
            engine.Ups->AllowCustomBatteries(), [this](std::int32_t id, TFamilyDatabase& data) {
                return engine.Ups->GetFamiliesRecord(id, data);
            }});
    }
    // Lets a closed wizard be freed, as the event loop does.
    static void Idle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T>
    static T* Find(QWidget* parent, const char* name) {
        T* control = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    template <class T>
    T* Find(const char* name) const {
        return Find<T>(wizard, name);
    }
    void Click(const char* name) { Find<QAbstractButton>(name)->click(); }

    QApplication& app = TestApplication(); // before any widget
    QWidget window;
    QWidget container{&window};
    TEngine engine{KVX_ENGINE_LIBRARY};
    std::unique_ptr<TEngineContext> context;
    TRecordingPresenter boxes;
    QPointer<TWizard> wizard;
    std::vector<std::pair<int, int>> displayCalls;
    int closedWith = -100;
};

// The same on the sample's first catalogue, started before each test.
template <class TWizard>
class TWizardFixture : public TWizardEngineFixture<TWizard> {
protected:
    void SetUp() override {
        TWizardEngineFixture<TWizard>::SetUp();
        this->Start();
    }
};

} // namespace kvx::testing
