/*
 * Tests how the [Energy] settings are read, written and loaded from disk. ReadEnergySettings takes
 * each of PricePerKWh and CO2PerKWh from a TIniFile on its own and falls back to the
 * TEnergySettings default for any value it refuses. WriteEnergySettings puts both values back into
 * the same TIniFile, leaving the file's other lines alone. ReadEnergySettingsFile goes from a path
 * to settings and gives the defaults when the file cannot be read.
 */
#include "ini/EnergySettingsFile.h"
#include "ini/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace kvx;

// What a hand-edited [Energy] section reads as: each value on its own, the default wherever the text is
// not a figure a grid can have.
TEST(EnergySettingsFile, ReadsEachValueOrItsDefault) {
    // A default-constructed TEnergySettings holds the fallback that every refused value is
    // compared with.
    const TEnergySettings defaults;
    struct Case {
        std::string text; // written to both keys
        double price;
        double co2;
    };
    // The cases set a limit for each key: "1000" still reads as a price but is over the CO2 limit,
    // while "1000.01" is over both. The two keys therefore have different upper bounds.
    const Case cases[] = {
        {"0.3", 0.3, 0.3},
        {"0,3", 0.3, 0.3},
        {" 0.3 ", 0.3, 0.3},
        {"0", 0.0, 0.0}, // a grid of its own: free and clean
        {"-0", 0.0, 0.0},
        {"10", 10.0, 10.0},
        {"1000", 1000.0, defaults.CO2PerKWh},
        {"1000.01", defaults.PricePerKWh, defaults.CO2PerKWh},
        {"", defaults.PricePerKWh, defaults.CO2PerKWh},
        {"abc", defaults.PricePerKWh, defaults.CO2PerKWh},
        {"0.3 EUR", defaults.PricePerKWh, defaults.CO2PerKWh},
        {"-1", defaults.PricePerKWh, defaults.CO2PerKWh},
        {"1e9", defaults.PricePerKWh, defaults.CO2PerKWh},
        {"nan", defaults.PricePerKWh, defaults.CO2PerKWh},
        {"inf", defaults.PricePerKWh, defaults.CO2PerKWh},
        {"-inf", defaults.PricePerKWh, defaults.CO2PerKWh},
        {std::string(400, '9'), defaults.PricePerKWh, defaults.CO2PerKWh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        TIniFile ini;
        // The section and key names are written in other letter cases, with CR LF line ends, so
        // the lookup has to ignore letter case.
        ASSERT_TRUE(
            ini.LoadFromText("[energy]\r\npriceperkwh=" + c.text + "\r\nCO2PERKWH=" + c.text + "\r\n"));
        const TEnergySettings read = ReadEnergySettings(ini);
        EXPECT_EQ(read.PricePerKWh, c.price);
        EXPECT_EQ(read.CO2PerKWh, c.co2);
    }

    // A missing section gives all defaults. A single missing key gives the default for that key
    // only, and the other key keeps the value read.
    TIniFile withoutSection;
    ASSERT_TRUE(withoutSection.LoadFromText("[Misc]\r\niOemId=0\r\n"));
    EXPECT_EQ(ReadEnergySettings(withoutSection), defaults);
    TIniFile oneKey;
    ASSERT_TRUE(oneKey.LoadFromText("[Energy]\r\nCO2PerKWh=0.2\r\n"));
    EXPECT_EQ(ReadEnergySettings(oneKey), (TEnergySettings{defaults.PricePerKWh, 0.2}));
}

// The file always says "." and never an exponent, so it reads the same in every locale and every value
// comes back exactly as it was written.
TEST(EnergySettingsFile, WritesValuesThatReadBackExactly) {
    struct Case {
        double value;
        const char* written;
    };
    // -0.0 has to be written as "0", and 0.0000001 in plain digits. 0.1 + 0.2 has no fixed
    // expected text, so it is checked only for the absence of a comma or exponent and for reading
    // back bit for bit.
    const Case cases[] = {
        {0.25, "0.25"}, {10.0, "10"}, {0.0, "0"}, {-0.0, "0"}, {0.0000001, "0.0000001"}, {0.1 + 0.2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TIniFile ini;
        // The starting file has a comment and an unreadable price, so the expected text shows the
        // bad value replaced where it stood, the comment kept, and CO2PerKWh added after it.
        ASSERT_TRUE(ini.LoadFromText("; mine\r\n[Energy]\r\nPricePerKWh=abc\r\n"));
        WriteEnergySettings(ini, {c.value, c.value});
        const std::string text = ini.ToText();
        if (c.written != nullptr) {
            EXPECT_EQ(text, std::string("; mine\r\n[Energy]\r\nPricePerKWh=") + c.written +
                                "\r\nCO2PerKWh=" + c.written + "\r\n");
        }
        EXPECT_EQ(ini.Get("Energy", "PricePerKWh")->find_first_of(",eE"), std::string::npos);
        TIniFile again;
        ASSERT_TRUE(again.LoadFromText(text));
        EXPECT_EQ(ReadEnergySettings(again), (TEnergySettings{c.value, c.value}));
    }
    // EnergyValueText takes the decimal separator as an argument, so the same formatting can
    // produce a comma; a whole value such as 1000 gets no fraction.
    EXPECT_EQ(EnergyValueText(0.25, ","), "0,25");
    EXPECT_EQ(EnergyValueText(1000.0, ","), "1000");
}

TEST(EnergySettingsFile, AFileThatCannotBeReadGivesTheDefaults) {
    // The process id keeps this folder apart from other test runs going on at the same time.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvx-energy-" + std::to_string(::getpid()));
    // folder.ini is made as a directory, a path that exists but cannot be read as a file.
    std::filesystem::create_directories(folder / "folder.ini");
    // set.ini uses bare LF line ends, unlike the CR LF texts above.
    std::ofstream(folder / "set.ini", std::ios::binary) << "[Energy]\nPricePerKWh=0.31\nCO2PerKWh=0.12\n";

    EXPECT_EQ(ReadEnergySettingsFile((folder / "set.ini").string()), (TEnergySettings{0.31, 0.12}));
    EXPECT_EQ(ReadEnergySettingsFile((folder / "missing.ini").string()), TEnergySettings{});
    EXPECT_EQ(ReadEnergySettingsFile((folder / "folder.ini").string()), TEnergySettings{});
    std::filesystem::remove_all(folder);
}
