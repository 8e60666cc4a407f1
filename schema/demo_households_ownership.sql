-- Demo change history, owners' committees and owner fund accounts, and the rights of the
-- property post (G02) to the change desk and the committees screen.

-- The arrival of every household that has moved in, the move-out of the one that left,
-- and one later rename.
INSERT INTO 业主信息变更 (S_ID, ZH_ID, 签报文号, 变更日期, 说明, 姓名, 购房日期, 进户日期, 开始收费日期, 联系方式, 工作单位, 身份证)
SELECT S_ID, ZH_ID, '进户-' || CAST(ZH_ID AS TEXT), 进户日期, '新进户', 姓名, 购房日期, 进户日期, 开始收费日期, 移动电话, 工作单位, 身份证
FROM 业主表 WHERE 进户日期 IS NOT NULL
ORDER BY ZH_ID;

INSERT INTO 业主信息变更 (S_ID, ZH_ID, 签报文号, 变更日期, 说明, 姓名, 备注)
SELECT S_ID, ZH_ID, '迁出-' || CAST(ZH_ID AS TEXT), 退户日期, '迁出', 姓名, 备注
FROM 业主表 WHERE 说明 = '迁出' AND 退户日期 IS NOT NULL
ORDER BY ZH_ID;

INSERT INTO 业主信息变更 (S_ID, ZH_ID, 签报文号, 变更日期, 说明, 姓名, 联系方式, 工作单位, 身份证, 备注)
SELECT S_ID, ZH_ID, '东房〔2023〕更字21号', '2023-05-08', '更名', 姓名, 移动电话, 工作单位, 身份证, '继承更名'
FROM 业主表 WHERE ZH_ID = (SELECT MAX(ZH_ID) FROM 业主表 WHERE 说明 = '新进户' AND 进户日期 IS NOT NULL);

-- Owners' committees: one of each office, with the office's residential buildings.
INSERT INTO YWH (GYD_DH, YWH_MC, ywh_bh, ywh_dz, ywh_dh, ywh_zr, ywh_zh, ywh_khyh, ywh_bz, CZY_ID, updatedate, interacted)
VALUES ('01', '建国路88弄业主委员会', '3101001', '建国路88弄1号底层', '021-63581201', '周立群', '31001520313050012345', '建行', NULL, '1004', '2024-01-02', 0);
INSERT INTO YWH (GYD_DH, YWH_MC, ywh_bh, ywh_dz, ywh_dh, ywh_zr, ywh_zh, ywh_khyh, ywh_bz, CZY_ID, updatedate, interacted)
VALUES ('02', '西城花园业主委员会', '3101002001', '长宁路300弄5号底层', '021-62257301', '孙海燕', '31001520313050067890', '工行', '第二届', '1004', '2024-01-02', 0);

INSERT INTO YWH_FW (YWH_ID, L_ID, CZY_ID, updatedate, interacted)
SELECT Y.YWH_ID, L.L_ID, '1004', '2024-01-02', 0
FROM 楼表 L JOIN YWH Y ON Y.GYD_DH = L.管理处
WHERE L.楼编号 IN ('D01-01', 'D01-02', 'D02-01')
ORDER BY L.L_ID, Y.YWH_ID;

-- Fund accounts of the first rooms of the committee of office 01.
INSERT INTO ZHSZ (S_ID, FWXZ_DH, SZ_ZH, SZ_YZ, SZ_WXJJ, SZ_JFJJ, SZ_DTJJ, SZ_GFRQ, SZ_FTRQ, SZ_KHRQ)
SELECT S.S_ID, S.房屋性质, '3101001' || substr('00000000000' || CAST(S.S_ID AS TEXT), length(CAST(S.S_ID AS TEXT)) + 1, 11),
       COALESCE(H.姓名, '业主'), 2000, 300, 150, H.购房日期, '2016-01-01', '2016-01-15'
FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID
LEFT JOIN 业主表 H ON H.S_ID = S.S_ID AND H.说明 = '新进户'
WHERE L.楼编号 = 'D01-01' AND S.房屋性质 IS NOT NULL AND S.室 IN ('101', '102', '201')
ORDER BY S.S_ID;

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '业户变更处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '业主委员会设置', 1);
