-- Devices database of the sample installation (Data/Devices.kv4): the known devices the advanced
-- selector offers, one table per category, each row a device model and its power draw in watts.
--
-- Every category table is reached by ID through its unique main index. SQLite keeps index names per
-- database, so each table's index is named after the table: "<Table>.IndexMain".
-- Brands reach the engine's queries as bound values, so any text is a valid brand.

CREATE TABLE Server (
    ID INTEGER PRIMARY KEY,
    Brand TEXT NOT NULL,
    Model TEXT NOT NULL,
    Power_W INTEGER NOT NULL CHECK (Power_W > 0),
    UNIQUE (Brand, Model)
);
CREATE UNIQUE INDEX "Server.IndexMain" ON Server (ID);

CREATE TABLE Workstation (
    ID INTEGER PRIMARY KEY,
    Brand TEXT NOT NULL,
    Model TEXT NOT NULL,
    Power_W INTEGER NOT NULL CHECK (Power_W > 0),
    UNIQUE (Brand, Model)
);
CREATE UNIQUE INDEX "Workstation.IndexMain" ON Workstation (ID);

CREATE TABLE Networking (
    ID INTEGER PRIMARY KEY,
    Brand TEXT NOT NULL,
    Model TEXT NOT NULL,
    Power_W INTEGER NOT NULL CHECK (Power_W > 0),
    UNIQUE (Brand, Model)
);
CREATE UNIQUE INDEX "Networking.IndexMain" ON Networking (ID);

CREATE TABLE Storage (
    ID INTEGER PRIMARY KEY,
    Brand TEXT NOT NULL,
    Model TEXT NOT NULL,
    Power_W INTEGER NOT NULL CHECK (Power_W > 0),
    UNIQUE (Brand, Model)
);
CREATE UNIQUE INDEX "Storage.IndexMain" ON Storage (ID);

CREATE TABLE Telecom (
    ID INTEGER PRIMARY KEY,
    Brand TEXT NOT NULL,
    Model TEXT NOT NULL,
    Power_W INTEGER NOT NULL CHECK (Power_W > 0),
    UNIQUE (Brand, Model)
);
CREATE UNIQUE INDEX "Telecom.IndexMain" ON Telecom (ID);

-- Version of this database, one row.
CREATE TABLE Info (
    Major INTEGER,
    Minor INTEGER,
    Release INTEGER,
    Build INTEGER
);
