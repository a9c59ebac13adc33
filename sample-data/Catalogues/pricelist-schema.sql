-- Price list of one country catalogue: public prices by public product code, the currency, and the
-- marker and catalogue code that make the file acceptable.

CREATE TABLE Items (ProductCode TEXT NOT NULL, Price REAL NOT NULL);
CREATE INDEX "Items.IndexMain" ON Items(ProductCode COLLATE NOCASE);

CREATE TABLE Info (Key TEXT NOT NULL, Code TEXT NOT NULL, Validity TEXT NOT NULL);

CREATE TABLE Settings (CurrencyChar TEXT NOT NULL, NumDecimals INTEGER NOT NULL);
