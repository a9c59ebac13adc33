-- Rows of the sample devices database. The brands are made up. IDs are numbered per category
-- (1xxx servers, 2xxx workstations, 3xxx networking, 4xxx storage, 5xxx telecom) so that an ID seen
-- in a saved device list or a log tells its category at a glance.
-- Rows of one brand are deliberately not in model order: the engine sorts them itself.

INSERT INTO Info (Major, Minor, Release, Build) VALUES (2026, 12, 1, 0);

INSERT INTO Server (ID, Brand, Model, Power_W) VALUES
    (1001, 'Tavrenn', 'TR-2240 2U', 750),
    (1002, 'Tavrenn', 'TR-1110 1U', 290),
    (1003, 'Tavrenn', 'TR-4800 4U GPU', 1950),
    (1004, 'Tavrenn', 'TR-1220 1U dual socket', 450),
    (1005, 'Tavrenn', 'TR-2480 2U storage', 900),
    (1006, 'Quostel', 'QS rack 320', 620),
    (1007, 'Quostel', 'QS edge 100', 160),
    (1008, 'Quostel', 'QS rack 210', 420),
    (1009, 'Quostel', 'QS blade chassis 8', 1800),
    (1010, 'Helmfort', 'HF-S1 tower', 220),
    (1011, 'Helmfort', 'HF-R4 4U', 1100),
    (1012, 'Helmfort', 'HF-R2 2U', 680),
    (1013, 'Ardovane Systems', 'AV 2U compute', 720),
    (1014, 'Ardovane Systems', 'AV 1U compute', 380),
    (1015, 'Ardovane Systems', 'AV 4U GPU node', 1900),
    (1016, 'Ardovane Systems', 'AV 2U memory', 980),
    (1017, 'Ferrétec', 'FX-220 rack', 400),
    (1018, 'Ferrétec', 'FX-110 micro', 150),
    (1019, 'Ferrétec', 'FX-440 rack', 820);

INSERT INTO Workstation (ID, Brand, Model, Power_W) VALUES
    (2001, 'Tavrenn', 'TW-500 tower', 350),
    (2002, 'Tavrenn', 'TW-300 compact', 210),
    (2003, 'Tavrenn', 'TW-900 render', 900),
    (2004, 'Tavrenn', 'TW-700 CAD', 650),
    (2005, 'Velquist', 'VQ Studio S', 280),
    (2006, 'Velquist', 'VQ Studio XL', 850),
    (2007, 'Velquist', 'VQ Studio M', 450),
    (2008, 'Helmfort', 'HF-W3 engineering', 520),
    (2009, 'Helmfort', 'HF-W1 office', 200),
    (2010, 'Helmfort', 'HF-W5 dual CPU', 780),
    (2011, 'Ardovane Systems', 'AV Desk 8', 480),
    (2012, 'Ardovane Systems', 'AV Desk 4', 300),
    (2013, 'Ardovane Systems', 'AV Vision GPU', 880),
    (2014, 'Ferrétec', 'FX-W pro', 560),
    (2015, 'Ferrétec', 'FX-W mini', 230),
    (2016, 'Ferrétec', 'FX-W max', 740);

INSERT INTO Networking (ID, Brand, Model, Power_W) VALUES
    (3001, 'O''Rourke Networks', 'ORN-SW 24G switch', 45),
    (3002, 'O''Rourke Networks', 'ORN-AP 2 access point', 20),
    (3003, 'O''Rourke Networks', 'ORN-SW 48G PoE switch', 740),
    (3004, 'O''Rourke Networks', 'ORN-CR 9000 core router', 1500),
    (3005, 'O''Rourke Networks', 'ORN-AP 6 outdoor access point', 32),
    (3006, 'Quostel', 'QN-RT 800 edge router', 450),
    (3007, 'Quostel', 'QN-FW 300 firewall', 120),
    (3008, 'Quostel', 'QN-RT 100 branch router', 40),
    (3009, 'Quostel', 'QN-FW 1200 firewall', 650),
    (3010, 'Lumivar', 'LV Switch 24 PoE', 410),
    (3011, 'Lumivar', 'LV Switch 8', 22),
    (3012, 'Lumivar', 'LV Spine 32x100G', 980),
    (3013, 'Lumivar', 'LV Switch 48 10G', 280),
    (3014, 'Skelbrook', 'SB Gate 500 firewall', 350),
    (3015, 'Skelbrook', 'SB Gate 50 firewall', 55),
    (3016, 'Skelbrook', 'SB Mesh access point', 25),
    (3017, 'Tavrenn', 'TN Fabric 64 chassis switch', 1350);

INSERT INTO Storage (ID, Brand, Model, Power_W) VALUES
    (4001, 'Ardovane Systems', 'AV NAS 12 bay', 280),
    (4002, 'Ardovane Systems', 'AV NAS 4 bay', 110),
    (4003, 'Ardovane Systems', 'AV SAN 4U 60 drives', 1600),
    (4004, 'Ardovane Systems', 'AV SAN 2U 24 drives', 850),
    (4005, 'Helmfort', 'HF Store 24', 520),
    (4006, 'Helmfort', 'HF Store 8', 190),
    (4007, 'Helmfort', 'HF Array X', 2400),
    (4008, 'Dravonix', 'DX Tape library 80 slots', 450),
    (4009, 'Dravonix', 'DX Tape 1 drive', 120),
    (4010, 'Dravonix', 'DX Tape library 560 slots', 1300),
    (4011, 'Dravonix', 'DX Tape library 24 slots', 260),
    (4012, 'Velquist', 'VQ Flash 6U', 2900),
    (4013, 'Velquist', 'VQ Flash 2U', 950),
    (4014, 'Ferrétec', 'FX SAN 40', 1200),
    (4015, 'Ferrétec', 'FX NAS 16', 340),
    (4016, 'Ferrétec', 'FX Object 90', 3000);

INSERT INTO Telecom (ID, Brand, Model, Power_W) VALUES
    (5001, 'Quostel', 'QT PBX 500', 180),
    (5002, 'Quostel', 'QT PBX 50', 45),
    (5003, 'Quostel', 'QT Media Gateway 63 E1', 650),
    (5004, 'Quostel', 'QT Media Gateway 8 E1', 140),
    (5005, 'O''Rourke Networks', 'ORN Small Cell', 30),
    (5006, 'O''Rourke Networks', 'ORN Macro base station', 2500),
    (5007, 'O''Rourke Networks', 'ORN Radio Unit 4T4R', 480),
    (5008, 'Lumivar', 'LV SBC 2000', 260),
    (5009, 'Lumivar', 'LV IP-PBX rack', 120),
    (5010, 'Korbeth Telecom', 'KT gNodeB baseband', 900),
    (5011, 'Korbeth Telecom', 'KT eNodeB indoor', 350),
    (5012, 'Korbeth Telecom', 'KT Microwave link', 75),
    (5013, 'Korbeth Telecom', 'KT DSLAM 192 ports', 1100),
    (5014, 'Skelbrook', 'SB Voice gateway 4', 35),
    (5015, 'Skelbrook', 'SB Voice gateway 32', 95),
    (5016, 'Skelbrook', 'SB Core switch T', 1800);
