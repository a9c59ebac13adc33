#pragma once
// The price list of the selected country catalogue: public prices by public product code, the currency
// symbol and decimals to show them with, and the validity text shown to the user.
//
// The file is outside input (it comes with a catalogue and may be old, damaged or made for something
// else), so every failure is a "false" that leaves the price list unconnected and the engine without
// prices, never an exception.

#include "base/Currency.h"
#include "base/GlobalSetupData.h"
#include "db/SqlDatabase.h"
#include "db/SqlStatement.h"

#include <string>
#include <string_view>

namespace kvx {

class TArvenorPriceList {
public:
    // File name and password come from `setup.Database.Pricelist`; a successful connection sets
    // `setup.MoneySymbol` and `setup.MoneyFormat`.
    explicit TArvenorPriceList(TGlobalSetupData& setup);
    ~TArvenorPriceList();
    TArvenorPriceList(const TArvenorPriceList&) = delete;
    TArvenorPriceList& operator=(const TArvenorPriceList&) = delete;

    // Opens the file read-only and accepts it only with the right Key, readable settings and an Items
    // table to look prices up in. Anything else disconnects and gives false.
    bool ConnectToPriceList();
    void DisconnectFromPriceList();
    bool IsConnected() const { return items_.IsValid(); }

    // Price of the first Items row, in table order, whose ProductCode equals `code` without regard to
    // ASCII letter case. 0 and false when there is none or the price list is not connected.
    bool GetItemData(std::string_view code, Currency& price);
    // Validity of Info's first row; empty when it cannot be read.
    std::string GetValidityDate();

private:
    bool OpenPriceListTables();
    bool CheckPriceListKey();
    bool LoadPriceListSettings();

    TGlobalSetupData& setup_;
    SqlDatabase db_;
    // The Items lookup, prepared once per connection.
    SqlStatement items_;
    // Settings read during a connection, handed to the setup only once the whole connection succeeded,
    // so a rejected file leaves the money symbol and format as they were.
    std::string pendingSymbol_;
    int pendingDecimals_ = 0;
};

} // namespace kvx
