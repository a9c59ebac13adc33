#pragma once
// The engine started on the sample installation after the report's sample search (6 kVA for 4 hours,
// single-phase, with battery cabinets), for the benchmarks that measure what follows a search.

#include "base/BuildConstants.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "core/ResultContext.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace kvx {

struct TSearched {
    QWidget Window;
    TEngine Engine{KVX_INSTALL_TREE "/program/libEngine.so"};
    std::unique_ptr<TEngineContext> Context;
    bool Ready = false;

    TSearched() {
        const std::u16string catalogue =
            QString::fromUtf8(KVX_INSTALL_TREE "/settings/Catalogues/380/").toStdU16String();
        const std::string passwordText = kDefaultDatabasePassword;
        const std::u16string password(passwordText.begin(), passwordText.end());
        const TEngineStartRecord record{&Window, &Window,           nullptr,          u"",
                                        u"ENG",  catalogue.c_str(), password.c_str(), u""};
        const std::int32_t started = Engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
        if (started != KVX_OK && started != KVX_NO_PRICE_LIST)
            return;
        TSearchParameters& p = Engine.SearchParameters;
        InitSearchParameters(p, *Engine.Ups);
        p.InputCfg.Value = 1;
        p.OutputCfg.Value = 1;
        p.PowerRequested = {6, 2, true};
        p.RuntimeRequested.Value = 240;
        Ready = Engine.Selection->SearchConfigurations() && !Engine.Results->empty();
        if (Ready)
            Context = std::make_unique<TEngineContext>(EngineContext(Engine));
    }

    // What the result operations need around the search's configurations.
    TResultContext ResultContext() {
        return {*Engine.Ups, Engine.PriceList.get(), Engine.Setup, Engine.SearchParameters, Engine.Languages};
    }
};

// The one search of a benchmark binary, made when it is first asked for.
inline TSearched& Searched() {
    static TSearched searched;
    return searched;
}

} // namespace kvx
