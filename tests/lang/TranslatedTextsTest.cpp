/*
 * Checks two text helpers: FormatTranslationValue, which writes a float into the first placeholder
 * of a text with the given decimal separator, and PowerUnitText, which turns a unit code into its
 * text through a loaded TLanguages.
 */
#include "lang/TranslatedTexts.h"

#include <gtest/gtest.h>

using namespace kvx;

TEST(TranslatedTexts, FormatTranslationValueFillsTheShortestFourDecimalNumber) {
    TFormatSettings comma;
    // A comma separator shows the number is not written with a fixed point, e.g. 1.5f comes out as
    // "1,5".
    comma.DecimalSeparator = ",";
    struct Case {
        const char* text;
        float number;
        const char* expected;
    };
    const Case cases[] = {
        {"Battery kit %s Ah", 1.5f, "Battery kit 1,5 Ah"},
        {"Battery kit %s Ah", 3.0f, "Battery kit 3 Ah"},
        {"%s m cable", 0.1f, "0,1 m cable"}, // not 0.100000001
        {"%s", 2.00004f, "2"},               // rounded to four decimals first
        {"%s", 2.00015f, "2,0002"},          // a half at four decimals goes to even
        {"%s", 2.00025f, "2,0002"},
        {"%s", -0.25f, "-0,25"},
        {"No placeholder here", 9.0f, "No placeholder here"},
        {"%d and %s", 4.0f, "4 and %s"}, // one value, filled in order, nothing read beyond
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTranslationValue(c.text, c.number, comma), c.expected) << c.text << " " << c.number;
    }
}

TEST(TranslatedTexts, PowerUnitTexts) {
    const std::string language = "ENG";
    // The lookups read this language string at each call, so it stays beside languages.
    TLanguages languages(language);
    ASSERT_TRUE(languages.LoadLanguageFile(KVX_LANG_FIXTURES "/units.xml"));
    const char* expected[] = {"%", "VA", "kVA", "W", "kW", "", ""};
    for (int code = 0; code <= 5; ++code) {
        EXPECT_EQ(PowerUnitText(code, languages), expected[code]) << code;
    }
    // A negative code gives an empty text, as code 5 does.
    EXPECT_EQ(PowerUnitText(-1, languages), "");
}
