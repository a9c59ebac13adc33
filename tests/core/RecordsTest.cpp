/*
 * Tests for the configuration record helpers. They check that ClearUps brings a filled
 * configuration back to a default TUps, and that CopyUps and CopySearchParameters give copies that
 * share no storage with their source. They also check how technology ids and item types are
 * classified. The copy tests compare the data() pointers of strings and vectors, then change one
 * side and compare the other against a second, untouched record built the same way.
 */
#include "core/DisplayRecords.h"
#include "core/SearchParameters.h"
#include "core/Ups.h"

#include <gtest/gtest.h>

using namespace kvx;

namespace {

// A configuration with every kind of owned data filled, long enough texts to live on the heap.
TUps FilledUps() {
    TUps ups;
    ups.ModelName = "Modular UPS 120 kVA with two battery cabinets";
    ups.InverterCabinet.ID = 7;
    ups.InverterCabinet.Quantity = 2;
    // Both texts are written in the "x;y|x;y" pair form that the datasheet tables use.
    ups.InverterCabinet.PowerModules.EfficiencyString = "10;0.86|25;0.91|50;0.94|75;0.95|100;0.955";
    ups.InverterCabinet.BatteryKits.Database.DischargeString = "3;530|5;410|10;270|15;195|20;159|30;112";
    ups.BatteryCabinets.IdList = "31;32;33;34;35;36;37;38";
    // The last value of each parent is its RefPrice, which the copy test reads back as 1490.0f.
    ups.BatteryCabinets.Parents = {{31, 1, 4, 2, 3, 1250.5f}, {32, 1, 6, 2, 1, 1490.0f}};
    ups.Accessories.Hardware = {{5, "HW-SNMP-CARD-0001", "Network management card", 1, 2, true, 1}};
    ups.Accessories.Management = {{6, "SW-SHUTDOWN-SUITE", "Shutdown software licence", 0, 1, false, 1}};
    ups.Accessories.Services = {
        {9, "SV-START-UP-ONSITE", "On-site start-up by a technician", 2, 1, false, 1}};
    ups.RuntimeData.WithNeededKB = 14;
    ups.RefPrice = 24999.5f;
    return ups;
}

} // namespace

TEST(Records, ClearedConfigurationHasTheEmptyValues) {
    TUps ups = FilledUps();
    // Every field that was filled above must come back to its empty value, not just the ones
    // checked one by one.
    ClearUps(ups);

    EXPECT_EQ(ups.ModelName, "");
    // Ids clear to -1, meaning none. Quantities clear to 0, except the inverter cabinet's
    // Quantity, which clears to 1.
    EXPECT_EQ(ups.Standard.InverterCabinet_ID, -1);
    EXPECT_FALSE(ups.Standard.UseFamilyAsTitle);
    // Both pointers in each braced list below have to be of one type, and taking the addresses
    // through this const view makes all of them pointers to const.
    const TUps& cleared = ups;
    const TInverterCabinet& ic = cleared.InverterCabinet;
    EXPECT_EQ(ic.ID, -1);
    EXPECT_EQ(ic.Family_ID, -1);
    EXPECT_EQ(ic.Technology_ID, -1);
    EXPECT_EQ(ic.PowerModules.ID, -1);
    EXPECT_EQ(ups.Splitters.ID, -1);
    EXPECT_EQ(ic.Quantity, 1);
    EXPECT_TRUE(ic.PowerModules.IsSinglePhase);
    EXPECT_TRUE(ups.RuntimeData.IsMinimumKB);
    // The kit inside the inverter cabinet and the kit in the battery cabinets must clear the same
    // way.
    for (const TBatteryKit* kit : {&ic.BatteryKits, &cleared.BatteryCabinets.BatteryKits}) {
        EXPECT_EQ(kit->ID, -1);
        EXPECT_EQ(kit->Quantity, 0);
        EXPECT_EQ(kit->Database, TBatteryKitDatabase());
        // The kit's Batteries_ID clears to 0, not -1, and this matches the default kit database.
        EXPECT_EQ(kit->Database.Batteries_ID, 0);
    }
    for (const TExtraBatteryCharger* charger : {&ic.ExtraChargers, &cleared.BatteryCabinets.ExtraChargers}) {
        EXPECT_EQ(charger->ID, -1);
        EXPECT_EQ(charger->Quantity, 0);
    }
    for (const TCovers* covers : {&ic.PM_Covers, &ic.KB_Covers, &cleared.BatteryCabinets.Covers}) {
        EXPECT_EQ(covers->ID, -1);
        EXPECT_EQ(covers->Quantity, 0);
    }
    EXPECT_TRUE(ups.BatteryCabinets.Parents.empty());
    EXPECT_EQ(ups.BatteryCabinets.IdList, "");
    EXPECT_EQ(ups.BatteryCabinets.TotalQuantity, 0);
    EXPECT_TRUE(ups.Accessories.Hardware.empty());
    EXPECT_EQ(ups.RuntimeData.WithNeededKB, 0);
    EXPECT_EQ(ups.RuntimeData.WithoutOneKB, 0);
    EXPECT_EQ(ups.RefPrice, 0.0f);
    // The cleared record must equal a default-constructed TUps, so a new field needs the same
    // empty value both in TUps's defaults and in ClearUps.
    EXPECT_EQ(ups, TUps());
}

