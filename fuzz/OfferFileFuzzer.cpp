// An offer file from any text: what is refused comes with its fault and leaves the offer as it was;
// what is accepted, written again, reads back the same and writes the same text.

#include "FuzzSupport.h"

#include "core/SavedOffer.h"

using namespace kvx;
using namespace kvx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxOfferFileSize)
        return 0;
    TSavedOffer offer;
    offer.ModelName = "untouched";
    const TSavedOffer before = offer;
    const TOfferFault fault = ReadSavedOffer(Text(data, size), offer);
    if (fault) {
        Check(fault.Kind != TOfferFaultKind::ofBadField || !fault.Detail.empty(), "a bad field is not named");
        Check(offer == before, "a refused file changed the offer", fault.Detail);
        return 0;
    }
    const std::string written = SavedOfferText(offer);
    TSavedOffer reread;
    const TOfferFault again = ReadSavedOffer(written, reread);
    Check(!again, "an offer written again is refused", again.Detail + "\n" + written);
    Check(reread == offer, "an offer written again reads back differently", written);
    Check(SavedOfferText(reread) == written, "an offer written twice gives two texts", written);
    return 0;
}
