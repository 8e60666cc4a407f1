-- Demo service desk and renovation: the complaint kinds and channels, the renovation deposit
-- item, the rights of the managers' posts, a repair order and a complaint of the first household
-- of 东城管理处, and a renovation of the first household of 西城管理处 whose deposit was paid on
-- 西城物业部's layout receipt.

INSERT INTO 投诉类别 (编号, 类别) VALUES ('01', '服务态度');
INSERT INTO 投诉类别 (编号, 类别) VALUES ('02', '环境卫生');
INSERT INTO 投诉类别 (编号, 类别) VALUES ('03', '噪音扰民');
INSERT INTO 投诉类别 (编号, 类别) VALUES ('04', '维修质量');
INSERT INTO 投诉方式 (编号, 方式) VALUES ('01', '来访');
INSERT INTO 投诉方式 (编号, 方式) VALUES ('02', '电话');
INSERT INTO 投诉方式 (编号, 方式) VALUES ('03', '信函');

INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期)
SELECT '13', '装修押金', 'Renovation Deposit', '装修押金', '装修收费', '2241', NULL
WHERE NOT EXISTS (SELECT 1 FROM SETUPSFXM WHERE DH = '13');

-- The service desk for the posts of managers (管理员, 主管, 经理); 经理 sees every department's
-- repair orders and refunds renovation deposits without naming who approved them.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G06', '客户服务', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G06', '服务受理', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G06', 'P02', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G06', 'P03', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G06', 'P04', 1);
INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('报修接待', 'D00', 'P04');
INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('装修退款', 'D00', 'P04');

-- A repair order of the first household of 东城管理处, taken but not yet dispatched.
INSERT INTO PG派工单 (编号, 流水号, 部门编号, 部门名称, 管理处, 室ID, ZH_ID, 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间,
                      报修内容, 预约时间, 接待人, 保修, 是否销单)
SELECT '00000001', 1, 'D01', '东城物业部', '01', S.S_ID, H.ZH_ID, H.姓名,
       COALESCE(B.地址1, '') || COALESCE(B.字1, '') || COALESCE(B.地址2, '') || COALESCE(B.字2, '') || COALESCE(B.地址3, '') ||
           COALESCE(B.字3, '') || COALESCE(S.室, '') || COALESCE(S.字, ''),
       H.移动电话, '业户报修', '自用部位', '2026-11-02 09:15:00', '卫生间地漏堵塞，积水', '2026-11-03 14:00:00', '李华', 0, 0
FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 B ON B.L_ID = S.L_ID
WHERE H.ZH_ID = (SELECT MIN(H2.ZH_ID) FROM 业主表 H2 JOIN 室表 S2 ON S2.S_ID = H2.S_ID JOIN 楼表 B2 ON B2.L_ID = S2.L_ID
                 WHERE B2.管理处 = '01' AND H2.说明 = '新进户');

-- A complaint of the same household, not yet handled.
INSERT INTO 投诉信息 (投诉编号, 流水号, 部门编号, 部门名称, 管理处代号, S_ID, ZH_ID, 投诉人, 地址, 联系电话, 投诉类别, 投诉方式,
                      投诉时间, 投诉内容, 接待人, 处理状态)
SELECT '00000001', 1, 'D01', '东城物业部', '01', S.S_ID, H.ZH_ID, H.姓名, P.地址, H.移动电话, '噪音扰民', '电话',
       '2026-11-02 21:30:00', '楼上装修夜间施工，噪音很大', '李华', '尚未受理'
FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID JOIN PG派工单 P ON P.ZH_ID = H.ZH_ID
WHERE P.编号 = '00000001';

-- A renovation of the first household of 西城管理处, its deposit paid on layout receipt ZDSJ02 00000001.
INSERT INTO 装修登记 (ZH_ID, 登记日期, 地址, 业主姓名, 业主联系方法, 开工日期, 装修单位, 装修负责人, 装修负责人联系方法,
                      设计图, 领取须知, 认可, 办理人)
SELECT H.ZH_ID, '2026-11-01',
       COALESCE(B.地址1, '') || COALESCE(B.字1, '') || COALESCE(B.地址2, '') || COALESCE(B.字2, '') || COALESCE(B.地址3, '') ||
           COALESCE(B.字3, '') || COALESCE(S.室, '') || COALESCE(S.字, ''),
       H.姓名, H.移动电话, '2026-11-05', '美家装饰工程有限公司', '王建国', '13761234567', 1, 1, 1, '陈静'
FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 B ON B.L_ID = S.L_ID
WHERE H.ZH_ID = (SELECT MIN(H2.ZH_ID) FROM 业主表 H2 JOIN 室表 S2 ON S2.S_ID = H2.S_ID JOIN 楼表 B2 ON B2.L_ID = S2.L_ID
                 WHERE B2.管理处 = '02' AND H2.说明 = '新进户');
UPDATE 业主表 SET 装修日期 = '2026-11-01', 装修结束日期 = NULL WHERE ZH_ID = (SELECT ZH_ID FROM 装修登记);

INSERT INTO 票据 (入库单编号, 票据编号, 流水号, 开票部门编号, 开票日期, 收款日期, 付款人, 金额, 税额, 开票人, 收款人, 收款方式)
VALUES ('ZDSJ02', '00000001', 1, 'D02', '2026-11-01', '2026-11-01', '美家装饰工程有限公司', 5000, 0, '陈静', '陈静', '现金');
INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 项目, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号, 收费项目代号, 非日常)
SELECT 入库单编号, 票据编号, ID, '装修押金', '无', 1, 5000, 5000, 0, 0, '2241', '13', 1
FROM 票据 WHERE 入库单编号 = 'ZDSJ02' AND 票据编号 = '00000001';
INSERT INTO 装修收款 (装修ID, 收费项目, 收费项目代号, 科目编号, 数量, 单价, 金额, 票据类型, 票据打印, 票据入库单编号, 票据编号, 处理结束)
SELECT ID, '装修押金', '13', '2241', 1, 5000, 5000, '西城物业部收款收据', 0, 'ZDSJ02', '00000001', 0 FROM 装修登记;

-- The kinds of renovation violations, and one found on the renovation above, still open.
INSERT INTO 编辑列表信息 (Index_Text, NewAdd_Text) VALUES
    ('装修违章性质', '私自拆改承重结构'), ('装修违章性质', '夜间或休息日违规施工'),
    ('装修违章性质', '装修垃圾乱堆乱放'), ('装修违章性质', '擅自改变外立面');
INSERT INTO 装修违章记录 (登记ID, ZH_ID, 发现日期, 报告人, 违章性质, 违章情况, 法规依据, 现场处置, CZYDH, updatedate)
SELECT ID, ZH_ID, '2026-11-02', '陈静', '夜间或休息日违规施工', '晚间22点后仍在使用电锤施工，邻居投诉噪音。',
       '《住宅室内装饰装修管理办法》第十九条；本小区装修管理规定第五条。', '当场责令停工，告知施工时间规定。', '1005',
       '2026-11-02 22:15:00'
FROM 装修登记;
