#pragma once
// The devices database of the advanced selector: known devices by category, brand and model with their
// power draw. Read-only; a missing or unreadable file only takes the advanced selector away.

#include "base/GlobalSetupData.h"
#include "core/DisplayRecords.h"
#include "core/Enumerations.h"
#include "db/SqlDatabase.h"
#include "korvexa/EngineApi.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// The table of a device category; nullopt for the categories without one (none, custom).
std::optional<std::string_view> DeviceCategoryTable(TDeviceCategory category);

class TDbaseDevices {
public:
    // File name and password come from `setup.Database.Devices`.
    explicit TDbaseDevices(TGlobalSetupData& setup);
    ~TDbaseDevices();
    TDbaseDevices(const TDbaseDevices&) = delete;
    TDbaseDevices& operator=(const TDbaseDevices&) = delete;

    // False when the file does not exist, cannot be opened with the password, or lacks Info or one of
    // the category tables with the columns read from them; the database is then closed.
    bool OpenDevicesDatabase();
    void CloseDevicesDatabase();
    bool IsOpen() const { return db_.IsOpen(); }

    // The distinct brands of a category, sorted without regard to ASCII letter case (ties in byte
    // order). False with an empty list when there are none or the category has no table.
    bool GetBrandsList(TDeviceCategory category, std::vector<std::string>& brands);
    // The devices of one brand ordered by model. The brand is compared as a value, so any text, quotes
    // and column names included, only ever selects that brand's rows.
    bool GetDevicesListByBrand(TDeviceCategory category, std::string_view brand, TDeviceArray& devices);
    // Major, Minor, Release and Build of Info's first row; all zero and false when it cannot be read.
    bool GetDataInfoVersion(TInfoVersion& version);

private:
    TGlobalSetupData& setup_;
    SqlDatabase db_;
};

} // namespace kvx
