#pragma once
// The [Offer] section of the settings file: the offer number's prefix and counter and the engineer's own
// details. The launcher's setup dialog writes the texts; the engine advances the counter when an offer with
// the proposed number is saved or printed; the launcher, the engine and the command-line front end read it.

#include "base/OfferSettings.h"

#include <string>

namespace kvx {

class TIniFile;

namespace OfferKeys {
inline constexpr char Section[] = "Offer";
inline constexpr char NumberPrefix[] = "NumberPrefix";
inline constexpr char NextNumber[] = "NextNumber";
inline constexpr char Engineer[] = "Engineer";
inline constexpr char Company[] = "Company";
inline constexpr char Contact[] = "Contact";
} // namespace OfferKeys

// The longest text taken from the file for any key: a header line, not a document.
inline constexpr std::size_t kMaxOfferSettingLength = 200;

// A counter that is not a whole number from 1 up reads as 1; texts are cut at kMaxOfferSettingLength
// bytes (never inside a character) and lose their control characters.
TOfferSettings ReadOfferSettings(const TIniFile& ini);
// The texts only, and an empty one only over a key the file already has: the counter is the engine's, moved
// on in the file itself (AdvanceOfferCounterInFile), so a launcher that read it before an offer was saved
// never writes an older value back.
void WriteOfferSettings(TIniFile& ini, const TOfferSettings& offer);
// The settings of the file `fileName`; the defaults when it is missing or cannot be read.
TOfferSettings ReadOfferSettingsFile(const std::string& fileName);

// Moves the counter of the file `fileName` one on from the value the file holds now (another window may
// have used a number since this one read it), keeping every other line; the new counter, or 0 when the
// file cannot be read or written.
std::int64_t AdvanceOfferCounterInFile(const std::string& fileName);

} // namespace kvx
