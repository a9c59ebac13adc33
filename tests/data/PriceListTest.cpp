// The price list: which files connect, price lookups, the validity text, and the money texts.

#include "data/PriceList.h"
#include "data/ArvenorPriceList.h"

#include "../db/TestFiles.h"
#include "base/BuildConstants.h"
#include "db/Kv4Builder.h"
#include "db/SqlDatabase.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvx {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteFile;

// Fixture SQL for the price list; each test builds its own copy, so damage SQL changes only that
// copy.
const fs::path kFixtures = fs::path(KVX_DATA_FIXTURES) / "pricelist";
// Password every fixture build is encrypted with and SetupFor passes unless told otherwise.
constexpr char kPassword[] = "pl-test-Pw1";

// Builds the fixture price list, then runs `damage` (SQL) on it, encrypted with kPassword.
fs::path BuildPriceList(const TempFolder& folder, const std::string& damage = {}) {
    // Schema first, then the build constants, then the rows; damage SQL comes last so it can
    // change anything these made.
    std::vector<fs::path> sql = {kFixtures / "schema.sql", KVX_CONSTANTS_SQL, kFixtures / "rows.sql"};
    // Empty damage adds no file and gives the unchanged good price list.
    if (!damage.empty()) {
        WriteFile(folder / "damage.sql", damage);
        sql.push_back(folder / "damage.sql");
    }
    // Every build writes this same name, so the case loops make a TempFolder per case to avoid
    // overwriting.
    const fs::path file = folder / "Pricelist.kv4";
    Kv4Builder builder(file);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; a failed
    // build is reported and the path is still returned, so the following connect fails as well.
    EXPECT_TRUE(builder.Build(sql, kPassword)) << builder.LastError();
    return file;
}

// Fills only the price list name and password; the tests later read MoneySymbol and MoneyFormat
// from this same object, expecting connecting to have written them there.
TGlobalSetupData SetupFor(const fs::path& file, const std::string& password = kPassword) {
    TGlobalSetupData setup;
    setup.Database.Pricelist.sName = file.string();
    setup.Database.Pricelist.sPassword = password;
    return setup;
}

class PriceListFileTest : public ::testing::Test {
protected:
    TempFolder folder;
};

// Connecting writes the currency symbol and a format built from NumDecimals into the setup; the
// validity is returned as the stored eight-character text.
TEST_F(PriceListFileTest, GoodFileConnectsAndTakesTheFirstSettingsRow) {
    TGlobalSetupData setup = SetupFor(BuildPriceList(folder));
    TArvenorPriceList priceList(setup);
    ASSERT_TRUE(priceList.ConnectToPriceList());
    EXPECT_TRUE(priceList.IsConnected());
    EXPECT_EQ(setup.MoneySymbol, "€");
    EXPECT_EQ(setup.MoneyFormat, "%.2n");
    EXPECT_EQ(priceList.GetValidityDate(), "20261231");
}