TEST(Records, CopiedConfigurationSharesNothingWithItsSource) {
    // Untouched reference: source itself is changed later, so it is compared against this value
    // instead.
    const TUps original = FilledUps();
    TUps source = FilledUps();
    TUps copy;
    CopyUps(source, copy);
    EXPECT_EQ(copy, source);

    // Distinct storage for every owned text and array...
    EXPECT_NE(copy.ModelName.data(), source.ModelName.data());
    // Pointer inequality proves separate buffers here because each vector compared is non-empty.
    EXPECT_NE(copy.BatteryCabinets.Parents.data(), source.BatteryCabinets.Parents.data());
    EXPECT_NE(copy.Accessories.Hardware.data(), source.Accessories.Hardware.data());
    EXPECT_NE(copy.Accessories.Services[0].Description.data(),
              source.Accessories.Services[0].Description.data());

    // ...so changing the copy in every owned part leaves the source as it was.
    copy.ModelName[0] = 'X';
    copy.InverterCabinet.PowerModules.EfficiencyString += "|110;0.9";
    copy.InverterCabinet.BatteryKits.Database.DischargeString.clear();
    copy.BatteryCabinets.IdList = "1";
    copy.BatteryCabinets.Parents[0].Quantity = 99;
    copy.BatteryCabinets.Parents.push_back({});
    copy.Accessories.Hardware[0].Quantity = 2;
    copy.Accessories.Management.clear();
    copy.Accessories.Services[0].Description[0] = 'o';
    // After every change made to the copy, the source still equals a freshly filled configuration.
    EXPECT_EQ(source, original);

    // And the other way round.
    source.Accessories.Hardware.push_back({});
    source.BatteryCabinets.Parents[1].RefPrice = 1.0f;
    // The copy keeps its single hardware entry and the old 1490.0f price after the source changes.
    EXPECT_EQ(copy.Accessories.Hardware.size(), 1u);
    EXPECT_EQ(copy.BatteryCabinets.Parents[1].RefPrice, 1490.0f);

    // A copy onto itself must leave the record as it was; the 99 written earlier shows it was not
    // reset.
    CopyUps(copy, copy); // copying onto itself keeps it
    EXPECT_EQ(copy.BatteryCabinets.Parents[0].Quantity, 99);
}

TEST(Records, CopiedSearchParametersShareNoFamilies) {
    TSearchParameters source;
    source.PowerRequested = {12.5f, 2, true};
    source.FamiliesList.Enabled = true;
    source.FamiliesList.Items = {{1, "Line-interactive tower family", true, true},
                                 {8, "Modular on-line family for data centres", true, false}};
    TSearchParameters copy;
    CopySearchParameters(source, copy);
    EXPECT_EQ(copy, source);
    // Separate Items storage, so the changes to the copy below can only reach the copy.
    EXPECT_NE(copy.FamiliesList.Items.data(), source.FamiliesList.Items.data());

    copy.FamiliesList.Items[0].Checked = false;
    copy.FamiliesList.Items[1].Name[0] = 'm';
    copy.FamiliesList.Items.push_back({});
    EXPECT_TRUE(source.FamiliesList.Items[0].Checked);
    // The copy's name now starts with 'm', yet the source's still starts with 'M'.
    EXPECT_EQ(source.FamiliesList.Items[1].Name[0], 'M');
    EXPECT_EQ(source.FamiliesList.Items.size(), 2u);
}

TEST(Records, TechnologyIdentifiers) {
    struct Case {
        int id;
        bool onLine;
        bool lineInteractive;
        bool modular;
    };
    // Ids 1 and 2 are line-interactive, 3 to 6 are on-line, and 5 and 6 are also modular; 0, 7 and
    // -1 match none of them.
    const Case cases[] = {{1, false, true, false},  {2, false, true, false},  {3, true, false, false},
                          {4, true, false, false},  {5, true, false, true},   {6, true, false, true},
                          {0, false, false, false}, {7, false, false, false}, {-1, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(TechnologyOf(c.id).OnLine, c.onLine) << c.id;
        EXPECT_EQ(TechnologyOf(c.id).LineInteractive, c.lineInteractive) << c.id;
        EXPECT_EQ(IsModularTechnology(c.id), c.modular) << c.id;
    }
}

TEST(Records, ItemTypeGroups) {
    // Types 10 through 20 each belong to exactly one of the three groups, and types 0 to 9 and 21
    // to 25 belong to none, so the groups never overlap in this range.
    for (int type = 0; type <= 25; ++type) {
        const int groups =
            int(IsUpsGroupItem(type)) + int(IsAccessoriesGroupItem(type)) + int(IsServicesGroupItem(type));
        EXPECT_EQ(groups, type >= 10 && type <= 20 ? 1 : 0) << type;
    }
    // The named item types fall in the groups their names suggest.
    EXPECT_TRUE(IsUpsGroupItem(itCover));
    EXPECT_TRUE(IsAccessoriesGroupItem(itManagementAccessory));
    EXPECT_TRUE(IsServicesGroupItem(itService));
}
