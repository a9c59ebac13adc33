// The exported entries of the engine library: a C layer over the one engine of the process. Nothing
// may escape as an exception; every entry answers with a result code.

#include "Engine.h"
#include "Selectors.h"

#include "platform/Folders.h"

#include <cstdlib>
#include <string>

namespace {

// Created when the library is loaded and destroyed when it is unloaded. A plain pointer on purpose: an
// object with a destructor of its own would be destroyed once more by the exit handlers, after the
// library's own unload code already did.
kvx::TEngine* gEngine = nullptr;

kvx::TEngine* TheEngine() {
    return gEngine;
}

__attribute__((constructor)) void LoadEngineLibrary() {
    try {
        gEngine = new kvx::TEngine(kvx::ModuleFileName(reinterpret_cast<const void*>(&LoadEngineLibrary)));
    } catch (...) {
        gEngine = nullptr;
    }
}

__attribute__((destructor)) void UnloadEngineLibrary() {
    kvx::TEngine* engine = gEngine;
    gEngine = nullptr;
    delete engine;
}

} // namespace

extern "C" {

KVX_EXPORT int32_t KVX_CALL InitializeForArvenor(const TEngineStartRecord* start, TInfoVersion* engineVersion,
                                                 TInfoVersion* productDatabaseVersion,
                                                 TInfoVersion* devicesDatabaseVersion) {
    if (!TheEngine()) {
        return KVX_INTERNAL_FAILURE;
    }
    try {
        return TheEngine()->InitializeForArvenor(start, engineVersion, productDatabaseVersion,
                                                 devicesDatabaseVersion);
    } catch (...) {
        return KVX_BAD_START_DATA;
    }
}

namespace {

int32_t StartSelector(kvx::TConfigurationType type) {
    if (!TheEngine()) {
        return KVX_NOT_INITIALIZED;
    }
    try {
        return kvx::StartSelector(*TheEngine(), type);
    } catch (...) {
        return KVX_INTERNAL_FAILURE;
    }
}

} // namespace

KVX_EXPORT int32_t KVX_CALL UpsSelectorB_ArvenorStandalone(void) {
    return StartSelector(kvx::ctBase);
}

KVX_EXPORT int32_t KVX_CALL UpsSelectorA_ArvenorStandalone(void) {
    return StartSelector(kvx::ctAdvanced);
}

KVX_EXPORT int32_t KVX_CALL UpsSelectorR_ArvenorStandalone(void) {
    return StartSelector(kvx::ctRuntime);
}

KVX_EXPORT int32_t KVX_CALL UpsSelectorM_ArvenorStandalone(void) {
    return StartSelector(kvx::ctModular);
}

KVX_EXPORT int32_t KVX_CALL OpenSavedOffer(const char16_t* file) {
    if (!TheEngine()) {
        return KVX_NOT_INITIALIZED;
    }
    if (file == nullptr) {
        return KVX_OFFER_NOT_OPENED;
    }
    try {
        return kvx::OpenSavedOffer(*TheEngine(), std::u16string(file));
    } catch (...) {
        return KVX_INTERNAL_FAILURE;
    }
}

KVX_EXPORT int32_t KVX_CALL GetOemData(TOemData* oem, int32_t logoForInfo) {
    if (!TheEngine()) {
        return KVX_NOT_INITIALIZED;
    }
    try {
        return TheEngine()->GetOemData(oem, logoForInfo != 0);
    } catch (...) {
        return KVX_INTERNAL_FAILURE;
    }
}

KVX_EXPORT void KVX_CALL ReleaseOemData(TOemData* oem) {
    if (oem == nullptr) {
        return;
    }
    for (char16_t** text : {&oem->sName, &oem->sProduct, &oem->sCopyright, &oem->sHomePage}) {
        std::free(*text);
        *text = nullptr;
    }
    if (oem->Logo != nullptr) {
        std::free(oem->Logo->Data);
        std::free(oem->Logo);
        oem->Logo = nullptr;
    }
}

KVX_EXPORT int32_t KVX_CALL UninitializeLibrary(void) {
    if (TheEngine()) {
        try {
            TheEngine()->UninitializeLibrary();
        } catch (...) {
        }
    }
    return KVX_OK;
}

} // extern "C"
