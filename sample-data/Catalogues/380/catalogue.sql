-- Italy. Prices in EUR. The components list is shown divided by category.

INSERT INTO Info (Version, Code) VALUES ('20261115', '380');

INSERT INTO Transcode (InternalCode, LocalCode) SELECT MnemonicCode, 'IT.' || MnemonicCode FROM ProductItems;

INSERT INTO Options (ID, Option, Value) VALUES
(1, 'RESULTS.CUSTOMIZE.ITEMS_LIST.DIVIDE_BY_CATEGORY', '1'),
(2, 'SEARCHPARAMS.BASE.ALLOW_CUSTOM_BATTERIES', 'False');

-- International models only; the long-runtime Veltra without batteries is not sold here.
INSERT INTO InverterCabinets (ID, Enabled)
SELECT ID, CASE WHEN MnemonicCode = 'VLT-10K-B' THEN 0 ELSE 1 END FROM product.InverterCabinets WHERE InternationalVoltage = 1;
-- The 6 kVA rack battery pack is not sold here.
INSERT INTO BatteryCabinets (ID, Enabled) SELECT ID, CASE WHEN ID = 26 THEN 0 ELSE 1 END FROM product.BatteryCabinets;
-- No seismic kit in this market.
INSERT INTO Accessories (ID, Enabled) SELECT ID, CASE WHEN ID = 109 THEN 0 ELSE 1 END FROM product.Accessories;
INSERT INTO Services (ID, Enabled) SELECT ID, 1 FROM product.Services;
