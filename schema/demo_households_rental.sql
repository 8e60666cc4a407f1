-- Demo public rental flats of office 01, in building D01-02 (建国路88弄2号): the kits and
-- lookup lists of the office; 101 let with an accepted check-in and a standard kit, 102 let
-- with an accepted check-in and a leased air conditioner, 201 vacant (no household in
-- demo_households.sql). The property post (G02) holds both public rental entries.

INSERT INTO 公租房配套设备类别及形式 (管理处, 内容, 类别, 终止) VALUES ('01', '家具', 1, 0);
INSERT INTO 公租房配套设备类别及形式 (管理处, 内容, 类别, 终止) VALUES ('01', '家电', 1, 0);
INSERT INTO 公租房配套设备类别及形式 (管理处, 内容, 类别, 终止) VALUES ('01', '厨卫设施', 1, 0);
INSERT INTO 公租房配套设备产权及维修单位设置 (管理处, 产权, 名称, 联系电话, 联系人, 终止) VALUES ('01', 1, '东城管理处', '021-63581200', '王建', 0);
INSERT INTO 公租房配套设备产权及维修单位设置 (管理处, 产权, 名称, 联系电话, 联系人, 终止) VALUES ('01', 1, '市公租房运营中心', '021-63500001', NULL, 0);
INSERT INTO 公租房配套设备产权及维修单位设置 (管理处, 产权, 名称, 联系电话, 联系人, 终止) VALUES ('01', 0, '东城物业维修部', '021-63581210', '刘强', 0);
INSERT INTO 公租房配套设备产权及维修单位设置 (管理处, 产权, 名称, 联系电话, 联系人, 终止) VALUES ('01', 0, '海尔售后服务站', '400-6999999', NULL, 0);

INSERT INTO 公租房套内配套设备表 (配套编号, 配套名称, 对应房型, 形式, 管理处, 流水号, 开始日期) VALUES ('01-0001', '一室一厅标准配置', '一室一厅', '标配', '01', 1, '2019-01-10');
INSERT INTO 公租房套内配套设备表 (配套编号, 配套名称, 对应房型, 形式, 管理处, 流水号, 开始日期) VALUES ('01-0002', '两室一厅标准配置', '两室一厅', '标配', '01', 2, '2019-01-10');
INSERT INTO 公租房套内配套设备表 (配套编号, 配套名称, 对应房型, 形式, 管理处, 流水号, 开始日期) VALUES ('01-0003', '家电租赁', '通用', '租赁', '01', 3, '2019-01-10');

INSERT INTO 公租房套内配套设备详细表 (配套编号, 类别, 名称, 规格型号, 单位, 数量, 产权人, 维修单位, 备注)
SELECT v.column1, v.column2, v.column3, v.column4, v.column5, v.column6, v.column7, v.column8, v.column9
FROM (VALUES
    ('01-0001', '家具', '床', '1.5米', '张', 1, '东城管理处', '东城物业维修部', NULL),
    ('01-0001', '家具', '衣柜', '双门', '个', 1, '东城管理处', '东城物业维修部', NULL),
    ('01-0001', '家电', '热水器', '60升电热', '台', 1, '市公租房运营中心', '海尔售后服务站', '保修三年'),
    ('01-0001', '厨卫设施', '燃气灶', '双眼', '台', 1, '东城管理处', '东城物业维修部', NULL),
    ('01-0002', '家具', '床', '1.8米', '张', 1, '东城管理处', '东城物业维修部', NULL),
    ('01-0002', '家具', '床', '1.2米', '张', 1, '东城管理处', '东城物业维修部', NULL),
    ('01-0002', '家具', '衣柜', '三门', '个', 2, '东城管理处', '东城物业维修部', NULL),
    ('01-0002', '家电', '热水器', '80升电热', '台', 1, '市公租房运营中心', '海尔售后服务站', '保修三年'),
    ('01-0002', '厨卫设施', '燃气灶', '双眼', '台', 1, '东城管理处', '东城物业维修部', NULL),
    ('01-0003', '家电', '空调', '1.5匹挂机', '台', 1, '市公租房运营中心', '海尔售后服务站', '月租50元'),
    ('01-0003', '家电', '冰箱', '220升双门', '台', 1, '市公租房运营中心', '海尔售后服务站', '月租30元'),
    ('01-0003', '家电', '洗衣机', '7公斤滚筒', '台', 1, '市公租房运营中心', '海尔售后服务站', '月租30元')
) v
ORDER BY v.column1, v.column2, v.column3, v.column4;

-- The two let flats: their check-in acceptance.
UPDATE 业主表 SET 入住验收日期 = 进户日期, 入住验收人 = '刘强', 入住验收单编号 = 'YS-2019-' || CAST(ZH_ID AS TEXT),
       入住验收情况 = '房屋完好，设施齐全', 入住平段 = 1203.5, 入住谷段 = 655.2, 入住水表 = 86, 入住燃气表 = 312.4,
       入住承租人签字 = 1, 交房日期 = '2019-02-20'
WHERE 说明 = '新进户' AND 进户日期 IS NOT NULL AND S_ID IN (
    SELECT S.S_ID FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.楼编号 = 'D01-02' AND S.室 IN ('101', '102'));

-- 101 took the one-room standard kit at its check-in.
INSERT INTO 业主套内设备清单 (ZH_ID, 类别, 编号, 名称, 规格型号, 单位, 数量, 形式, 开始日期, 产权人, 维修单位, 维修次数)
SELECT H.ZH_ID, D.类别, 'GZ-' || CAST(D.ID AS TEXT), D.名称, D.规格型号, D.单位, D.数量, '标配', H.进户日期, D.产权人, D.维修单位, 0
FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
JOIN 公租房套内配套设备详细表 D ON D.配套编号 = '01-0001'
WHERE L.楼编号 = 'D01-02' AND S.室 = '101' AND H.说明 = '新进户' AND H.进户日期 IS NOT NULL
ORDER BY D.类别, D.名称;

-- 102 leases an air conditioner.
INSERT INTO 业主套内设备清单 (ZH_ID, 类别, 编号, 名称, 规格型号, 单位, 数量, 形式, 开始日期, 产权人, 维修单位, 维修次数)
SELECT H.ZH_ID, D.类别, 'KT-0102', D.名称, D.规格型号, D.单位, 50, '租赁', H.进户日期, D.产权人, D.维修单位, 1
FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
JOIN 公租房套内配套设备详细表 D ON D.配套编号 = '01-0003' AND D.名称 = '空调'
WHERE L.楼编号 = 'D01-02' AND S.室 = '102' AND H.说明 = '新进户' AND H.进户日期 IS NOT NULL;

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '公租房信息管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '公租房租户信息管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '公租房配套设置', 1);
