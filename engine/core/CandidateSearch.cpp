/*
 * Keeps the search parameters and turns them into SQL against the candidates table. The defaults
 * and resets set values, and UpdateSearchAvailability runs the basic query and makes editable only
 * the options that some returned cabinet supports. BuildWhereClause stacks its clauses in a fixed
 * order, so a caller can stop after any stage. Every query joins the local inverter cabinets (DB1)
 * with the catalogue's table of the same name (DB2) and keeps only the rows the catalogue enables.
 * Results land in the data object's candidates table, which is read by row number from 1. The last
 * part converts between the wizards' check boxes and the parameter codes.
 */
#include "CandidateSearch.h"

#include "Ups.h"
#include "base/Format.h"

#include <cmath>

namespace kvx {
namespace {

// An empty alias leaves the column bare, as RuntimeModelColumns needs; otherwise "DB1" and "ID"
// give "DB1.ID".
std::string Qualified(const std::string& alias, const char* column) {
    return alias.empty() ? std::string(column) : alias + "." + column;
}

// Joins the columns with ", ", qualifying each one, and appends the price column last when one is
// given: alias "DB1", columns {"ID", "PM_ID"} and price column "Price" give "DB1.ID, DB1.PM_ID,
// DB1.Price".
std::string ColumnList(const std::string& alias, std::initializer_list<const char*> columns,
                       const std::string& priceColumn = {}) {
    std::string list;
    for (const char* column : columns) {
        if (!list.empty()) {
            list += ", ";
        }
        list += Qualified(alias, column);
    }
    if (!priceColumn.empty()) {
        list += ", " + Qualified(alias, priceColumn.c_str());
    }
    return list;
}

// "(%s = "True")" in the database's own Boolean syntax.
std::string IsTrue(const char* column) {
    // Always qualified with DB1, so only the local table's flags are tested.
    return "(DB1." + std::string(column) + " = 1)";
}

// DB1 is the local table and DB2 the table of the same name in the catalogue's schema. Without
// CatalogueAvailabilityClause the comma join would pair every row of one with every row of the
// other.
std::string FromCandidates(IProductData& data) {
    return "InverterCabinets DB1, " + data.CatalogueSchema() + ".InverterCabinets DB2";
}

} // namespace

// ---------------------------------------------------------------- parameters

void SetBasicSearchDefaults(TSearchParameters& p) {
    p.InputCfg.Value = 0;
    p.OutputCfg.Value = 0;
    p.NominalVoltage.Value = 1;
    p.UL_Certificate.Value = false;
    p.PowerRequested.Value = 1.0f;
    p.PowerRequested.Units = 1;
    // Five minutes is the lowest runtime that CheckRuntimeMinutes accepts.
    p.RuntimeRequested.Value = 5;
    p.RuntimeRequested.PowerPercent = 70;
    p.BatteryCabinetStructure.Value = 0;
    p.UseBatteries.Value = true;
}

void InitSearchParameters(TSearchParameters& p, IProductData& data) {
    // The families are loaded before the reset so that every loaded family ends up checked. Every
    // option is then editable and enabled until UpdateSearchAvailability narrows them.
    SetBasicSearchDefaults(p);
    LoadFamiliesList(p.FamiliesList.Items, data);
    ResetOptionalSearchParameters(p, false);
    SetOptionsEditable(p, true);
    EnableAllSearchParameters(p);
}

// With onlyEnabled false, every optional parameter goes back to its default. With true, only the
// enabled groups do, and disabled ones keep their values. The hidden-prices override is cleared in
// both cases, and the result is always false.
bool ResetOptionalSearchParameters(TSearchParameters& p, bool onlyEnabled) {
    if (!onlyEnabled || p.FamiliesList.Enabled) {
        for (TSearchUpsFamily& family : p.FamiliesList.Items) {
            family.Checked = true;
        }
    }
    if (!onlyEnabled || p.InverterCabinetType.Enabled) {
        p.InverterCabinetType.Value = 1;
    }
    if (!onlyEnabled || p.UpsStructure.Enabled) {
        p.UpsStructure.Modular.Value = true;
        p.UpsStructure.Conventional.Value = true;
    }
    if (!onlyEnabled || p.Technology.Enabled) {
        p.Technology.OnLine.Value = true;
        p.Technology.LineInteractive.Value = true;
    }
    if (!onlyEnabled || p.Scalability.Enabled) {
        p.Scalability.Power.Value = false;
        p.Scalability.Runtime.Value = false;
    }
    if (!onlyEnabled || p.Redoundancy.Enabled) {
        p.Redoundancy.Checked = false;
        p.Redoundancy.Level = 1;
    }
    if (!onlyEnabled || p.ForceLongLifeBatteries.Enabled) {
        p.ForceLongLifeBatteries.Value = false;
    }
    if (!onlyEnabled || p.SizeForEndOfLife.Enabled) {
        p.SizeForEndOfLife.Value = false;
    }
    if (!onlyEnabled || p.FreePowerMargin.Enabled) {
        p.FreePowerMargin.Value = 0;
    }
    p.ForceHiddenPrices = false;
    return false;
}

// Touches only the Editable flags, never the values or Enabled. UpdateSearchAvailability clears
// them all through this and then sets back the ones some candidate supports.
void SetOptionsEditable(TSearchParameters& p, bool editable) {
    for (TSearchUpsFamily& family : p.FamiliesList.Items) {
        family.Editable = editable;
    }
    p.InverterCabinetType.Editable = editable;
    p.UpsStructure.Modular.Editable = editable;
    p.UpsStructure.Conventional.Editable = editable;
    p.Technology.OnLine.Editable = editable;
    p.Technology.LineInteractive.Editable = editable;
    p.Scalability.Power.Editable = editable;
    p.Scalability.Runtime.Editable = editable;
    p.Redoundancy.Editable = editable;
}

void EnableAllSearchParameters(TSearchParameters& p) {
    p.InputCfg.Enabled = true;
    p.OutputCfg.Enabled = true;
    p.NominalVoltage.Enabled = true;
    p.UL_Certificate.Enabled = true;
    p.PowerRequested.Enabled = true;
    p.UseBatteries.Enabled = true;
    p.RuntimeRequested.Enabled = true;
    p.BatteryCabinetStructure.Enabled = true;
    p.FamiliesList.Enabled = true;
    p.InverterCabinetType.Enabled = true;
    p.UpsStructure.Enabled = true;
    p.Technology.Enabled = true;
    p.Scalability.Enabled = true;
    p.Redoundancy.Enabled = true;
    p.ForceLongLifeBatteries.Enabled = true;
    p.SizeForEndOfLife.Enabled = true;
    p.FreePowerMargin.Enabled = true;
}

void LoadFamiliesList(TSearchUpsFamilyArray& families, IProductData& data) {
    // Cleared first, so the list holds only the families the product data gives now and none from
    // an earlier load.
    families.clear();
    data.GetFamiliesIdList(families);
}

// ---------------------------------------------------------------- SQL text

std::string JoinClauses(const std::string& a, const std::string& b) {
    // An empty side adds nothing, so a clause builder may return "" to mean no condition; "A" and
    // "B" give "A AND B".
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return a + " AND " + b;
}

std::string CatalogueAvailabilityClause() {
    // Pairs each local cabinet with its catalogue row by ID and keeps it only when the catalogue
    // enables it; every query built here starts with this.
    return "((DB1.ID = DB2.ID) AND (DB2.Enabled = 1))";
}

std::string PhaseClause(std::int32_t inputCfg, std::int32_t outputCfg) {
    // Any input code other than 1 counts as three-phase. Output codes 1 to 3 add their column, and
    // any other adds nothing, so it matches every output. Example: input 2 and output 3 give
    // "(DB1.InCfg_Three = 1) AND (DB1.OutCfg_ThreeSingle = 1)".
    std::string clause = IsTrue(inputCfg == 1 ? "InCfg_Single" : "InCfg_Three");
    switch (outputCfg) {
    case 1:
        clause = JoinClauses(clause, IsTrue("OutCfg_Single"));
        break;
    case 2:
        clause = JoinClauses(clause, IsTrue("OutCfg_Three"));
        break;
    case 3:
        clause = JoinClauses(clause, IsTrue("OutCfg_ThreeSingle"));
        break;
    default:
        break;
    }
    return clause;
}

// Each stage applies once lastClause reaches its number, so a lower limit keeps only the earlier
// stages. Stages 4, 6, 8, 9 and 10 also add nothing unless the parameters ask for them. Example:
// lastClause 4 with no certificate wanted gives availability, phase and voltage only.
std::string BuildWhereClause(const TSearchParameters& p, int lastClause) {
    std::string where = CatalogueAvailabilityClause();
    if (lastClause >= 2) {
        where = JoinClauses(where, PhaseClause(p.InputCfg.Value, p.OutputCfg.Value));
    }
    // Voltage code 1 asks for the InternationalVoltage flag at 1, and any other code asks for it
    // at 0.
    if (lastClause >= 3) {
        where = JoinClauses(where, std::string("(DB1.InternationalVoltage = ") +
                                       (p.NominalVoltage.Value == 1 ? "1" : "0") + ")");
    }
    if (lastClause >= 4 && p.UL_Certificate.Value) {
        where = JoinClauses(where, IsTrue("UL_Certificate"));
    }
    // Only families that are both editable and checked enter the list. When none qualify, no
    // family filter is added, so every family passes rather than none.
    if (lastClause >= 5) {
        std::string ids;
        for (const TSearchUpsFamily& family : p.FamiliesList.Items) {
            if (family.Editable && family.Checked) {
                ids += (ids.empty() ? "" : ",") + std::to_string(family.ID);
            }
        }
        if (!ids.empty()) {
            where = JoinClauses(where, "(DB1.Family_ID IN (" + ids + "))");
        }
    }
    if (lastClause >= 6 && p.InverterCabinetType.Value != 0) {
        // Cabinets of type 0 fit every request.
        where = JoinClauses(where, "(DB1.CabinetType_ID IN (0," +
                                       std::to_string(p.InverterCabinetType.Value) + "))");
    }
    // Skipped when both technologies are wanted. When line-interactive is wanted the technologies
    // are 1 and 2; otherwise the structure picks them, 3 and 4 for conventional and 5 and 6 for
    // modular, so both structures give "3,4,5,6".
    if (lastClause >= 7 && !(p.Technology.OnLine.Value && p.Technology.LineInteractive.Value)) {
        std::string list;
        if (p.Technology.LineInteractive.Value) {
            list = "1,2";
        } else {
            if (p.UpsStructure.Conventional.Value) {
                list = "3,4";
            }
            if (p.UpsStructure.Modular.Value) {
                list += list.empty() ? "5,6" : ",5,6";
            }
        }
        where = JoinClauses(where, "(DB1.Technology_ID IN (" + list + "))");
    }
    // Power can grow when more than one module fits or parallel units are allowed.
    if (lastClause >= 8 && p.Scalability.Power.Value) {
        where = JoinClauses(where, "((DB1.PM_MaxNumber > 1) OR (DB1.Parallel_MaxNumber > 0))");
    }
    // Runtime can grow when kits can be added beyond those installed or more than one battery
    // cabinet fits.
    if (lastClause >= 9 && p.Scalability.Runtime.Value) {
        where = JoinClauses(where,
                            "((DB1.KB_MaxNumber > DB1.KB_Installed) OR (DB1.BatteryCabinet_MaxNumber > 1))");
    }
    // With UseBatteries false, only cabinets whose CustomBatteries flag is set remain.
    if (lastClause >= 10 && !p.UseBatteries.Value) {
        where = JoinClauses(where, IsTrue("CustomBatteries"));
    }
    return where;
}

// Holds the columns that UpdateSearchAvailability reads, along with a few others.
std::string BasicCandidateColumns(const std::string& alias) {
    return ColumnList(alias, {"Family_ID", "CabinetType_ID", "Technology_ID", "UL_Certificate", "PM_ID",
                              "PM_MinNumber", "PM_MaxNumber", "Parallel_MaxNumber", "KB_Installed",
                              "KB_MaxNumber", "BatteryCabinet_ID", "BatteryCabinet_MaxNumber"});
}

// The columns of a full candidate in the order given, with the price column last when one is
// named.
std::string FullCandidateColumns(const std::string& alias, const std::string& priceColumn) {
    return ColumnList(alias,
                      {"ID",
                       "Family_ID",
                       "Technology_ID",
                       "PM_ID",
                       "PM_MinNumber",
                       "PM_MaxNumber",
                       "PM_Splittable",
                       "Parallel_MaxNumber",
                       "CustomBatteries",
                       "KB_ID",
                       "KB_Installed",
                       "KB_MaxNumber",
                       "KB_DifferentAllowed",
                       "KB_AutoThresholds",
                       "KB_PowerThreshold",
                       "BatteryCabinet_ID",
                       "BatteryCabinet_MaxNumber",
                       "CB_ID",
                       "CB_MaxNumber",
                       "CoversForPM_ID",
                       "CoversForKB_ID"},
                      priceColumn);
}

// The columns of FullCandidateColumns plus the cabinet type, phase, voltage and certificate flags,
// each name unqualified.
std::string RuntimeModelColumns(const std::string& priceColumn) {
    return ColumnList({},
                      {"ID",
                       "CabinetType_ID",
                       "InCfg_Single",
                       "InCfg_Three",
                       "OutCfg_Single",
                       "OutCfg_Three",
                       "InternationalVoltage",
                       "UL_Certificate",
                       "Family_ID",
                       "Technology_ID",
                       "PM_ID",
                       "PM_MinNumber",
                       "PM_MaxNumber",
                       "PM_Splittable",
                       "Parallel_MaxNumber",
                       "CustomBatteries",
                       "KB_ID",
                       "KB_Installed",
                       "KB_MaxNumber",
                       "KB_DifferentAllowed",
                       "KB_AutoThresholds",
                       "KB_PowerThreshold",
                       "BatteryCabinet_ID",
                       "BatteryCabinet_MaxNumber",
                       "CB_ID",
                       "CB_MaxNumber",
                       "CoversForPM_ID",
                       "CoversForKB_ID"},
                      priceColumn);
}

std::string SearchConfigurationsQuery(const TSearchParameters& p, IProductData& data) {
    // Applies all ten stages and orders ascending by the price column, so the cheapest qualifying
    // cabinet comes first.
    return "SELECT " + FullCandidateColumns("DB1", data.PriceColumn()) + " FROM " + FromCandidates(data) +
           " WHERE (" + BuildWhereClause(p, 10) + ") ORDER BY DB1." + data.PriceColumn();
}

std::string BasicCandidatesQuery(const TSearchParameters& p, IProductData& data) {
    // Uses only stages 1 to 4 and no ordering; UpdateSearchAvailability works out the options
    // beyond them from these rows.
    return "SELECT " + BasicCandidateColumns("DB1") + " FROM " + FromCandidates(data) + " WHERE (" +
           BuildWhereClause(p, 4) + ")";
}

std::string FamilyCabinetsQuery(std::int32_t family, std::int32_t inputCfg, std::int32_t outputCfg,
                                IProductData& data) {
    // Filters by family and phases alone, with no voltage, certificate or option stage, cheapest
    // first.
    std::string where =
        JoinClauses(CatalogueAvailabilityClause(), "(Family_ID = " + std::to_string(family) + ")");
    where = JoinClauses(where, PhaseClause(inputCfg, outputCfg));
    return "SELECT " + FullCandidateColumns("DB1", data.PriceColumn()) + " FROM " + FromCandidates(data) +
           " WHERE (" + where + ") ORDER BY DB1." + data.PriceColumn();
}

// ---------------------------------------------------------------- queries

std::int32_t QueryBasicCandidates(const TSearchParameters& p, bool canClose, IProductData& data) {
    // Returns the number of rows now in the candidates table.
    return data.ExecuteQueryToCandidates(BasicCandidatesQuery(p, data), canClose);
}

bool CatalogueOffersUsVoltage(IProductData& data) {
    // Voltage flag 0 is what BuildWhereClause asks for when the nominal voltage is not 1. Only the
    // row count is used.
    const std::string query = "SELECT DB1.ID FROM " + FromCandidates(data) + " WHERE (" +
                              JoinClauses(CatalogueAvailabilityClause(), "(DB1.InternationalVoltage = 0)") +
                              ")";
    return data.ExecuteQueryToCandidates(query, true) > 0;
}

std::int32_t UpdateSearchAvailability(TSearchParameters& p, IProductData& data) {
    // Passes false for canClose so the rows remain to be walked below.
    const std::int32_t rows = QueryBasicCandidates(p, false, data);
    // With no candidates, the options keep their Editable flags and values, and the table is
    // closed before 0 is returned.
    if (rows == 0) {
        data.CloseCandidatesTable();
        return 0;
    }
    // Every option starts read-only. The loop makes editable each one that some candidate
    // supports, so the flags end as the union over all rows.
    SetOptionsEditable(p, false);
    bool seenNotRack = false;  // a type other than 2
    bool seenNotTower = false; // a type other than 1
    for (std::int32_t row = 1; row <= rows; ++row) {
        // Rows are numbered from 1, and a row that cannot be reached is skipped rather than ending
        // the walk.
        if (!data.MoveToCandidatesRecord(row)) {
            continue;
        }
        const TRecord& r = data.CurrentCandidate();
        const std::int32_t family = r.Int("Family_ID");
        for (TSearchUpsFamily& f : p.FamiliesList.Items) {
            if (f.ID == family) {
                f.Editable = true;
            }
        }
        const std::int32_t type = r.Int("CabinetType_ID");
        // Example: only type 1 sets seenNotRack alone, only type 2 sets seenNotTower alone, and
        // type 0 or a mix of 1 and 2 sets both.
        seenNotRack = seenNotRack || type != 2;
        seenNotTower = seenNotTower || type != 1;
        // Codes 1 and 2 open conventional line-interactive, 3 and 4 conventional on-line, and 5
        // and 6 modular on-line, matching the technology stage of BuildWhereClause; any other code
        // opens all four.
        switch (r.Int("Technology_ID")) {
        case 1:
        case 2:
            p.UpsStructure.Conventional.Editable = true;
            p.Technology.LineInteractive.Editable = true;
            break;
        case 3:
        case 4:
            p.UpsStructure.Conventional.Editable = true;
            p.Technology.OnLine.Editable = true;
            break;
        case 5:
        case 6:
            p.UpsStructure.Modular.Editable = true;
            p.Technology.OnLine.Editable = true;
            break;
        default:
            p.UpsStructure.Conventional.Editable = true;
            p.UpsStructure.Modular.Editable = true;
            p.Technology.OnLine.Editable = true;
            p.Technology.LineInteractive.Editable = true;
            break;
        }
        // Power can grow when modules can be added above the minimum or units can run in parallel.
        if (r.Int("PM_MinNumber") < r.Int("PM_MaxNumber") || r.Int("Parallel_MaxNumber") > 0) {
            p.Scalability.Power.Editable = true;
        }
        // Runtime can grow when kits can be added or any battery cabinet is allowed.
        if (r.Int("KB_Installed") < r.Int("KB_MaxNumber") || r.Int("BatteryCabinet_MaxNumber") > 0) {
            p.Scalability.Runtime.Editable = true;
        }
        // Redundancy needs room for more than one power module.
        if (r.Int("PM_MaxNumber") > 1) {
            p.Redoundancy.Editable = true;
        }
    }
    // An option no candidate supports is switched off, so its value cannot ask for something no
    // cabinet offers.
    const auto dropUnlessEditable = [](TSearchSubParamBooleanStatus& option) {
        if (!option.Editable) {
            option.Value = false;
        }
    };
    dropUnlessEditable(p.UpsStructure.Modular);
    dropUnlessEditable(p.UpsStructure.Conventional);
    dropUnlessEditable(p.Technology.OnLine);
    dropUnlessEditable(p.Technology.LineInteractive);
    dropUnlessEditable(p.Scalability.Power);
    dropUnlessEditable(p.Scalability.Runtime);
    if (!p.Redoundancy.Editable) {
        p.Redoundancy.Checked = false;
    }
    // The type choice is offered only when both kinds were seen; otherwise it is fixed. Seeing no
    // type other than 2 means every row is type 2, so the value becomes 2, and otherwise 1.
    p.InverterCabinetType.Editable = seenNotRack && seenNotTower;
    if (!p.InverterCabinetType.Editable) {
        p.InverterCabinetType.Value = seenNotRack ? 1 : 2;
    }
    // Returns the number of candidates that the basic stages let through.
    data.CloseCandidatesTable();
    return rows;
}

bool ListFamilyCabinets(std::int32_t family, std::int32_t inputCfg, std::int32_t outputCfg,
                        std::vector<TUps>& list, IProductData& data) {
    // Passes false for canClose so the rows stay open for the loop, each read by its row number
    // from 1.
    const std::int32_t rows =
        data.ExecuteQueryToCandidates(FamilyCabinetsQuery(family, inputCfg, outputCfg, data), false);
    for (std::int32_t row = 1; row <= rows; ++row) {
        TUps ups;
        // A cabinet joins the list only when both its own data and its power modules load; a row
        // that fails is dropped.
        if (data.GetInverterCabinetDataFromCandidates(row, ups.InverterCabinet) &&
            data.GetPowerModuleData(ups.InverterCabinet.PowerModules)) {
            list.push_back(ups);
        }
    }
    data.CloseCandidatesTable();
    // The list is appended to and never cleared, so the result is also true when it held entries
    // before the call.
    return !list.empty();
}

// ---------------------------------------------------------------- choices

bool CheckRuntimeMinutes(bool showMessage, std::int32_t& runtime, double minutes, double hours,
                         const TLanguages& languages, const TFormatSettings& settings,
                         const TMessageSink& warn) {
    // Non-finite values and magnitudes of a million or more count as 0, so the cast stays in
    // range; the rest lose their fraction toward zero.
    const auto whole = [](double v) {
        return std::isfinite(v) && std::fabs(v) < 1e6 ? static_cast<std::int32_t>(std::trunc(v)) : 0;
    };
    // Example: 1.7 hours and 30.9 minutes give 60 + 30 = 90 minutes, which passes.
    runtime = whole(hours) * 60 + whole(minutes);
    const bool valid = runtime >= 5 && runtime <= 1200;
    // Without showMessage, an invalid runtime keeps its computed value and nothing is sent. With
    // it, the runtime is zeroed even when no sink is set.
    if (!valid && showMessage) {
        runtime = 0;
        if (warn) {
            warn(FormatText(languages.GetTranslation("IDS_MESSAGES_02"), {"5", "1200"}, settings));
        }
    }
    return valid;
}

std::int32_t InputCfgFromChoice(bool singlePhase) {
    return singlePhase ? 1 : 2;
}

std::int32_t OutputCfgFromChoice(bool single, bool three) {
    // Single wins when both are set, and neither set gives code 3, the code PhaseClause tests
    // against OutCfg_ThreeSingle.
    return single ? 1 : three ? 2 : 3;
}

void InputCfgToChoice(std::int32_t code, bool& single, bool& three) {
    // Codes other than 1 and 2 leave both choices off.
    single = code == 1;
    three = code == 2;
}

void OutputCfgToChoice(std::int32_t code, bool& single, bool& three, bool& threeSingle) {
    single = code == 1;
    three = code == 2;
    threeSingle = code == 3;
}

bool BatteryStructureFromChoice(bool modular, bool conventional, std::int32_t& code,
                                const TLanguages& languages, const TFormatSettings& settings,
                                const TMessageSink& warn) {
    if (modular || conventional) {
        // Both choices give 0, modular alone gives 1 and conventional alone gives 2;
        // BatteryStructureToChoice reverses this.
        code = modular && conventional ? 0 : modular ? 1 : 2;
        return true;
    }
    // With neither chosen, the code keeps its old value and false is returned, with a warning when
    // a sink is set.
    if (warn) {
        warn(FormatText(languages.GetTranslation("IDS_MESSAGES_14"),
                        {languages.GetTranslation("IDS_WIZ_BASE_12")}, settings));
    }
    return false;
}

void BatteryStructureToChoice(std::int32_t code, bool& modular, bool& conventional) {
    // Code 0 sets both, and any code outside 0 to 2 sets neither.
    modular = code == 0 || code == 1;
    conventional = code == 0 || code == 2;
}

} // namespace kvx
