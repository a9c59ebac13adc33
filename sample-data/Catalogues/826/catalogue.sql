-- United Kingdom. Prices in GBP. Users may size for their own batteries.

INSERT INTO Info (Version, Code) VALUES ('20261020', '826');

-- The premium network card has no UK code yet: it is offered without code and price.
INSERT INTO Transcode (InternalCode, LocalCode)
SELECT MnemonicCode, 'UK-' || MnemonicCode FROM ProductItems WHERE MnemonicCode <> 'ACC-NMC-PRO';

INSERT INTO Options (ID, Option, Value) VALUES
(1, 'SEARCHPARAMS.BASE.ALLOW_CUSTOM_BATTERIES', 'True'),
(2, 'RESULTS.CUSTOMIZE.ITEMS_LIST.DIVIDE_BY_CATEGORY', 'false');

-- International models, without the largest Stellix frame.
INSERT INTO InverterCabinets (ID, Enabled)
SELECT ID, 1 FROM product.InverterCabinets WHERE InternationalVoltage = 1 AND MnemonicCode <> 'STX-F12';
INSERT INTO BatteryCabinets (ID, Enabled) SELECT ID, 1 FROM product.BatteryCabinets;
-- The remote panel is not listed at all.
INSERT INTO Accessories (ID, Enabled) SELECT ID, 1 FROM product.Accessories WHERE ID <> 110;
-- No operator training offered.
INSERT INTO Services (ID, Enabled) SELECT ID, CASE WHEN ID = 206 THEN 0 ELSE 1 END FROM product.Services;
