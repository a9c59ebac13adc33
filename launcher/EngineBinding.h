#pragma once
// The launcher's side of the engine library: the library loaded from the program folder, each export
// looked up by name at the moment it is called (a name the library lacks makes that call do nothing),
// and the ready flag that only a successful initialisation sets.

#include "SharedLibrary.h"

#include "korvexa/EngineApi.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kvx {

// Names of the exports the launcher calls.
namespace EngineExports {
inline constexpr char Initialize[] = "InitializeForArvenor";
inline constexpr char SelectorBase[] = "UpsSelectorB_ArvenorStandalone";
inline constexpr char SelectorAdvanced[] = "UpsSelectorA_ArvenorStandalone";
inline constexpr char SelectorRuntime[] = "UpsSelectorR_ArvenorStandalone";
inline constexpr char SelectorModular[] = "UpsSelectorM_ArvenorStandalone";
inline constexpr char OpenSavedOffer[] = "OpenSavedOffer";
inline constexpr char GetOemData[] = "GetOemData";
inline constexpr char ReleaseOemData[] = "ReleaseOemData";
inline constexpr char Uninitialize[] = "UninitializeLibrary";
} // namespace EngineExports

// What the launcher hands the engine at initialisation. The texts are copied into the start record's
// own storage for the length of the call.
struct TEngineStartData {
    void* HostWindow = nullptr;
    void* ContainerPanel = nullptr;
    TDisplayCallback DisplayCallback = nullptr;
    std::string LanguageId;
    std::string CataloguePath;
    std::string Password;
    bool DebugOn = false;
};

class TEngineBinding {
public:
    TEngineBinding() = default;
    ~TEngineBinding();
    TEngineBinding(const TEngineBinding&) = delete;
    TEngineBinding& operator=(const TEngineBinding&) = delete;

    // Loads the library from its full file name; clears the ready flag first.
    bool Load(const std::string& fullPath);
    bool IsLoaded() const { return library_.IsLoaded(); }
    bool IsReady() const { return IsLoaded() && ready_; }
    // Forgets the library (after UninitializeLibrary when the engine is ready).
    void Unload();

    // Calls InitializeForArvenor when the library exports it: ready when it answers 0 or 7. Returns the
    // ready flag; `versions` (engine, product database, devices database) are filled by the engine.
    bool Initialize(const TEngineStartData& start, TInfoVersion* engineVersion, TInfoVersion* productVersion,
                    TInfoVersion* devicesVersion);
    // Calls UninitializeLibrary when exported and clears the ready flag.
    void Uninitialize();
    // The engine's answer, or nothing when the library lacks GetOemData. Release with ReleaseOemData.
    std::optional<std::int32_t> GetOemData(TOemData& oem, bool logoForInfo);
    void ReleaseOemData(TOemData& oem);
    // Calls one selector export (EngineExports::Selector...) without arguments; false when the engine
    // is not ready or does not export it. The engine's answer is not used.
    bool CallSelector(const char* exportName);
    // Calls OpenSavedOffer with the offer file's full name: the engine's answer (KVX_OK,
    // KVX_OFFER_NOT_OPENED,
    // ...), or nothing when the engine is not ready or does not export it.
    std::optional<std::int32_t> OpenSavedOffer(const std::string& file);

    // The answer of the last InitializeForArvenor call; nothing when it was not exported.
    std::optional<std::int32_t> LastInitializeResult() const { return lastInitializeResult_; }

private:
    TSharedLibrary library_;
    bool ready_ = false;
    std::optional<std::int32_t> lastInitializeResult_;
};

} // namespace kvx
