-- A catalogue that sells the whole (grown) range: every item enabled, every code transcoded.
INSERT INTO Info (Version, Code) VALUES ('20261201', '380');
INSERT INTO Transcode (InternalCode, LocalCode) SELECT MnemonicCode, 'IT.' || MnemonicCode FROM ProductItems;
INSERT INTO Options (ID, Option, Value) VALUES (1, 'RESULTS.CUSTOMIZE.ITEMS_LIST.DIVIDE_BY_CATEGORY', '0');
INSERT INTO InverterCabinets (ID, Enabled) SELECT ID, 1 FROM product.InverterCabinets;
INSERT INTO BatteryCabinets (ID, Enabled) SELECT ID, 1 FROM product.BatteryCabinets;
INSERT INTO Accessories (ID, Enabled) SELECT ID, 1 FROM product.Accessories;
INSERT INTO Services (ID, Enabled) SELECT ID, 1 FROM product.Services;
