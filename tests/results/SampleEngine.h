#pragma once
// What the result-dialog tests share: the engine on the sample installation after a base search, and a
// message-box presenter that records what it was asked.

#include "base/BuildConstants.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"
#include "results/SaveFileDialog.h"
#include "wizards/MessageBoxes.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvx::testing {

// Answers every box with `Answer` and keeps what it was asked.
class TRecordingBoxes : public TMessageBoxPresenter {
public:
    TRecordingBoxes() { previous_ = SetMessageBoxPresenter(this); }
    ~TRecordingBoxes() override { SetMessageBoxPresenter(previous_); }
    bool Present(QWidget*, TMessageBoxKind kind, const QString&, const QString& text) override {
        Shown.emplace_back(kind, text);
        return Answer;
    }
    std::vector<std::pair<TMessageBoxKind, QString>> Shown;
    bool Answer = false;

private:
    TMessageBoxPresenter* previous_;
};

// Answers the save dialog with a chosen file and filter, and keeps what it was asked.
class TChosenFile : public TSaveFilePresenter {
public:
    TChosenFile() { previous_ = SetSaveFilePresenter(this); }
    ~TChosenFile() override { SetSaveFilePresenter(previous_); }
    bool Present(QWidget*, const TSaveFileRequest& request, TSaveFileChoice& choice) override {
        Asked.push_back(request);
        if (Choice.FileName.isEmpty())
            return false;
        choice = Choice;
        if (choice.SelectedFilter.isEmpty())
            choice.SelectedFilter = request.Filters.value(FilterIndex);
        return true;
    }
    std::vector<TSaveFileRequest> Asked;
    TSaveFileChoice Choice; // an empty file name cancels
    int FilterIndex = 0;

private:
    TSaveFilePresenter* previous_;
};

// The engine on the sample installation in one of its languages, searched with Search, and the context its
// dialogs get.
class TSampleEngine {
public:
    explicit TSampleEngine(bool debugMode = false, const char16_t* language = u"ENG") {
        const std::u16string folder =
            (std::filesystem::path(KVX_INSTALL_TREE) / "settings/Catalogues/380").u16string() + u"/";
        const std::string passwordText = kDefaultDatabasePassword;
        const std::u16string password(passwordText.begin(), passwordText.end());
        const TEngineStartRecord record{
            &window,  &container,     &TSampleEngine::Display, u"",
            language, folder.c_str(), password.c_str(),        debugMode ? u"DEBUG_ON" : u""};
        // Never the user's own settings file: its offer counter is no fixture to move on.
        engine.SettingsFile = (std::filesystem::path(KVX_INSTALL_TREE) / "no-settings/Mirelta.ini").string();
        const std::int32_t result = engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
        Started = result == KVX_OK || result == KVX_NO_PRICE_LIST;
        if (Started)
            context = std::make_unique<TEngineContext>(EngineContext(engine));
        Calls().clear();
    }

    // A base search for `power` in `units` (1 VA, 2 kVA) with `minutes` of runtime, single-phase (1) or
    // three-phase (2) in and out.
    bool Search(float power, int minutes, int units = 2, int phases = 1) {
        InitSearchParameters(engine.SearchParameters, *engine.Ups);
        TSearchParameters& p = engine.SearchParameters;
        p.InputCfg.Value = phases;
        p.OutputCfg.Value = phases;
        p.PowerRequested = {power, units, true};
        p.RuntimeRequested.Value = minutes;
        engine.Setup.ShowWizard = true;
        return engine.Selection->SearchConfigurations();
    }

    static std::vector<std::pair<int, int>>& Calls() {
        static std::vector<std::pair<int, int>> calls;
        return calls;
    }
    static void Display(std::int32_t welcome, std::int32_t container) {
        Calls().emplace_back(welcome, container);
    }

    QWidget window;
    QWidget container{&window};
    TEngine engine{KVX_ENGINE_LIBRARY};
    std::unique_ptr<TEngineContext> context;
    bool Started = false;
};

template <class T>
T* Child(const QWidget* parent, const char* name) {
    return parent->findChild<T*>(QLatin1String(name));
}

} // namespace kvx::testing
