#pragma once
// What the test engine remembers of its host's calls; the tests read it through TestEngine_State.

#include "korvexa/EngineApi.h"

struct TTestEngineState {
    int Initializations = 0;
    int Uninitializations = 0;
    int BaseSelectorCalls = 0;
    int OfferCalls = 0;
    char16_t LastOffer[1024] = {};
    bool Ready = false;
    void* HostWindow = nullptr;
    void* Container = nullptr;
    TDisplayCallback Callback = nullptr;
    char16_t LanguageId[16] = {};
    char16_t CataloguePath[1024] = {};
    char16_t DebugSwitch[16] = {};
    int PasswordLength = 0;
    int LastLogoForInfo = -1;
};

using TTestEngineStateFn = const TTestEngineState* (*)();
