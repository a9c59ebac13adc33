-- United States. Prices in USD. North-American voltage and UL-listed models, plus the three-phase range
-- for export projects.

INSERT INTO Info (Version, Code) VALUES ('20261201', '840');

INSERT INTO Transcode (InternalCode, LocalCode) SELECT MnemonicCode, 'US' || replace(MnemonicCode, '-', '') FROM ProductItems;

-- Names are compared in upper case; a value that is not a boolean leaves the switch off.
INSERT INTO Options (ID, Option, Value) VALUES
(1, 'searchparams.base.allow_custom_batteries', '0'),
(2, 'Results.Customize.Items_List.Divide_By_Category', 'maybe');

INSERT INTO InverterCabinets (ID, Enabled)
SELECT ID, CASE WHEN MnemonicCode = 'ARD-0500' THEN 0 ELSE 1 END FROM product.InverterCabinets
WHERE InternationalVoltage = 0 OR InCfg_Three = 1 OR MnemonicCode = 'ARD-0500';
INSERT INTO BatteryCabinets (ID, Enabled) SELECT ID, 1 FROM product.BatteryCabinets;
INSERT INTO Accessories (ID, Enabled) SELECT ID, 1 FROM product.Accessories;
-- Battery replacement plans are sold by partners in this market.
INSERT INTO Services (ID, Enabled) SELECT ID, CASE WHEN ID = 205 THEN 0 ELSE 1 END FROM product.Services;
