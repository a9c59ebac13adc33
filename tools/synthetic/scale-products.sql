-- Grows the sample product range for benchmarks: every inverter cabinet gets (Factor - 1) copies with
-- IDs offset by 1000 per copy, their own codes and slightly different prices, so that a search meets
-- Factor times the candidates and battery options of the sample. Expects a temporary table
-- Scale(Factor) made by the generator.

CREATE TEMP TABLE Copies AS
WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n + 1 < (SELECT Factor FROM Scale))
SELECT n FROM k WHERE (SELECT Factor FROM Scale) > 1;

INSERT INTO InverterCabinets
SELECT c.ID + 1000 * k.n, Family_ID, CabinetType_ID, Technology_ID, UL_Certificate, InCfg_Single, InCfg_Three,
       OutCfg_Single, OutCfg_Three, OutCfg_ThreeSingle, InternationalVoltage, PM_ID, PM_MinNumber, PM_MaxNumber,
       PM_Splittable, Parallel_MaxNumber, CustomBatteries, KB_ID, KB_Installed, KB_MaxNumber, KB_DifferentAllowed,
       KB_AutoThresholds, KB_PowerThreshold, BatteryCabinet_ID, BatteryCabinet_MaxNumber, CB_ID, CB_MaxNumber,
       CoversForPM_ID, CoversForKB_ID, HardwareAccessories, ManagementAccessories, ServiceAccessories,
       SliceImageRack_ID, SliceImageTower_ID, MnemonicCode || '-X' || k.n, Description_ID, Weight, Dimensions_Tower,
       Dimensions_Rack, 'synthetic copy ' || k.n,
       round(RefPrice_380 * (1 + k.n * 0.0007)), round(RefPrice_826 * (1 + k.n * 0.0007)),
       round(RefPrice_840 * (1 + k.n * 0.0007)), round(RefPrice_250 * (1 + k.n * 0.0007))
FROM InverterCabinets c, Copies k
WHERE c.ID < 1000;

DROP TABLE Copies;