// Each case damages an otherwise good file in one way; none may connect, and the money symbol and
// format set by an earlier price list must survive the attempt.
TEST_F(PriceListFileTest, RejectedFilesLeaveThePriceListUnconnected) {
    // Covers the Info marker (exact letter case and text, first row only, not NULL), missing
    // tables and columns, and a NumDecimals that is NULL or not a number.
    const struct {
        const char* name;
        std::string damage;
    } cases[] = {
        {"key in other letter case", "UPDATE Info SET Key = lower(Key) WHERE rowid = 1;"},
        {"another marker", "UPDATE Info SET Key = 'KVX-PRICELIST9' WHERE rowid = 1;"},
        {"key with a trailing blank", "UPDATE Info SET Key = Key || ' ' WHERE rowid = 1;"},
        {"marker only in a later row",
         "DELETE FROM Info; INSERT INTO Info VALUES ('other', '380', '20261231');"
         "INSERT INTO Info SELECT Marker, '380', '20261231' FROM BuildConstants;"},
        {"key NULL", "UPDATE Info SET Key = NULL WHERE rowid = 1;"},
        {"Info empty", "DELETE FROM Info;"},
        {"Info missing", "DROP TABLE Info;"},
        {"Info without Key", "DROP TABLE Info; CREATE TABLE Info (Code TEXT, Validity TEXT);"},
        {"Settings missing", "DROP TABLE Settings;"},
        {"Settings empty", "DELETE FROM Settings;"},
        {"Settings without NumDecimals", "DROP TABLE Settings; CREATE TABLE Settings (CurrencyChar TEXT);"},
        {"NumDecimals NULL", "UPDATE Settings SET NumDecimals = NULL;"},
        {"NumDecimals not a number", "UPDATE Settings SET NumDecimals = 'two';"},
        {"Items missing", "DROP TABLE Items;"},
        {"Items without Price", "DROP TABLE Items; CREATE TABLE Items (ProductCode TEXT);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, because every build writes Pricelist.kv4 to the folder given.
        TempFolder caseFolder;
        TGlobalSetupData setup = SetupFor(BuildPriceList(caseFolder, c.damage));
        // Values standing for an earlier price list; they must survive, so connecting may only
        // write the setup after every check has passed.
        setup.MoneySymbol = "old";
        setup.MoneyFormat = "%.3n";
        TArvenorPriceList priceList(setup);
        EXPECT_FALSE(priceList.ConnectToPriceList());
        EXPECT_FALSE(priceList.IsConnected());
        EXPECT_EQ(setup.MoneySymbol, "old");
        EXPECT_EQ(setup.MoneyFormat, "%.3n");
        // A nonzero start proves that a failed lookup sets the price to zero rather than leaving
        // it.
        Currency price = Currency::FromInt(5);
        EXPECT_FALSE(priceList.GetItemData("KVX-1000", price));
        EXPECT_EQ(price, Currency());
        EXPECT_EQ(priceList.GetValidityDate(), "");
    }
}

TEST_F(PriceListFileTest, UnreadableFilesDoNotConnect) {
    const fs::path good = BuildPriceList(folder);

    // The good file with a wrong password.
    TGlobalSetupData wrongPassword = SetupFor(good, "not-the-password");
    EXPECT_FALSE(TArvenorPriceList(wrongPassword).ConnectToPriceList());

    // An empty password tried on an encrypted file.
    TGlobalSetupData noPassword = SetupFor(good, "");
    EXPECT_FALSE(TArvenorPriceList(noPassword).ConnectToPriceList());

    // A path inside a folder that does not exist.
    TGlobalSetupData missing = SetupFor(folder / "absent" / "Pricelist.kv4");
    EXPECT_FALSE(TArvenorPriceList(missing).ConnectToPriceList());

    const fs::path garbage = folder / "garbage.kv4";
    // 4096 bytes of one letter: a file that exists but is no database.
    WriteFile(garbage, std::string(4096, 'x'));
    TGlobalSetupData notADatabase = SetupFor(garbage);
    EXPECT_FALSE(TArvenorPriceList(notADatabase).ConnectToPriceList());

    const fs::path truncated = folder / "truncated.kv4";
    const std::vector<std::uint8_t> bytes = test::ReadBytes(good);
    // The first half of a good file, cut off in the middle.
    WriteFile(truncated,
              std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
    TGlobalSetupData damaged = SetupFor(truncated);
    EXPECT_FALSE(TArvenorPriceList(damaged).ConnectToPriceList());

    // A folder given in place of the file.
    TGlobalSetupData folderAsFile = SetupFor(folder.path());
    EXPECT_FALSE(TArvenorPriceList(folderAsFile).ConnectToPriceList());
}

// NumDecimals becomes "%.<n>n" with n clamped to 0..4: 2147483648, beyond a 32-bit int, still
// gives 4, text '3' is read as 3, and the real 2.9 is cut to 2.
TEST_F(PriceListFileTest, NumDecimalsBecomeTheMoneyFormat) {
    const struct {
        const char* value;
        const char* format;
    } cases[] = {
        {"0", "%.0n"},
        {"2", "%.2n"},
        {"4", "%.4n"},
        // Out of range: money cannot show fewer than none or more than its four decimals.
        {"-1", "%.0n"},
        {"7", "%.4n"},
        {"2147483648", "%.4n"},
        // Stored as text or as a real.
        {"'3'", "%.3n"},
        {"2.9", "%.2n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TempFolder caseFolder;
        // The value goes into the SQL as written, so "'3'" stores text and "2.9" a real in every
        // Settings row.
        TGlobalSetupData setup = SetupFor(
            BuildPriceList(caseFolder, std::string("UPDATE Settings SET NumDecimals = ") + c.value + ";"));
        TArvenorPriceList priceList(setup);
        EXPECT_TRUE(priceList.ConnectToPriceList());
        EXPECT_EQ(setup.MoneyFormat, c.format);
    }
}

// Connects to the good fixture before each test; the price list is created in SetUp because it is
// built from `setup`, which is filled only there.
class PriceLookupTest : public PriceListFileTest {
protected:
    void SetUp() override {
        setup = SetupFor(BuildPriceList(folder));
        priceList = std::make_unique<TArvenorPriceList>(setup);
        ASSERT_TRUE(priceList->ConnectToPriceList());
    }
    // Declared before priceList, so priceList is destroyed first while the setup it was built from
    // still exists.
    TGlobalSetupData setup;
    std::unique_ptr<TArvenorPriceList> priceList;
};

// Raw values are ten-thousandths of the unit: 10.123456 × 10000 = 101234.56, which becomes 101235.
// "KVX-%" and the trailing blank fail, so the lookup uses no wildcard and no trimming.
TEST_F(PriceLookupTest, FindsCodesWithoutRegardToLetterCase) {
    const struct {
        const char* code;
        bool found;
        std::int64_t raw;
    } cases[] = {
        {"KVX-1000", true, 12345000},
        {"kvx-1000", true, 12345000}, // two rows match; the first stored one counts
        {"KVX-2000-BAT", true, 2500000},
        {"kvx-2000-bat", true, 2500000},
        {"KVX-3000", true, 101235}, // 10.123456 kept to four decimals
        {"KVX-4000", true, 872500},
        {"KVX-5000", true, 0}, // a row without a price is still a row
        {"KVX-6000", false, 0},
        {"KVX-%", false, 0},
        {"KVX-1000 ", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The price must be written on every lookup: the found price, or zero on a miss.
        Currency price = Currency::FromInt(77); // must be overwritten either way
        EXPECT_EQ(priceList->GetItemData(c.code, price), c.found);
        EXPECT_EQ(price.Raw(), c.raw);
    }
}

// Disconnecting empties lookups and the validity, and the same object can connect again
// afterwards.
TEST_F(PriceLookupTest, DisconnectedPriceListFindsNothing) {
    priceList->DisconnectFromPriceList();
    Currency price = Currency::FromInt(77);
    EXPECT_FALSE(priceList->GetItemData("KVX-1000", price));
    EXPECT_EQ(price, Currency());
    EXPECT_EQ(priceList->GetValidityDate(), "");
    // And it connects again.
    ASSERT_TRUE(priceList->ConnectToPriceList());
    EXPECT_TRUE(priceList->GetItemData("KVX-1000", price));
    EXPECT_EQ(price.Raw(), 12345000);
}

// CreatePriceList returns whether the connect worked, and the test stores that in IsValid itself;
// GetPriceListValidity consults IsValid, so it answers only while the test keeps that flag true.
TEST_F(PriceListFileTest, EngineInstanceFollowsTheConnection) {
    TGlobalSetupData setup = SetupFor(BuildPriceList(folder));
    TPriceList engineList(setup);
    Currency price = Currency::FromInt(3);

    // Before CreatePriceList the lookup fails and zeroes the price.
    EXPECT_FALSE(engineList.GetPublicPrice("KVX-1000", price)); // not created yet
    EXPECT_EQ(price, Currency());

    setup.Database.Pricelist.IsValid = engineList.CreatePriceList();
    ASSERT_TRUE(setup.Database.Pricelist.IsValid);
    EXPECT_TRUE(engineList.GetPublicPrice("kvx-2000-BAT", price));
    EXPECT_EQ(price.Raw(), 2500000);
    EXPECT_EQ(engineList.GetPriceListValidity(), "20261231");

    // The validity is only told for a price list the engine took as valid.
    setup.Database.Pricelist.IsValid = false;
    EXPECT_EQ(engineList.GetPriceListValidity(), "");

    // After FreePriceList, IsCreated is false and lookups fail even with IsValid set back to true.
    engineList.FreePriceList();
    setup.Database.Pricelist.IsValid = true;
    EXPECT_FALSE(engineList.IsCreated());
    EXPECT_FALSE(engineList.GetPublicPrice("KVX-1000", price));
    EXPECT_EQ(engineList.GetPriceListValidity(), "");
}

// A failed connect still leaves the instance created, so only CreatePriceList's result tells
// whether prices can be looked up.
TEST_F(PriceListFileTest, EngineInstanceOfARejectedFileStaysCreatedWithoutPrices) {
    TGlobalSetupData setup = SetupFor(BuildPriceList(folder), "wrong");
    TPriceList engineList(setup);
    EXPECT_FALSE(engineList.CreatePriceList());
    EXPECT_TRUE(engineList.IsCreated());
    Currency price = Currency::FromInt(3);
    EXPECT_FALSE(engineList.GetPublicPrice("KVX-1000", price));
    EXPECT_EQ(price, Currency());
}

// The price lists the build ships, opened with the password they are built with.
TEST(SamplePriceListTest, ShippedPriceListsConnect) {
    // One folder per code under settings/Catalogues in the install tree, opened with the default
    // database password.
    for (const char* code : {"380", "826", "840"}) {
        SCOPED_TRACE(code);
        const fs::path file = fs::path(KVX_INSTALL_TREE) / "settings" / "Catalogues" / code / "Pricelist.kv4";
        TGlobalSetupData setup = SetupFor(file, kDefaultDatabasePassword);
        TArvenorPriceList priceList(setup);
        ASSERT_TRUE(priceList.ConnectToPriceList());
        // Only the shape is checked, not fixed values: a non-empty symbol, a format beginning "%."
        // and an eight-character date.
        EXPECT_FALSE(setup.MoneySymbol.empty());
        EXPECT_EQ(setup.MoneyFormat.substr(0, 2), "%.");
        EXPECT_EQ(priceList.GetValidityDate().size(), 8u);
    }
}

// Reads the shipped file directly for codes stored in lower case, then asks the price list for
// their upper-case form.
TEST(SamplePriceListTest, LowerCaseCodesOfTheShippedFileAreFoundInUpperCase) {
    const fs::path file = fs::path(KVX_INSTALL_TREE) / "settings" / "Catalogues" / "826" / "Pricelist.kv4";
    SqlDatabase db;
    ASSERT_TRUE(db.OpenReadOnly(file, kDefaultDatabasePassword)) << db.LastError();
    auto lower =
        db.Prepare("SELECT ProductCode, Price FROM Items WHERE ProductCode <> upper(ProductCode) LIMIT 3");
    ASSERT_TRUE(lower);

    TGlobalSetupData setup = SetupFor(file, kDefaultDatabasePassword);
    TArvenorPriceList priceList(setup);
    ASSERT_TRUE(priceList.ConnectToPriceList());
    int seen = 0;
    while (lower->Step() == SqlStatement::StepResult::Row) {
        std::string code = lower->ColumnText(0);
        for (char& c : code) {
            // ASCII-only upper-casing: 32 is subtracted from a to z, so 'k' (107) becomes 'K'
            // (75); every other byte, UTF-8 included, stays as it is.
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
        SCOPED_TRACE(code);
        Currency price;
        EXPECT_TRUE(priceList.GetItemData(code, price));
        // The expected price goes through the same FromDouble conversion as the stored REAL.
        EXPECT_EQ(price, Currency::FromDouble(lower->ColumnDouble(1)));
        ++seen;
    }
    // No lower-case codes would leave the loop checking nothing, so that case fails the test.
    EXPECT_GT(seen, 0) << "the sample price list no longer has lower-case codes";
}

// Money texts, with the Italian conventions so that a swapped separator shows.
class MoneyTextTest : public ::testing::Test {
protected:
    // Comma decimals and dot thousands separators, the reverse of the usual C convention, so a
    // swapped separator changes the text.
    MoneyTextTest() {
        setup.Database.Pricelist.IsValid = true;
        setup.MoneySymbol = "€";
        setup.MoneyFormat = "%.2n";
        setup.FormatSettings.DecimalSeparator = ",";
        setup.FormatSettings.ThousandSeparator = ".";
    }
    // Goes through FromDouble, so every amount is held at four decimals before it is formatted.
    static Currency Amount(double value) { return Currency::FromDouble(value); }

    TGlobalSetupData setup;
    TSearchParameters params;
};

TEST_F(MoneyTextTest, VisiblePricesWithAndWithoutSymbol) {
    EXPECT_TRUE(PricesVisible(setup, params));
    // With the symbol, FormatPrice writes it, two spaces, then the number; -1234567.891 becomes
    // -1.234.567,89 with the minus before the digits.
    EXPECT_EQ(FormatPrice(setup, params, Amount(1234.5), true), "€  1.234,50");
    EXPECT_EQ(FormatPrice(setup, params, Amount(1234.5), false), "1.234,50");
    EXPECT_EQ(FormatPrice(setup, params, Amount(-1234567.891), false), "-1.234.567,89");
    EXPECT_EQ(FormatPrice(setup, params, Currency(), true), "€  0,00");
}

// Prices are hidden when the price list is not valid, when the search forces it, or both;
// FormatPrice then gives "" even for zero, while FormatMoney ignores both and uses one space after
// the symbol.
TEST_F(MoneyTextTest, HiddenPricesGiveEmptyTextsButMoneyIsStillShown) {
    const struct {
        const char* name;
        bool valid;
        bool forceHidden;
    } cases[] = {
        {"hidden by the search", true, true},
        {"no valid price list", false, false},
        {"both", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setup.Database.Pricelist.IsValid = c.valid;
        params.ForceHiddenPrices = c.forceHidden;
        EXPECT_FALSE(PricesVisible(setup, params));
        EXPECT_EQ(FormatPrice(setup, params, Amount(1234.5), true), "");
        EXPECT_EQ(FormatPrice(setup, params, Amount(1234.5), false), "");
        EXPECT_EQ(FormatPrice(setup, params, Currency(), false), "");
        EXPECT_EQ(FormatMoney(setup, Amount(1234.5)), "€ 1.234,50");
    }
}

// Halves go to the even neighbour at the shown decimals: 0.125 gives 0,12 and 0.135 gives 0,14,
// while 999.4999 stays below a half and gives 999; the large amount needs more than 32 bits.
TEST_F(MoneyTextTest, MoneyIsRoundedToTheShownDecimals) {
    const struct {
        int decimals;
        double amount;
        const char* text;
    } cases[] = {
        {2, 1234.5, "€ 1.234,50"},
        {2, 0.125, "€ 0,12"}, // halves go to the even neighbour
        {2, 0.135, "€ 0,14"},
        {2, -1234.565, "€ -1.234,56"},
        {2, 123456789012.3456, "€ 123.456.789.012,35"},
        {0, 1234.5, "€ 1.234"},
        {0, 1235.5, "€ 1.236"},
        {0, 999.4999, "€ 999"},
        {4, 10.1235, "€ 10,1235"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " " << c.amount);
        // Rewrites setup.MoneyFormat, which FormatMoney reads for its number of decimals.
        SetMoneyDecimals(setup, c.decimals);
        EXPECT_EQ(FormatMoney(setup, Amount(c.amount)), c.text);
    }
}

// With zero decimals the thousands separators stay: 1234567.5 goes to the even 1234568, and
// 1234566.5 stays 1234566.
TEST_F(MoneyTextTest, WholeNumberFormatKeepsThousandsSeparators) {
    SetMoneyDecimals(setup, 0);
    EXPECT_EQ(setup.MoneyFormat, "%.0n");
    EXPECT_EQ(FormatPrice(setup, params, Amount(1234567.5), true), "€  1.234.568");
    EXPECT_EQ(FormatPrice(setup, params, Amount(1234566.5), false), "1.234.566");
}

// With no symbol and no format, money shows two decimals, and the empty symbol still leaves its
// space in front.
TEST_F(MoneyTextTest, MoneyBeforeAnyPriceListUsesTwoDecimals) {
    setup.MoneySymbol.clear();
    setup.MoneyFormat.clear();
    EXPECT_EQ(FormatMoney(setup, Amount(1234.567)), " 1.234,57");
}

// Any decimals below 0 give 0 and any above 4 give 4; each case starts from a fresh setup.
TEST(SetMoneyDecimalsTest, FormatIsClampedToWhatMoneyCanShow) {
    const struct {
        int decimals;
        const char* format;
    } cases[] = {
        {0, "%.0n"}, {1, "%.1n"}, {2, "%.2n"}, {4, "%.4n"}, {-3, "%.0n"}, {5, "%.4n"}, {1000, "%.4n"},
    };
    for (const auto& c : cases) {
        TGlobalSetupData setup;
        SetMoneyDecimals(setup, c.decimals);
        EXPECT_EQ(setup.MoneyFormat, c.format) << c.decimals;
    }
}

} // namespace
} // namespace kvx
