// The korvexa command line on the sample installation: exit codes, the three output formats, and the
// figures of a configuration worked out by hand.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

namespace {

const std::string kTool = KVX_KORVEXA;
const std::string kSettings = KVX_INSTALL_TREE "/settings";

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs korvexa with the sample settings; stderr goes to the output too when asked.
ToolRun Korvexa(const std::string& arguments, bool withErrors = false) {
    const std::string command = "'" + kTool + "' " + arguments + " --settings '" + kSettings + "'" +
                                (withErrors ? " 2>&1" : " 2>/dev/null");
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    std::size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, read);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(KorvexaTool, SearchAsJsonShowsTheHandCheckedConfiguration) {
    const ToolRun run =
        Korvexa("search --input single --output single --power 10kVA --runtime 10 --format json");
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_GE(json["Results"].size(), 1u);
    ASSERT_LE(json["Results"].size(), 3u);
    const nlohmann::json& first = json["Results"][0];
    // The Veltra 10 kVA set: 9000 W at 70 % is 6300 W, / 0.934 efficiency = 6745 W from the batteries; 21.5
    // batteries at 313 W (10 minutes, high load) round down to one kit of 20, but a non-modular cabinet is
    // filled: 2 kits; 6745 W / ceiling((2 + 0.2) x 20) = 153.3 W a battery -> 25.7 -> 25 minutes. Priced as
    // the standard set: 0.96 x (1150 + 1900 + 2 x 560) x 1.38 = 5524.42.
    EXPECT_EQ(first["Ups"]["ModelName"], "Veltra 10000 VA UPS with two internal battery kits");
    EXPECT_EQ(first["Ups"]["InverterCabinet"]["ID"], 18);
    EXPECT_EQ(first["Ups"]["InverterCabinet"]["BatteryKits"]["Quantity"], 2);
    EXPECT_EQ(first["Ups"]["RuntimeData"]["WithNeededKB"], 25);
    EXPECT_DOUBLE_EQ(first["Preview"]["cPrice"].get<double>(), 5524.42);
    EXPECT_EQ(first["Components"].size(), 1u); // the set stands for cabinet, module and kits
    EXPECT_EQ(json["SearchParameters"]["PowerRequested"]["Units"], 2);
    EXPECT_FALSE(first["TechnicalData"].empty());
}

TEST(KorvexaTool, TextCsvAndTheOtherCommands) {
    const ToolRun text =
        Korvexa("search --input three --output three --power 40kVA --runtime 0:15 --margin 20 "
                "--redundancy 1");
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("1. "), std::string::npos);
    EXPECT_NE(text.out.find("Components:"), std::string::npos);

    const ToolRun csv =
        Korvexa("search --power 1500VA --input single --output single --runtime 10 --format csv");
    ASSERT_EQ(csv.status, 0);
    ASSERT_FALSE(csv.out.empty());
    EXPECT_EQ(csv.out.front(), '"');
    EXPECT_NE(csv.out.find("\";\""), std::string::npos);

    EXPECT_EQ(Korvexa("families").status, 0);
    EXPECT_NE(Korvexa("families").out.find("Corvane HE"), std::string::npos);
    const ToolRun models = Korvexa("models --family Veltra");
    EXPECT_EQ(models.status, 0);
    EXPECT_NE(models.out.find("Veltra 3 kVA"), std::string::npos);
    const ToolRun catalogues = Korvexa("catalogues");
    EXPECT_EQ(catalogues.status, 0);
    EXPECT_NE(catalogues.out.find("250\tcatalogue 20261105\tno price list"), std::string::npos);

    const ToolRun runtime = Korvexa("runtime --model 'Veltra 3 kVA' --power 50% --runtime 20 --format json");
    ASSERT_EQ(runtime.status, 0) << runtime.out;
    const nlohmann::json json = nlohmann::json::parse(runtime.out);
    ASSERT_EQ(json["Results"].size(), 1u);
    EXPECT_EQ(json["Results"][0]["Ups"]["InverterCabinet"]["ID"], 16);
    EXPECT_GE(json["Results"][0]["Ups"]["RuntimeData"]["WithNeededKB"].get<int>(), 20);
}

TEST(KorvexaTool, ExitCodesAndMessages) {
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"search --power lots", 2, "--power"},
        {"search --input sideways", 2, "--input"},
        {"search --frobnicate", 2, "unknown option --frobnicate"},
        {"search --runtime 3 --power 1kVA --input single --output single", 2, "1200"},
        {"search --power 50kVA --input single --output single", 2, "40"},
        {"search --family Nonesuch", 2, "Nonesuch"},
        {"search --family Ardent --power 2kVA --input single --output single --runtime 10", 2, "1.5 kVA"},
        {"search --format xml", 2, "--format"},
        {"search --voltage us --ul --power 10kVA --input single --output single", 1, ""},
        {"search --catalogue 999", 3, "999"},
        {"runtime --model 'Veltra 3 kVA' --power 4000VA --runtime 10", 2, "3000"},
        {"frobnicate", 2, "unknown command"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Korvexa(c.arguments, true);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
    }
}

TEST(KorvexaTool, ParametersFromAFileAndOptionsOverThem) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kvx-korvexa-params.json";
    std::ofstream(file) << R"({"InputCfg": {"Value": 1}, "OutputCfg": {"Value": 1},
                            "PowerRequested": {"Value": 2, "Units": 2}, "RuntimeRequested": {"Value": 12}})";
    const ToolRun run = Korvexa("search --params '" + file.string() + "' --power 3kVA --format json");
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["SearchParameters"]["PowerRequested"]["Value"], 3);
    EXPECT_EQ(json["SearchParameters"]["RuntimeRequested"]["Value"], 12);
    std::ofstream(file)
        << R"({"Technology": {"OnLine": {"Value": false}, "LineInteractive": {"Value": false}}})";
    const ToolRun noTechnology = Korvexa("search --params '" + file.string() + "'", true);
    EXPECT_EQ(noTechnology.status, 2);
    EXPECT_NE(noTechnology.out.find("\"Technology\""), std::string::npos) << noTechnology.out;
    std::ofstream(file) << R"({"InputCfg": {"Value": "single"}})";
    const ToolRun bad = Korvexa("search --params '" + file.string() + "'", true);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("InputCfg.Value"), std::string::npos) << bad.out;
    std::filesystem::remove(file);
}
