/*
 * The engine library's C interface, shared by the engine and its host.
 *
 * Records that cross the library boundary keep their field order and widths. Texts are zero-terminated
 * UTF-16 (char16_t). Texts and byte buffers that the engine hands to the host are allocated by the engine
 * and given back to the engine for release, so that host and engine never free each other's memory.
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

#ifdef __cplusplus
extern "C" {
#endif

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
#endif

#endif /* KORVEXA_ENGINE_API_H */
