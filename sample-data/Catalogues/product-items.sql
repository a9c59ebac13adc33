-- Every item of the attached product database ("product") that has a code, with the reference price of
-- each catalogue. A battery kit is priced per kit row, the unit the components list counts in. Standard models have no price of their own: a ready-made set costs its parts less 4 %.
-- A temporary view: it serves the build and is not stored in the file.

CREATE TEMP VIEW ProductItems AS
SELECT 'InverterCabinets' AS Kind, ID, MnemonicCode, RefPrice_380, RefPrice_826, RefPrice_840, RefPrice_250 FROM product.InverterCabinets
UNION ALL SELECT 'PowerModules', ID, MnemonicCode, RefPrice_380, RefPrice_826, RefPrice_840, RefPrice_250 FROM product.PowerModules
UNION ALL SELECT 'BatteryKB', ID, MnemonicCode, RefPrice_380, RefPrice_826, RefPrice_840, RefPrice_250 FROM product.BatteryKB
UNION ALL SELECT 'BatteryCabinets', ID, MnemonicCode, RefPrice_380, RefPrice_826, RefPrice_840, RefPrice_250 FROM product.BatteryCabinets
UNION ALL SELECT 'BatteryChargers', ID, MnemonicCode, RefPrice_380, RefPrice_826, RefPrice_840, RefPrice_250 FROM product.BatteryChargers
UNION ALL SELECT 'Splitters', ID, MnemonicCode, RefPrice_380, RefPrice_826, RefPrice_840, RefPrice_250 FROM product.Splitters
UNION ALL SELECT 'Covers', ID, MnemonicCode, RefPrice_380, RefPrice_826, RefPrice_840, RefPrice_250 FROM product.Covers
UNION ALL SELECT 'Accessories', ID, MnemonicCode, RefPrice_380, RefPrice_826, RefPrice_840, RefPrice_250 FROM product.Accessories
UNION ALL SELECT 'Services', ID, MnemonicCode, RefPrice_380, RefPrice_826, RefPrice_840, RefPrice_250 FROM product.Services
UNION ALL
SELECT 'StandardInverterCabinets', s.ID, s.MnemonicCode,
       0.96 * (c.RefPrice_380 + s.PM_Quantity * m.RefPrice_380 + s.KB_Quantity * ifnull(k.RefPrice_380 * k.MultiplierToKb, 0)),
       0.96 * (c.RefPrice_826 + s.PM_Quantity * m.RefPrice_826 + s.KB_Quantity * ifnull(k.RefPrice_826 * k.MultiplierToKb, 0)),
       0.96 * (c.RefPrice_840 + s.PM_Quantity * m.RefPrice_840 + s.KB_Quantity * ifnull(k.RefPrice_840 * k.MultiplierToKb, 0)),
       0.96 * (c.RefPrice_250 + s.PM_Quantity * m.RefPrice_250 + s.KB_Quantity * ifnull(k.RefPrice_250 * k.MultiplierToKb, 0))
FROM product.StandardInverterCabinets s
JOIN product.InverterCabinets c ON c.ID = s.InverterCabinet_ID
JOIN product.PowerModules m ON m.ID = c.PM_ID
LEFT JOIN product.BatteryKB k ON k.ID = s.KB_ID
UNION ALL
SELECT 'StandardBatteryCabinets', s.ID, s.MnemonicCode,
       0.96 * (b.RefPrice_380 + s.KB_Quantity * k.RefPrice_380 * k.MultiplierToKb + s.CB_Quantity * ifnull(g.RefPrice_380, 0)),
       0.96 * (b.RefPrice_826 + s.KB_Quantity * k.RefPrice_826 * k.MultiplierToKb + s.CB_Quantity * ifnull(g.RefPrice_826, 0)),
       0.96 * (b.RefPrice_840 + s.KB_Quantity * k.RefPrice_840 * k.MultiplierToKb + s.CB_Quantity * ifnull(g.RefPrice_840, 0)),
       0.96 * (b.RefPrice_250 + s.KB_Quantity * k.RefPrice_250 * k.MultiplierToKb + s.CB_Quantity * ifnull(g.RefPrice_250, 0))
FROM product.StandardBatteryCabinets s
JOIN product.BatteryCabinets b ON b.ID = s.BatteryCabinet_ID
JOIN product.BatteryKB k ON k.ID = s.KB_ID
LEFT JOIN product.BatteryChargers g ON g.ID = s.CB_ID;
