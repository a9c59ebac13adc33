-- Reference prices of the other catalogues, derived from the Italian ones (EUR) with each country's
-- currency and market factor, rounded to whole units as the maker's reference prices are.

UPDATE PowerModules    SET RefPrice_826 = round(RefPrice_380 * 0.87), RefPrice_840 = round(RefPrice_380 * 1.09), RefPrice_250 = round(RefPrice_380 * 1.03);
UPDATE BatteryKB       SET RefPrice_826 = round(RefPrice_380 * 0.87), RefPrice_840 = round(RefPrice_380 * 1.09), RefPrice_250 = round(RefPrice_380 * 1.03);
UPDATE BatteryChargers SET RefPrice_826 = round(RefPrice_380 * 0.87), RefPrice_840 = round(RefPrice_380 * 1.09), RefPrice_250 = round(RefPrice_380 * 1.03);
UPDATE Splitters       SET RefPrice_826 = round(RefPrice_380 * 0.87), RefPrice_840 = round(RefPrice_380 * 1.09), RefPrice_250 = round(RefPrice_380 * 1.03);
UPDATE Covers          SET RefPrice_826 = round(RefPrice_380 * 0.87), RefPrice_840 = round(RefPrice_380 * 1.09), RefPrice_250 = round(RefPrice_380 * 1.03);
UPDATE BatteryCabinets SET RefPrice_826 = round(RefPrice_380 * 0.87), RefPrice_840 = round(RefPrice_380 * 1.09), RefPrice_250 = round(RefPrice_380 * 1.03);
UPDATE InverterCabinets SET RefPrice_826 = round(RefPrice_380 * 0.87), RefPrice_840 = round(RefPrice_380 * 1.09), RefPrice_250 = round(RefPrice_380 * 1.03);
UPDATE Accessories     SET RefPrice_826 = round(RefPrice_380 * 0.87), RefPrice_840 = round(RefPrice_380 * 1.09), RefPrice_250 = round(RefPrice_380 * 1.03);
UPDATE Services        SET RefPrice_826 = round(RefPrice_380 * 0.87), RefPrice_840 = round(RefPrice_380 * 1.09), RefPrice_250 = round(RefPrice_380 * 1.03);
