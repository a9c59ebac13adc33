-- United Kingdom: list prices in GBP, two decimals. Some codes are written in lower case in this file;
-- prices are found regardless of letter case.
INSERT INTO Items (ProductCode, Price)
SELECT CASE WHEN p.Kind = 'Covers' THEN lower(t.LocalCode) ELSE t.LocalCode END, round(p.RefPrice_826 * 1.38, 2)
FROM Catalogue.Transcode t JOIN ProductItems p ON p.MnemonicCode = t.InternalCode;
INSERT INTO Info (Key, Code, Validity) SELECT Marker, '826', '20270331' FROM BuildConstants;
INSERT INTO Settings (CurrencyChar, NumDecimals) VALUES ('£', 2);
