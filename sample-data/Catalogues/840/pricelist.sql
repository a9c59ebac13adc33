-- United States: list prices in whole USD.
INSERT INTO Items (ProductCode, Price)
SELECT t.LocalCode, round(p.RefPrice_840 * 1.30) FROM Catalogue.Transcode t JOIN ProductItems p ON p.MnemonicCode = t.InternalCode;
INSERT INTO Info (Key, Code, Validity) SELECT Marker, '840', '20261231' FROM BuildConstants;
INSERT INTO Settings (CurrencyChar, NumDecimals) VALUES ('$', 0);
