-- Pictures, drawn by the build (tools/kvxdraw) from pictures.csv and read from the picture folder.
-- Slice images are side views for the layout picture; frontal images are front views of the same IDs.

INSERT INTO SliceImages (ID, Image, Comments) VALUES
(1,  readfile('slice_01.jpg'), 'Line-interactive tower'),
(2,  readfile('slice_02.jpg'), 'On-line tower 1-3 kVA'),
(3,  readfile('slice_03.jpg'), 'On-line tower 6-10 kVA'),
(4,  readfile('slice_04.jpg'), 'Line-interactive rack'),
(5,  readfile('slice_05.jpg'), 'On-line rack 2U'),
(6,  readfile('slice_06.jpg'), 'On-line rack 3U'),
(7,  readfile('slice_07.jpg'), 'Three-phase tower 10-40 kVA'),
(8,  readfile('slice_08.jpg'), 'Three-phase tower 60-120 kVA'),
(9,  readfile('slice_09.jpg'), 'Three-phase cabinet 160-500 kVA'),
(10, readfile('slice_10.jpg'), 'Modular frame, small'),
(11, readfile('slice_11.jpg'), 'Modular frame, large'),
(12, readfile('slice_12.jpg'), 'Modular rack frame'),
(13, readfile('slice_13.jpg'), 'Battery cabinet, small'),
(14, readfile('slice_14.jpg'), 'Battery cabinet, medium'),
(15, readfile('slice_15.jpg'), 'Battery cabinet, large'),
(16, readfile('slice_16.jpg'), 'Battery rack pack 2U'),
(17, readfile('slice_17.jpg'), 'Battery rack pack 3U'),
(18, readfile('slice_18.jpg'), 'Modular battery cabinet');

INSERT INTO FrontalImages (ID, Image, Comments)
SELECT ID, readfile('front_' || substr('0' || ID, -2) || '.jpg'), Comments FROM SliceImages;

-- The version is the program's (ProgramVersion comes from the build's constants).
INSERT INTO OemData (ID, OemName, ProductName, Copyright, HomePage, VersionMajor, VersionMinor, MainLogo_Image, InfoLogo_Image, ReportHeader_Image)
SELECT 0, 'Arvenor Power Systems', 'Korvexa', '© 2026 Arvenor Power Systems. All rights reserved.', 'https://www.arvenor.example/korvexa', Major, Minor,
 readfile('main_logo.png'), readfile('info_logo.png'), readfile('report_header.png') FROM ProgramVersion;

INSERT INTO Info (Major, Minor, Release, Build) VALUES (2026, 12, 1, 0);
