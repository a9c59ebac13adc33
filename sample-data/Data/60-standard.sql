-- Ready-made models. A configuration whose cabinet, module count, inside kit and kit count equal a
-- standard inverter cabinet is offered under that model's code; battery cabinets likewise by model, kit,
-- kits per cabinet and chargers.

INSERT INTO StandardInverterCabinets (ID, InverterCabinet_ID, PM_Quantity, KB_ID, KB_Quantity, UseFamilyAsTitle, MnemonicCode, Description_ID) VALUES
(1,  1,  1,  1, 1, 0, 'ARD500I',     'IDS_PRODSTD_01'),
(2,  3,  1,  2, 1, 0, 'ARD1000I',    'IDS_PRODSTD_02'),
(3,  4,  1,  2, 1, 1, 'ARD1500I',    'IDS_PRODSTD_02'),
(4,  13, 1,  5, 1, 0, 'VLT1KI',      'IDS_PRODSTD_03'),
(5,  16, 1,  5, 1, 0, 'VLT3KI',      'IDS_PRODSTD_03'),
(6,  17, 1,  6, 2, 0, 'VLT6KI',      'IDS_PRODSTD_04'),
(7,  18, 1,  6, 2, 0, 'VLT10KI',     'IDS_PRODSTD_04'),
(8,  22, 1,  8, 1, 0, 'VRT1KI',      'IDS_PRODSTD_05'),
(9,  24, 1,  8, 2, 0, 'VRT3KI',      'IDS_PRODSTD_05'),
(10, 45, 6, 11, 2, 0, 'CRV60I',      'IDS_PRODSTD_06'),
(11, 45, 3, 11, 1, 0, 'CRV30I',      'IDS_PRODSTD_06'),
(12, 50, 4, -1, 0, 1, 'STX100',      'IDS_PRODSTD_07'),
(13, 28, 1, 10, 2, 0, 'TSR10I',      'IDS_PRODSTD_08'),
(14, 31, 1, -1, 0, 1, 'TSR30',       'IDS_PRODSTD_09'),
(15, 44, 2, 11, 1, 0, 'CRV20SI',     'IDS_PRODSTD_10');

INSERT INTO StandardBatteryCabinets (ID, BatteryCabinet_ID, KB_ID, KB_Quantity, CB_ID, CB_Quantity, MnemonicCode, Description_ID) VALUES
(1, 22,  6, 4, -1, 0, 'VLTBC4F',    'IDS_PRODSBC_01'),
(2, 23,  6, 6,  2, 1, 'VLTBC6FC',   'IDS_PRODSBC_02'),
(3, 23,  6, 6, -1, 0, 'VLTBC6F',    'IDS_PRODSBC_03'),
(4, 32, 11, 4, -1, 0, 'CRVBC4F',    'IDS_PRODSBC_04'),
(5, 33, 11, 6,  1, 1, 'CRVBC6FC',   'IDS_PRODSBC_05'),
(6, 27, 10, 4, -1, 0, 'TSRBC4F',    'IDS_PRODSBC_06'),
(7, 30, 13, 2, -1, 0, 'TXLBC2F',    'IDS_PRODSBC_07');

-- The runtime selector's model list, by family.
INSERT INTO ModelsForWizardRuntime (ID, Family_ID, InverterCabinet_ID, Description_ID, KB_ID, PM_Quantity) VALUES
(1,  4,  13, 'IDS_PRODRTM_01',  5, 1),
(2,  4,  16, 'IDS_PRODRTM_02',  5, 1),
(3,  4,  17, 'IDS_PRODRTM_03',  6, 1),
(4,  4,  18, 'IDS_PRODRTM_04',  6, 1),
(5,  4,  19, 'IDS_PRODRTM_05',  5, 1),
(6,  32, 23, 'IDS_PRODRTM_06',  8, 1),
(7,  32, 24, 'IDS_PRODRTM_07',  8, 1),
(8,  64, 28, 'IDS_PRODRTM_08', 10, 1),
(9,  64, 30, 'IDS_PRODRTM_09', 10, 1),
(10, 64, 33, 'IDS_PRODRTM_10', -1, 1),
(11, 8,  45, 'IDS_PRODRTM_11', 11, 3),
(12, 8,  45, 'IDS_PRODRTM_12', 11, 6),
(13, 8,  46, 'IDS_PRODRTM_13', 11, 9),
(14, 16, 50, 'IDS_PRODRTM_14', -1, 4),
(15, 16, 51, 'IDS_PRODRTM_15', -1, 8);
