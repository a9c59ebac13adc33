-- Hardware and management accessories, and services. Accessories of one group are alternatives of each
-- other; InverterMultiplier: one per parallel cabinet.

INSERT INTO Accessories (ID, "Group", InverterMultiplier, MnemonicCode, Description_ID, RefPrice_380) VALUES
(101, 1, 1, 'ACC-NMC',     'IDS_PRODACC_01',  320),
(102, 1, 1, 'ACC-NMC-PRO', 'IDS_PRODACC_02',  480),
(103, 2, 1, 'ACC-RELAY',   'IDS_PRODACC_03',  190),
(104, 2, 1, 'ACC-MODBUS',  'IDS_PRODACC_04',  260),
(105, 3, 0, 'ACC-ENVSENS', 'IDS_PRODACC_05',  140),
(106, 4, 0, 'ACC-MBS',     'IDS_PRODACC_06',  690),
(107, 5, 1, 'ACC-RAILKIT', 'IDS_PRODACC_07',   85),
(108, 6, 1, 'ACC-PARKIT',  'IDS_PRODACC_08', 1150),
(109, 7, 1, 'ACC-SEISMIC', 'IDS_PRODACC_09',  540),
(110, 8, 0, 'ACC-REMPANEL','IDS_PRODACC_10',  870),
(121, 10, 0, 'SW-SHUTDOWN', 'IDS_PRODACC_11', 150),
(122, 11, 0, 'SW-VIRTUAL',  'IDS_PRODACC_12', 390),
(123, 12, 0, 'SW-MONITOR',  'IDS_PRODACC_13', 620);

INSERT INTO Services (ID, "Group", MnemonicCode, Description_ID, RefPrice_380) VALUES
(201, 20, 'SRV-STARTUP', 'IDS_PRODSRV_01',  450),
(202, 21, 'SRV-WTY3',    'IDS_PRODSRV_02',  180),
(203, 21, 'SRV-WTY5',    'IDS_PRODSRV_03',  390),
(204, 22, 'SRV-MAINT',   'IDS_PRODSRV_04',  680),
(205, 23, 'SRV-BATTPLAN','IDS_PRODSRV_05', 1200),
(206, 24, 'SRV-TRAINING','IDS_PRODSRV_06',  560);
