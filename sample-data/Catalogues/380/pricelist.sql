-- Italy: list prices in EUR, two decimals.
INSERT INTO Items (ProductCode, Price)
SELECT t.LocalCode, round(p.RefPrice_380 * 1.38, 2) FROM Catalogue.Transcode t JOIN ProductItems p ON p.MnemonicCode = t.InternalCode;
INSERT INTO Info (Key, Code, Validity) SELECT Marker, '380', '20261231' FROM BuildConstants;
INSERT INTO Settings (CurrencyChar, NumDecimals) VALUES ('€', 2);
