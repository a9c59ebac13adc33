-- Product families. IDs are distinct powers of two so that a set of families is the sum of its IDs.
-- Technology: 1, 2 line-interactive; 3, 4 on-line conventional; 5, 6 on-line modular.
-- Cabinet_ID: 1 tower, 2 rack, 0 any form.

INSERT INTO Families (ID, Description, Cabinet_ID, Technology_ID, Redoundancy, PowerScalability, RuntimeScalability, MaxPower_W, MaxPower_VA, ExtraBatteryCharger, Comments) VALUES
(1,   'Ardent',     1, 1, 0, 0, 0,    900,   1500, 0, 'Line-interactive desktop and tower, 500-1500 VA'),
(2,   'Ardent RT',  2, 2, 0, 0, 1,   2700,   3000, 0, 'Line-interactive rack/tower, 1-3 kVA, external battery packs'),
(4,   'Veltra',     1, 3, 0, 0, 1,   9000,  10000, 1, 'On-line double conversion tower, 1-10 kVA'),
(32,  'Veltra RT',  2, 4, 0, 0, 1,   6000,   6000, 1, 'On-line double conversion rack/tower, 1-6 kVA'),
(64,  'Tessar',     1, 3, 1, 1, 1, 108000, 120000, 1, 'On-line three-phase tower, 10-120 kVA, parallel up to 4'),
(128, 'Tessar XL',  0, 4, 1, 1, 1, 500000, 500000, 1, 'On-line three-phase, 160-500 kVA, parallel up to 6'),
(8,   'Corvane',    1, 5, 1, 1, 1, 120000, 120000, 1, 'Modular on-line, 10 kW single-phase power modules'),
(256, 'Corvane HE', 1, 6, 1, 1, 1, 120000, 120000, 1, 'Modular on-line, high-efficiency 10 kW modules'),
(16,  'Stellix',    1, 5, 1, 1, 1, 600000, 600000, 1, 'Modular on-line, 25 kW three-phase power modules'),
(512, 'Stellix HE', 1, 6, 1, 1, 1, 500000, 500000, 1, 'Modular on-line, high-efficiency 50 kW modules');
