-- Country catalogue: which part of the range one country sells, under which public codes, with which
-- switches. IDs are those of the same items in the product database; an item without a row, or with
-- Enabled 0, is not sold in the country.

CREATE TABLE Info (Version TEXT NOT NULL, Code TEXT NOT NULL);

CREATE TABLE Transcode (InternalCode TEXT PRIMARY KEY, LocalCode TEXT NOT NULL);
CREATE UNIQUE INDEX "Transcode.IndexMain" ON Transcode(InternalCode);

CREATE TABLE Options (ID INTEGER PRIMARY KEY, Option TEXT NOT NULL, Value TEXT);
CREATE UNIQUE INDEX "Options.IndexMain" ON Options(ID);

CREATE TABLE Services (ID INTEGER PRIMARY KEY, Enabled INTEGER NOT NULL);
CREATE UNIQUE INDEX "Services.IndexMain" ON Services(ID);

CREATE TABLE Accessories (ID INTEGER PRIMARY KEY, Enabled INTEGER NOT NULL);
CREATE UNIQUE INDEX "Accessories.IndexMain" ON Accessories(ID);

CREATE TABLE BatteryCabinets (ID INTEGER PRIMARY KEY, Enabled INTEGER NOT NULL);
CREATE UNIQUE INDEX "BatteryCabinets.IndexMain" ON BatteryCabinets(ID);

CREATE TABLE InverterCabinets (ID INTEGER PRIMARY KEY, Enabled INTEGER NOT NULL);
CREATE UNIQUE INDEX "InverterCabinets.IndexMain" ON InverterCabinets(ID);
