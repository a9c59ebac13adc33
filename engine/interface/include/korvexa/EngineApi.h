/*
 * The engine library's C interface, shared by the engine and its host.
 *
 * - Calling convention: the platform's C convention (extern "C"); on Windows the entries are __stdcall.
 * - Records that cross the library boundary keep their field order and widths; the cells of the start
 *   record are pointer-sized.
 * - Texts are zero-terminated UTF-16 (char16_t). Texts and byte buffers that the engine hands to the host
 *   (TOemData) are allocated by the engine and given back with ReleaseOemData, so that host and engine
 *   never free each other's memory.
 * - Host and engine share one Qt run time: the host window and the container panel are QWidget pointers.
 * - Only the entries below are exported; every other symbol of the library is hidden.
 * - The entries never throw and never show anything: they answer with result codes.
 */
#ifndef KORVEXA_ENGINE_API_H
#define KORVEXA_ENGINE_API_H

#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
#include <cstdint>
#else
#include <uchar.h>
#endif

#if defined(_WIN32)
#define KVX_CALL __stdcall
#ifdef KVX_BUILDING_ENGINE
#define KVX_EXPORT __declspec(dllexport)
#else
#define KVX_EXPORT __declspec(dllimport)
#endif
#else
#define KVX_CALL
#define KVX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of the entries. */
enum {
    KVX_OK = 0,
    KVX_NOT_INITIALIZED = 1,
    KVX_ALREADY_INITIALIZED = 2,
    KVX_BAD_START_DATA = 3,
    KVX_INTERNAL_FAILURE = 5,
    KVX_DATABASE_FAILURE = 6,
    KVX_NO_PRICE_LIST = 7, /* initialised, without prices: a success for the host */
    KVX_NO_DEVICES_DATABASE = 14,
    KVX_OFFER_NOT_OPENED = 15 /* the offer was not opened: the user was told why, or chose not to */
};

/* A file version; all zero means unknown. */
typedef struct TInfoVersion {
    int16_t wMajor;
    int16_t wMinor;
    int16_t wRelease;
    int16_t wBuild;
} TInfoVersion;

/* A picture as the bytes of its file (PNG, JPEG or bitmap). */
typedef struct TByteStream {
    unsigned char* Data;
    size_t Size;
} TByteStream;

/* Branding of the product: allocated by the host, filled by the engine. */
typedef struct TOemData {
    char16_t* sName;    /* maker name */
    char16_t* sProduct; /* product name */
    char16_t* sCopyright;
    char16_t* sHomePage;
    uint16_t wMajor; /* the version the host shows */
    uint16_t wMinor;
    TByteStream* Logo; /* or NULL */
} TOemData;

/* Tells the host what to show: its welcome page (and its own commands), and its container panel. Each
 * argument is 0 or 1. Called with (0, 0) before the engine embeds a dialog, (0, 1) once the dialog is
 * ready, and (1, 0) when the user leaves the engine's dialogs. */
typedef void(KVX_CALL* TDisplayCallback)(int32_t showWelcome, int32_t showContainer);

/* Passed by address to InitializeForArvenor: eight pointer-sized cells in this order. */
typedef struct TEngineStartRecord {
    void* HostWindow;                 /* the host's main window (QWidget*); must not be NULL */
    void* ContainerPanel;             /* the QWidget* the engine embeds its dialogs into; not NULL */
    TDisplayCallback DisplayCallback; /* the host display callback */
    const char16_t* HostProgramName;  /* the launcher passes an empty text */
    const char16_t* LanguageId;       /* language code; must not be empty */
    const char16_t* CataloguePath;    /* folder of the selected catalogue, ending with a separator */
    const char16_t* PricelistPassword;
    const char16_t* DebugSwitch; /* "DEBUG_ON" in any letter case turns debug mode on */
} TEngineStartRecord;

/* Starts the engine: 0 ready, 7 ready without prices, otherwise a failure code. Fills the versions of
 * the engine file, the product database and (when it is available) the devices database. */
KVX_EXPORT int32_t KVX_CALL InitializeForArvenor(const TEngineStartRecord* start, TInfoVersion* engineVersion,
                                                 TInfoVersion* productDatabaseVersion,
                                                 TInfoVersion* devicesDatabaseVersion);

/* The selectors. Each starts a selection inside the host's container and returns as soon as its wizard
 * is on screen; the dialogs then run in the host's message loop. 0 started, 1 not initialised, 5 failed.
 * The advanced selector returns 14 without the devices database. The advanced, runtime and modular
 * wizards are not part of this engine yet: their entries return 5 and show nothing. */
KVX_EXPORT int32_t KVX_CALL UpsSelectorB_ArvenorStandalone(void);
KVX_EXPORT int32_t KVX_CALL UpsSelectorA_ArvenorStandalone(void);
KVX_EXPORT int32_t KVX_CALL UpsSelectorR_ArvenorStandalone(void);
KVX_EXPORT int32_t KVX_CALL UpsSelectorM_ArvenorStandalone(void);

/* Opens a saved offer (a ".kvxoffer" file, full name) inside the host's container, as a selector does: the
 * engine reads the file, builds its configuration again from the databases and price list installed now,
 * tells the user what changed since it was saved or what is wrong with the file, and shows the
 * configuration's customisation. Unlike the other entries it shows its own messages, since only the engine
 * can name what changed. 0 shown, 1 not initialised, 15 not opened (the user was told why, or chose not
 * to open it; nothing changed), 5 failed. */
KVX_EXPORT int32_t KVX_CALL OpenSavedOffer(const char16_t* file);

/* Fills the host's branding record: 0 filled, 1 not initialised, 5 no branding record. With a non-zero
 * logoForInfo the logo is the one for the About dialog. Release the record with ReleaseOemData. */
KVX_EXPORT int32_t KVX_CALL GetOemData(TOemData* oem, int32_t logoForInfo);

/* Frees the texts and the logo that GetOemData put into the record and sets them to NULL. */
KVX_EXPORT void KVX_CALL ReleaseOemData(TOemData* oem);

/* Stops the engine and releases its databases; always 0. */
KVX_EXPORT int32_t KVX_CALL UninitializeLibrary(void);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(TInfoVersion) == 8, "TInfoVersion is four 16-bit fields");
static_assert(offsetof(TInfoVersion, wMinor) == 2 && offsetof(TInfoVersion, wRelease) == 4 &&
                  offsetof(TInfoVersion, wBuild) == 6,
              "TInfoVersion field order");
static_assert(offsetof(TOemData, sProduct) == sizeof(void*) &&
                  offsetof(TOemData, sHomePage) == 3 * sizeof(void*) &&
                  offsetof(TOemData, wMajor) == 4 * sizeof(void*) &&
                  offsetof(TOemData, wMinor) == 4 * sizeof(void*) + 2 &&
                  offsetof(TOemData, Logo) == 5 * sizeof(void*),
              "TOemData field order");
static_assert(sizeof(TEngineStartRecord) == 8 * sizeof(void*),
              "the start record has eight pointer-sized cells");
#endif

#endif /* KORVEXA_ENGINE_API_H */
