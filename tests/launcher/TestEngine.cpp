// A stand-in for the engine library that the launcher tests load: it answers InitializeForArvenor with
// the code written in the file "answer" beside it (0 without one), remembers what the host passed, and
// reports it through TestEngine_State. OpenSavedOffer answers with the number an offer file holds (0, and
// the offer shows, for any other content). Built once with every export and once without
// InitializeForArvenor and the selectors (KVX_TEST_ENGINE_BARE).

#include "TestEngineState.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The single state that every export reads or updates, and that TestEngine_State hands out. It
// lasts as long as the library stays loaded.
TTestEngineState gState;

// Copies at most size - 1 characters and always terminates the target, so size must be at least 1.
// A null text gives an empty string. For example, with size 16 a 20-character text keeps its first
// 15.
[[maybe_unused]] void CopyText(const char16_t* text, char16_t* target, std::size_t size) {
    std::size_t i = 0;
    for (; text != nullptr && text[i] != 0 && i + 1 < size; ++i) {
        target[i] = text[i];
    }
    target[i] = 0;
}

// dladdr on this very function finds the file path of the loaded library, so "answer" is read from
// the library's own folder. With no path, no file or no number, the answer is 0.
[[maybe_unused]] int Answer() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&Answer), &info) == 0 || info.dli_fname == nullptr) {
        return 0;
    }
    std::string folder(info.dli_fname);
    // Cuts after the last '/' and keeps the separator. With no '/' at all, npos + 1 wraps to 0 and
    // the whole name is erased, leaving "answer" relative to the working directory.
    folder.erase(folder.find_last_of('/') + 1);
    std::ifstream file(folder + "answer");
    int answer = 0;
    return file >> answer ? answer : 0;
}

// Copies a non-null, zero-terminated text with malloc, terminator included. The copy must be
// released with free, as ReleaseOemData does.
char16_t* NewText(const char16_t* text) {
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    auto* copy = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
    std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
    return copy;
}

// An 8 x 4 PNG picture.
const unsigned char kLogo[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                               0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06,
                               0x00, 0x00, 0x00, 0xb3, 0xcd, 0x7e, 0xf0, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44,
                               0x41, 0x54, 0x78, 0x9c, 0x63, 0x90, 0x8b, 0x5a, 0xf0, 0x1f, 0x1f, 0x66, 0xa0,
                               0xbd, 0x02, 0x00, 0x10, 0xb3, 0x42, 0xe1, 0x6a, 0x9c, 0x77, 0x6e, 0x00, 0x00,
                               0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

} // namespace

extern "C" {

KVX_EXPORT const TTestEngineState* TestEngine_State() {
    return &gState;
}

#ifndef KVX_TEST_ENGINE_BARE
// While already ready it refuses without counting or overwriting what an earlier call recorded.
KVX_EXPORT int32_t InitializeForArvenor(const TEngineStartRecord* start, TInfoVersion* engineVersion,
                                        TInfoVersion* productVersion, TInfoVersion* devicesVersion) {
    if (gState.Ready) {
        return KVX_ALREADY_INITIALIZED;
    }
    ++gState.Initializations;
    gState.HostWindow = start->HostWindow;
    gState.Container = start->ContainerPanel;
    gState.Callback = start->DisplayCallback;
    CopyText(start->LanguageId, gState.LanguageId, sizeof gState.LanguageId / sizeof(char16_t));
    CopyText(start->CataloguePath, gState.CataloguePath, sizeof gState.CataloguePath / sizeof(char16_t));
    CopyText(start->DebugSwitch, gState.DebugSwitch, sizeof gState.DebugSwitch / sizeof(char16_t));
    // Only the length of the password is recorded, and a null password counts as length 0.
    gState.PasswordLength = 0;
    while (start->PricelistPassword != nullptr && start->PricelistPassword[gState.PasswordLength] != 0) {
        ++gState.PasswordLength;
    }
    *engineVersion = {1, 2, 3, 4};
    *productVersion = {5, 6, 0, 0};
    *devicesVersion = {7, 8, 0, 0};
    // Only the two success codes leave the engine ready. Any other answer is returned to the host
    // with Ready false.
    const int answer = Answer();
    gState.Ready = answer == KVX_OK || answer == KVX_NO_PRICE_LIST;
    return answer;
}

// Works only after initialisation, and then calls the host's callback with (0, 0) followed by (0,
// 1).
KVX_EXPORT int32_t UpsSelectorB_ArvenorStandalone(void) {
    if (!gState.Ready) {
        return KVX_NOT_INITIALIZED;
    }
    ++gState.BaseSelectorCalls;
    gState.Callback(0, 0);
    gState.Callback(0, 1);
    return KVX_OK;
}

KVX_EXPORT int32_t OpenSavedOffer(const char16_t* file) {
    if (!gState.Ready) {
        return KVX_NOT_INITIALIZED;
    }
    ++gState.OfferCalls;
    CopyText(file, gState.LastOffer, sizeof gState.LastOffer / sizeof(char16_t));
    std::string name;
    // Narrows the UTF-16 name by replacing each non-ASCII character with '?', so the name opened
    // is ASCII only.
    for (const char16_t* c = file; *c != 0; ++c) {
        name += static_cast<char>(*c < 0x80 ? *c : '?');
    }
    std::ifstream offer(name);
    int answer = 0;
    if (!(offer >> answer)) {
        answer = 0;
    }
    // The callback pair is made only for the success code, so a failing offer never asks the host
    // to show anything.
    if (answer == KVX_OK) {
        gState.Callback(0, 0);
        gState.Callback(0, 1);
    }
    return answer;
}
#endif

// Every call allocates fresh texts and a fresh logo with malloc, which the caller must hand back
// to ReleaseOemData. logoForInfo is only recorded for the tests.
KVX_EXPORT int32_t GetOemData(TOemData* oem, int32_t logoForInfo) {
    if (!gState.Ready) {
        return KVX_NOT_INITIALIZED;
    }
    oem->sName = NewText(u"Arvenor Test");
    oem->sProduct = NewText(u"Testvexa");
    oem->sCopyright = NewText(u"(c) Test");
    oem->sHomePage = NewText(u"http://www.Test.example/product/page");
    oem->wMajor = 3;
    oem->wMinor = 7;
    gState.LastLogoForInfo = logoForInfo;
    auto* logo = static_cast<TByteStream*>(std::malloc(sizeof(TByteStream)));
    logo->Data = static_cast<unsigned char*>(std::malloc(sizeof kLogo));
    std::memcpy(logo->Data, kLogo, sizeof kLogo);
    logo->Size = sizeof kLogo;
    oem->Logo = logo;
    return KVX_OK;
}

// Each pointer is freed and then set to null, and free of null does nothing, so a second release
// frees nothing twice.
KVX_EXPORT void ReleaseOemData(TOemData* oem) {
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

// Succeeds even without an earlier initialisation, and counts every call.
KVX_EXPORT int32_t UninitializeLibrary(void) {
    ++gState.Uninitializations;
    gState.Ready = false;
    return KVX_OK;
}

} // extern "C"
