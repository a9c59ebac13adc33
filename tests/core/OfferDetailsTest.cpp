// The offer's proposed number, when it uses up the counter, its file name and its header lines.

#include "core/OfferDetails.h"

#include <gtest/gtest.h>

using namespace kvx;

TEST(OfferDetails, ProposedNumberAndCounter) {
    struct Case {
        const char* prefix;
        std::int64_t counter;
        const char* number;
    };
    const Case cases[] = {
        {"KX-{yyyy}-", 42, "KX-2026-0042"},
        {"", 7, ""}, // no prefix: the installation does not number its offers
        {" ", 7, ""},
        {"Q", 12345, "Q12345"},
        {"{yyyy}/{yyyy}-", 1, "2026/2026-0001"},
        {"{YYYY}-", 1, "{YYYY}-0001"}, // only the field as documented
        {"KX-", 0, "KX-0001"},         // a counter out of range starts again
        {"KX-", kMaxOfferCounter + 1, "KX-999999999"},
        {"KX\t-", 3, "KX -0003"},
    };
    for (const Case& c : cases) {
        const TOfferSettings settings{c.prefix, c.counter, {}, {}, {}};
        EXPECT_EQ(ProposedOfferNumber(settings, 2026), c.number) << c.prefix << " " << c.counter;
    }

    TOfferSettings settings{"KX-{yyyy}-", 42, "Ada Rossi", "Volta Srl", "ada@example.com"};
    TOfferDetails details = NewOfferDetails(settings, 2026, "20260314");
    EXPECT_EQ(details, (TOfferDetails{"", "", "KX-2026-0042", "20260314", 0, "", "Ada Rossi", "Volta Srl",
                                      "ada@example.com"}));
    // The proposed number, also with blanks around it, uses the counter up; an edited one, an empty one or
    // one proposed under another year does not.
    EXPECT_TRUE(UsesProposedNumber(details, settings, 2026));
    details.OfferNumber = " KX-2026-0042 ";
    EXPECT_TRUE(UsesProposedNumber(details, settings, 2026));
    EXPECT_FALSE(UsesProposedNumber(details, settings, 2027));
    details.OfferNumber = "KX-2026-0042b";
    EXPECT_FALSE(UsesProposedNumber(details, settings, 2026));
    details.OfferNumber.clear();
    EXPECT_FALSE(UsesProposedNumber(details, TOfferSettings{"", 1, {}, {}, {}}, 2026));

    EXPECT_EQ(AdvancedOfferCounter(42), 43);
    EXPECT_EQ(AdvancedOfferCounter(-5), 1);
    EXPECT_EQ(AdvancedOfferCounter(kMaxOfferCounter), kMaxOfferCounter);
}

TEST(OfferDetails, FileStem) {
    struct Case {
        const char* number;
        const char* model;
        const char* stem;
    };
    const Case cases[] = {
        {"KX-2026-0042", "Veltra 3 kVA", "KX-2026-0042 Veltra 3 kVA"},
        {"", "Veltra 3 kVA", "Veltra 3 kVA"},
        {"  ", " Veltra 3 kVA ", "Veltra 3 kVA"},
        {"KX-1", "", "KX-1"},
        {"KX\n1", "M", "KX 1 M"},
    };
    for (const Case& c : cases) {
        TOfferDetails details;
        details.OfferNumber = c.number;
        EXPECT_EQ(OfferFileStem(details, c.model), c.stem) << c.number << "|" << c.model;
    }
}

TEST(OfferDetails, HeaderLinesLeaveOutWhatIsEmpty) {
    const TOfferHeaderLabels labels{"Customer", "Project",     "Offer number", "Date",    "Valid for",
                                    "%d days",  "Prepared by", "Company",      "Contact", "Notes"};
    TFormatSettings formats;
    formats.ShortDateFormat = "dd/MM/yyyy";

    EXPECT_TRUE(OfferHeaderLines(TOfferDetails{}, labels, formats).empty());
    // Blanks, an invalid date and a validity out of range are nothing to print either.
    EXPECT_TRUE(
        OfferHeaderLines(TOfferDetails{" ", "\t", "", "20261332", 0, "\r\n \n", "", "", ""}, labels, formats)
            .empty());
    EXPECT_TRUE(OfferHeaderLines(TOfferDetails{"", "", "", "", -3, "", "", "", ""}, labels, formats).empty());
    EXPECT_TRUE(OfferHeaderLines(TOfferDetails{"", "", "", "", kMaxOfferValidityDays + 1, "", "", "", ""},
                                 labels, formats)
                    .empty());

    const TOfferDetails full{" Acme\tHospital ", "Ward B",    "KX-2026-0042",
                             "20260314",         30,          "\r\nFirst line\r\n\r\n  second line \n\n",
                             "Ada Rossi",        "Volta Srl", "ada@example.com"};
    const std::vector<TOfferHeaderLine> expected = {
        {"Customer", "Acme Hospital"}, {"Project", "Ward B"},          {"Offer number", "KX-2026-0042"},
        {"Date", "14/03/2026"},        {"Valid for", "30 days"},       {"Prepared by", "Ada Rossi"},
        {"Company", "Volta Srl"},      {"Contact", "ada@example.com"}, {"Notes", "First line\n\nsecond line"},
    };
    EXPECT_EQ(OfferHeaderLines(full, labels, formats), expected);

    // Only what is filled in prints, in the same order.
    const TOfferDetails some{"Acme", "", "", "", 0, "", "", "Volta Srl", ""};
    EXPECT_EQ(OfferHeaderLines(some, labels, formats),
              (std::vector<TOfferHeaderLine>{{"Customer", "Acme"}, {"Company", "Volta Srl"}}));
}
