// The launcher's settings file "Mirelta.ini" with any content: it is read without fault, and writing
// the settings the user can change keeps every other setting as it was read. The recent offers read from
// it are only ever clean absolute paths, and adding one keeps the list within its rules.

#include "FuzzSupport.h"

#include "LauncherSettings.h"
#include "core/OfferDetails.h"
#include "ini/OfferSettingsFile.h"
#include "ini/RecentOffersFile.h"

#include <algorithm>
#include <cctype>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

std::string Describe(const TLauncherSetupData& s) {
    return "AutoCheck=" + std::to_string(s.AutoCheckUpdates) + " Server=" + s.UpdateServer +
           " PublicKey=" + s.UpdatePublicKey + " Language=" + s.LanguageId + " Code=" + s.CountryCode +
           " Path=" + s.CataloguePath + " Oem=" + std::to_string(s.OemId) +
           " Debug=" + std::to_string(s.DebugMode) + " Price=" + std::to_string(s.Energy.PricePerKWh) +
           " CO2=" + std::to_string(s.Energy.CO2PerKWh) + " Prefix=" + s.Offer.NumberPrefix +
           " Next=" + std::to_string(s.Offer.NextNumber) + " Engineer=" + s.Offer.Engineer +
           " Company=" + s.Offer.Company + " Contact=" + s.Offer.Contact;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = ScratchFolder() / SetupFileName;
    WriteFile(file, Text(data, size));

    TLauncherSetupData read;
    read.SetupFile = file.string();
    ReadSetupFile(read);
    const std::vector<std::string> recent = ReadRecentOffers(file.string());
    Check(recent.size() <= kMaxRecentOffers, "more recent offers than the list keeps");
    for (const std::string& offer : recent) {
        Check(IsRecentOfferPath(offer), "a recent offer that is no clean absolute path", offer);
        Check(std::count(recent.begin(), recent.end(), offer) == 1, "a recent offer listed twice", offer);
    }

    // The number an offer is proposed from whatever prefix and counter the file holds.
    const std::string number = ProposedOfferNumber(read.Offer, 2026);
    Check(number.empty() == read.Offer.NumberPrefix.empty() &&
              (number.empty() || std::isdigit(static_cast<unsigned char>(number.back()))),
          "the proposed offer number does not follow its prefix and counter", number);

    // What the setup dialog writes: every changeable setting changed, the catalogue code kept so that
    // the catalogue folder read back can be compared.
    TLauncherSetupData changed = read;
    changed.AutoCheckUpdates = !read.AutoCheckUpdates;
    changed.LanguageId = read.LanguageId == "ITA" ? "FRA" : "ITA";
    changed.OemId = read.OemId == 0 ? 1 : 0;
    changed.Energy = {read.Energy.PricePerKWh == 0.5 ? 0.75 : 0.5, read.Energy.CO2PerKWh == 0.2 ? 0.3 : 0.2};
    changed.Offer.NumberPrefix = read.Offer.NumberPrefix == "KX-{yyyy}-" ? "Q-" : "KX-{yyyy}-";
    changed.Offer.Engineer = read.Offer.Engineer + "e";
    changed.Offer.Company.clear();
    changed.Offer.Contact = "a@b.example";
    Check(WriteSetupFile(changed), "the settings file could not be written back");

    TLauncherSetupData reread;
    reread.SetupFile = file.string();
    ReadSetupFile(reread);
    const bool same =
        reread.AutoCheckUpdates == changed.AutoCheckUpdates && reread.LanguageId == changed.LanguageId &&
        reread.OemId == changed.OemId && reread.CountryCode == changed.CountryCode &&
        reread.CataloguePath == changed.CataloguePath && reread.UpdateServer == changed.UpdateServer &&
        reread.UpdatePublicKey == changed.UpdatePublicKey && reread.DebugMode == changed.DebugMode &&
        reread.Energy == changed.Energy && reread.Offer.NumberPrefix == changed.Offer.NumberPrefix &&
        reread.Offer.NextNumber == read.Offer.NextNumber && reread.Offer.Company == changed.Offer.Company &&
        reread.Offer.Contact == changed.Offer.Contact &&
        (reread.Offer.Engineer == changed.Offer.Engineer ||
         changed.Offer.Engineer.size() > kMaxOfferSettingLength);
    Check(same, "the settings read back differ from those written",
          "written " + Describe(changed) + " / read " + Describe(reread));
    Check(ReadRecentOffers(file.string()) == recent, "writing the settings changed the recent offers");

    // The engine saves an offer: it goes first, the others follow in their order, eight at most.
    const std::string saved = "/offers/KX-" + std::to_string(size) + ".kvxoffer";
    Check(AddRecentOffer(file.string(), saved), "a saved offer could not be added to the recent offers");
    std::vector<std::string> expected = WithoutRecentOffer(recent, saved);
    expected.insert(expected.begin(), saved);
    expected.resize(std::min(expected.size(), kMaxRecentOffers));
    const std::vector<std::string> added = ReadRecentOffers(file.string());
    Check(added == expected, "the recent offers after adding one are not the list before with it first");
    TLauncherSetupData afterAdding;
    afterAdding.SetupFile = file.string();
    ReadSetupFile(afterAdding);
    Check(Describe(afterAdding) == Describe(reread), "adding a recent offer changed the other settings");
    return 0;
}
