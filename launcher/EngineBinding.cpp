/*
 * Binds the launcher to the engine library's exports. Each call looks up its export by name and
 * does nothing, or returns nothing, when the library lacks it. Initialize converts the start
 * data's texts to UTF-16 and sets the ready flag from the engine's answer. The selector and offer
 * calls run only while that flag holds. Unload uninitialises a ready engine before it drops the
 * library.
 */
#include "EngineBinding.h"

#include <QString>

namespace kvx {
namespace {

using InitializeFn = std::int32_t(KVX_CALL*)(const TEngineStartRecord*, TInfoVersion*, TInfoVersion*,
                                             TInfoVersion*);
using GetOemDataFn = std::int32_t(KVX_CALL*)(TOemData*, std::int32_t);
using ReleaseOemDataFn = void(KVX_CALL*)(TOemData*);
using NoArgumentFn = std::int32_t(KVX_CALL*)();
using OpenSavedOfferFn = std::int32_t(KVX_CALL*)(const char16_t*);

template <class TFunction>
TFunction Export(const TSharedLibrary& library, const char* name) {
    // The symbol's address is cast to the export's function type; a name the library lacks gives a
    // null pointer, which every caller tests.
    return reinterpret_cast<TFunction>(library.Symbol(name));
}

std::u16string Utf16(const std::string& text) {
    // The std::string is read as UTF-8 through QString and handed out as UTF-16.
    return QString::fromStdString(text).toStdU16String();
}

} // namespace

TEngineBinding::~TEngineBinding() {
    Unload();
}

bool TEngineBinding::Load(const std::string& fullPath) {
    // Clearing the flag means a newly loaded library needs its own Initialize before any selector
    // or offer call.
    ready_ = false;
    return library_.Load(fullPath);
}

void TEngineBinding::Unload() {
    if (ready_) {
        // UninitializeLibrary is called only for an engine that initialised successfully.
        Uninitialize();
    }
    library_.Unload();
    ready_ = false;
}

bool TEngineBinding::Initialize(const TEngineStartData& start, TInfoVersion* engineVersion,
                                TInfoVersion* productVersion, TInfoVersion* devicesVersion) {
    // The last result is cleared first, so a missing export leaves it empty, as
    // LastInitializeResult promises.
    lastInitializeResult_.reset();
    ready_ = false;
    const auto initialize = Export<InitializeFn>(library_, EngineExports::Initialize);
    if (initialize == nullptr) {
        return false;
    }
    // The texts live here for the length of the call; the engine copies what it keeps.
    const std::u16string hostName;
    const std::u16string language = Utf16(start.LanguageId);
    const std::u16string catalogue = Utf16(start.CataloguePath);
    const std::u16string password = Utf16(start.Password);
    // The debug flag travels as a text, which is empty when debugging is off.
    const std::u16string debug = start.DebugOn ? u"DEBUG_ON" : u"";
    const TEngineStartRecord record{start.HostWindow, start.ContainerPanel, start.DisplayCallback,
                                    hostName.c_str(), language.c_str(),     catalogue.c_str(),
                                    password.c_str(), debug.c_str()};
    const std::int32_t result = initialize(&record, engineVersion, productVersion, devicesVersion);
    lastInitializeResult_ = result;
    // An answer of KVX_NO_PRICE_LIST still leaves the engine ready; any answer other than that or
    // KVX_OK leaves it not ready.
    ready_ = result == KVX_OK || result == KVX_NO_PRICE_LIST;
    return ready_;
}

void TEngineBinding::Uninitialize() {
    if (const auto uninitialize = Export<NoArgumentFn>(library_, EngineExports::Uninitialize)) {
        // The engine's answer is ignored, and the ready flag is cleared even when the export is
        // missing.
        uninitialize();
    }
    ready_ = false;
}

std::optional<std::int32_t> TEngineBinding::GetOemData(TOemData& oem, bool logoForInfo) {
    const auto getOemData = Export<GetOemDataFn>(library_, EngineExports::GetOemData);
    if (getOemData == nullptr) {
        return std::nullopt;
    }
    // The flag is passed as 1 or 0.
    return getOemData(&oem, logoForInfo ? 1 : 0);
}

void TEngineBinding::ReleaseOemData(TOemData& oem) {
    if (const auto release = Export<ReleaseOemDataFn>(library_, EngineExports::ReleaseOemData)) {
        release(&oem);
    }
}

bool TEngineBinding::CallSelector(const char* exportName) {
    if (!IsReady()) {
        return false;
    }
    const auto selector = Export<NoArgumentFn>(library_, exportName);
    if (selector == nullptr) {
        return false;
    }
    // The selector's answer is discarded; true only means the call was made.
    selector();
    return true;
}

std::optional<std::int32_t> TEngineBinding::OpenSavedOffer(const std::string& file) {
    if (!IsReady()) {
        return std::nullopt;
    }
    const auto open = Export<OpenSavedOfferFn>(library_, EngineExports::OpenSavedOffer);
    if (open == nullptr) {
        return std::nullopt;
    }
    const std::u16string name = Utf16(file);
    // `name` outlives the call, so the pointer handed to the engine stays valid until it returns.
    return open(name.c_str());
}

} // namespace kvx
