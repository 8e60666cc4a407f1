-- Demo estate: two offices, their buildings and rooms, house natures, nature history
-- and room charge standards.
INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业, GYD_DZ, GYD_tel, 开始日期) VALUES ('01', '东城管理处', 'D01', 0, '建国路88弄1号底层', '021-63581200', '2015-01-01');
INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业, GYD_DZ, GYD_tel, 开始日期) VALUES ('02', '西城管理处', 'D02', 0, '长宁路300弄5号底层', '021-62257300', '2016-03-01');

INSERT INTO 房产信息编辑设定 (日期, 管理处, 锁定) VALUES ('2024-01-02 09:00:00', '01', 0);
INSERT INTO 房产信息编辑设定 (日期, 管理处, 锁定) VALUES ('2024-01-02 09:00:00', '02', 0);

INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅');
INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('02', '商铺');
INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('03', '办公');
INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('04', '车位');

INSERT INTO 楼宇属性 (楼宇属性) VALUES ('多层住宅');
INSERT INTO 楼宇属性 (楼宇属性) VALUES ('高层住宅');
INSERT INTO 楼宇属性 (楼宇属性) VALUES ('商住楼');
INSERT INTO 楼宇属性 (楼宇属性) VALUES ('写字楼');
INSERT INTO 楼宇属性 (楼宇属性) VALUES ('地下车库');

-- Buildings; 楼编号 is the handle the rows below use to find them.
INSERT INTO 楼表 (管理处, 楼编号, 楼宇属性, 地址1, 字1, 地址2, 字2, 地址3, 字3, 地址1_ENG, 地址2_ENG, 字2_ENG, 地址3_ENG, 字3_ENG, 开始日期, 验收, 层数, 建筑面积, L_Symj, L_车位面积, 备注, CZY_ID, updatedate)
SELECT v.column1, v.column2, v.column3, v.column4, v.column5, v.column6, v.column7, v.column8, v.column9, v.column10, v.column11, v.column12, v.column13, v.column14, v.column15, v.column16, v.column17, v.column18, v.column19, v.column20, v.column21, '1004', '2024-01-02 09:00:00'
FROM (VALUES
    ('01', 'D01-01', '高层住宅', '建国路', NULL, '88', '弄', '1', '号', 'Jianguo Road', 'Lane 88', NULL, 'No. 1', NULL, '2015-06-01', '合格', 18, 838.4, 838.4, 0, '东城一期'),
    ('01', 'D01-02', '多层住宅', '建国路', NULL, '88', '弄', '2', '号', 'Jianguo Road', 'Lane 88', NULL, 'No. 2', NULL, '2015-06-01', '合格', 6, 541.2, 541.2, 0, '东城一期'),
    ('01', 'D01-03', '商住楼', '东方路', NULL, '120', '号', NULL, NULL, 'Dongfang Road', 'No. 120', NULL, NULL, NULL, '2017-09-15', '整改后合格', 5, 612.0, 0, 0, '底层商铺，二层以上办公'),
    ('02', 'D02-01', '高层住宅', '长宁路', NULL, '300', '弄', '5', '号', 'Changning Road', 'Lane 300', NULL, 'No. 5', NULL, '2016-03-01', '合格', 24, 795.8, 795.8, 0, '西城花园'),
    ('02', 'D02-02', '地下车库', '长宁路', NULL, '300', '弄', '地下车库', NULL, 'Changning Road', 'Lane 300', NULL, 'Garage', NULL, '2016-03-01', '合格', 1, 75.0, 0, 75.0, '西城花园地下一层'),
    ('02', 'D02-03', '写字楼', '天山路', NULL, '66', '号', NULL, NULL, 'Tianshan Road', 'No. 66', NULL, NULL, NULL, '2018-05-20', '合格', 12, 690.0, 0, 0, '天山商务楼')
) v
ORDER BY v.column2;

