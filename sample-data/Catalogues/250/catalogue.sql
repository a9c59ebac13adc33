-- France. No price list is published for this catalogue: the program runs without prices.

INSERT INTO Info (Version, Code) VALUES ('20261105', '250');

INSERT INTO Transcode (InternalCode, LocalCode) SELECT MnemonicCode, 'FR-' || MnemonicCode FROM ProductItems;

-- A switch without a value keeps its default.
INSERT INTO Options (ID, Option, Value) VALUES
(1, 'RESULTS.CUSTOMIZE.ITEMS_LIST.DIVIDE_BY_CATEGORY', NULL);

INSERT INTO InverterCabinets (ID, Enabled) SELECT ID, 1 FROM product.InverterCabinets WHERE InternationalVoltage = 1;
INSERT INTO BatteryCabinets (ID, Enabled) SELECT ID, 1 FROM product.BatteryCabinets;
INSERT INTO Accessories (ID, Enabled) SELECT ID, 1 FROM product.Accessories;
INSERT INTO Services (ID, Enabled) SELECT ID, 1 FROM product.Services;
