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

// The one QApplication of the process, never destroyed (see WizardBaseTest).
QApplication& TestApplication() {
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

class TRecordingPresenter : public TMessageBoxPresenter {
public:
    bool Present(QWidget*, TMessageBoxKind kind, const QString&, const QString& text) override {
        Boxes.push_back({kind, text.toStdString()});
        return true;
    }
    std::vector<TShownBox> Boxes;
};

// A wizard of type TWizard on the engine of the sample installation, in a container as the host gives one.
template <class TWizard>
class TWizardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxPresenter(&boxes);
        const std::u16string folder =
            (fs::path(KVX_INSTALL_TREE) / "settings/Catalogues/380").u16string() + u"/";
        const std::u16string password(kDefaultDatabasePassword,
                                      kDefaultDatabasePassword +
                                          std::char_traits<char>::length(kDefaultDatabasePassword));
        const TEngineStartRecord record{&window, &container,     nullptr,          u"",
                                        u"ENG",  folder.c_str(), password.c_str(), u""};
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
    void TearDown() override {
        delete wizard;
        SetMessageBoxPresenter(nullptr);
    }
    static void Idle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T>
    T* Find(const char* name) const {
        T* control = wizard->template findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Click(const char* name) { Find<QAbstractButton>(name)->click(); }

    QApplication& app = TestApplication();
    QWidget window;
    QWidget container{&window};
    TEngine engine{KVX_ENGINE_LIBRARY};
    std::unique_ptr<TEngineContext> context;
    TRecordingPresenter boxes;
    QPointer<TWizard> wizard;
    std::vector<std::pair<int, int>> displayCalls;
    int closedWith = -100;
};

} // namespace kvx::testing