-- Rooms: building, room, word, floor, layout, floor area, residential area, parking area, nature.
INSERT INTO 室表 (L_ID, 室, 字, 层次, 房型, 建筑面积, S_symj, 车位面积, 房屋性质, 开始日期)
SELECT b.L_ID, v.column2, v.column3, v.column4, v.column5, v.column6, v.column7, v.column8, v.column9, b.开始日期 || ' 09:00:00'
FROM (VALUES
    ('D01-01', '101', '室', 1, '两室一厅', 89.5, 89.5, 0, '01'),
    ('D01-01', '102', '室', 1, '三室两厅', 120.3, 120.3, 0, '01'),
    ('D01-01', '201', '室', 2, '两室一厅', 89.5, 89.5, 0, '01'),
    ('D01-01', '202', '室', 2, '三室两厅', 120.3, 120.3, 0, '01'),
    ('D01-01', '301', '室', 3, '两室一厅', 89.5, 89.5, 0, '01'),
    ('D01-01', '302', '室', 3, '三室两厅', 120.3, 120.3, 0, '01'),
    ('D01-01', '1801', '室', 18, '复式', 209.0, 209.0, 0, '01'),
    ('D01-02', '101', '室', 1, '一室一厅', 58.6, 58.6, 0, '01'),
    ('D01-02', '102', '室', 1, '两室一厅', 76.4, 76.4, 0, '01'),
    ('D01-02', '201', '室', 2, '一室一厅', 58.6, 58.6, 0, '01'),
    ('D01-02', '202', '室', 2, '两室一厅', 76.4, 76.4, 0, '01'),
    ('D01-02', '601', '室', 6, '两室两厅', 135.6, 135.6, 0, '01'),
    ('D01-02', '602', '室', 6, '两室两厅', 135.6, 135.6, 0, NULL),
    ('D01-03', '101', '室', 1, '商铺', 86.0, 0, 0, '02'),
    ('D01-03', '102', '室', 1, '商铺', 64.0, 0, 0, '02'),
    ('D01-03', '103', '室', 1, '商铺', 92.0, 0, 0, '02'),
    ('D01-03', '201', '室', 2, '办公', 150.0, 0, 0, '03'),
    ('D01-03', '301', '室', 3, '办公', 110.0, 0, 0, '03'),
    ('D01-03', '302', '室', 3, '办公', 110.0, 0, 0, '03'),
    ('D02-01', '101', '室', 1, '两室一厅', 92.3, 92.3, 0, '03'),
    ('D02-01', '102', '室', 1, '两室一厅', 92.3, 92.3, 0, '01'),
    ('D02-01', '501', '室', 5, '三室一厅', 108.7, 108.7, 0, '01'),
    ('D02-01', '502', '室', 5, '三室一厅', 108.7, 108.7, 0, '01'),
    ('D02-01', '1201', '室', 12, '三室两厅', 131.2, 131.2, 0, '01'),
    ('D02-01', '1202', '室', 12, '三室两厅', 131.2, 131.2, 0, '01'),
    ('D02-01', '2401', '室', 24, '复式', 131.2, 131.2, 0, NULL),
    ('D02-02', 'B001', '号车位', -1, '车位', 12.5, 0, 12.5, '04'),
    ('D02-02', 'B002', '号车位', -1, '车位', 12.5, 0, 12.5, '04'),
    ('D02-02', 'B003', '号车位', -1, '车位', 12.5, 0, 12.5, '04'),
    ('D02-02', 'B004', '号车位', -1, '车位', 12.5, 0, 12.5, '04'),
    ('D02-02', 'B005', '号车位', -1, '车位', 12.5, 0, 12.5, '04'),
    ('D02-02', 'B006', '号车位', -1, '车位', 12.5, 0, 12.5, '04'),
    ('D02-03', '801', '室', 8, '办公', 165.0, 0, 0, '03'),
    ('D02-03', '802', '室', 8, '办公', 180.0, 0, 0, '03'),
    ('D02-03', '901', '室', 9, '办公', 165.0, 0, 0, '03'),
    ('D02-03', '902', '室', 9, '办公', 180.0, 0, 0, '03')
) v JOIN 楼表 b ON b.楼编号 = v.column1
ORDER BY b.L_ID, v.column4, v.column2;

-- Nature history: the nature taken over with each building.
INSERT INTO WYXZ_GG (S_ID, FWXZ_DH, GG_GGRQ, GG_SM, CZY_DH, UpdateDate)
SELECT r.S_ID, r.房屋性质, b.开始日期, '产业接管默认', '1004', b.开始日期 || ' 09:00:00'
FROM 室表 r JOIN 楼表 b ON b.L_ID = r.L_ID
WHERE r.房屋性质 IS NOT NULL AND NOT (b.楼编号 = 'D01-03' AND r.室 = '103') AND NOT (b.楼编号 = 'D02-01' AND r.室 = '101')
ORDER BY r.S_ID;

-- Two rooms whose nature changed later.
INSERT INTO WYXZ_GG (S_ID, FWXZ_DH, GG_GGRQ, WENHAO, GG_SM, CZY_DH, UpdateDate)
SELECT r.S_ID, v.column3, v.column4, v.column5, v.column6, '1002', v.column4 || ' 10:30:00'
FROM (VALUES
    ('D01-03', '103', '01', '2017-09-15', NULL, '产业接管默认'),
    ('D01-03', '103', '02', '2020-07-01', '东房〔2020〕15号', '住改商'),
    ('D02-01', '101', '01', '2016-03-01', NULL, '产业接管默认'),
    ('D02-01', '101', '03', '2022-03-01', '西房〔2022〕8号', '改作社区服务办公')
) v JOIN 楼表 b ON b.楼编号 = v.column1 JOIN 室表 r ON r.L_ID = b.L_ID AND r.室 = v.column2
ORDER BY r.S_ID, v.column4;

-- Room charge standards by nature and floor area: 01 物业管理费, 02 水费, 04 停车费, 05 公共维修基金.
INSERT INTO WYZJ_TZ (S_ID, TZ_LX, TZ_TZRQ, TZ_JE, TZ_BZJETZS, TZ_SM, Histroy)
SELECT r.S_ID, v.column2, b.开始日期, v.column5, v.column5, '新增', 0
FROM (VALUES
    ('01', '01', 0, 100, 150.00),
    ('01', '01', 100, 10000, 210.00),
    ('01', '02', 0, 10000, 20.00),
    ('01', '05', 0, 10000, 30.00),
    ('02', '01', 0, 10000, 480.00),
    ('02', '05', 0, 10000, 60.00),
    ('03', '01', 0, 10000, 360.00),
    ('03', '05', 0, 10000, 45.00),
    ('04', '04', 0, 10000, 300.00)
) v JOIN 室表 r ON r.房屋性质 = v.column1 AND r.建筑面积 >= v.column3 AND r.建筑面积 < v.column4
JOIN 楼表 b ON b.L_ID = r.L_ID
ORDER BY v.column1, v.column2, v.column3, r.S_ID;
