-- Demo graded standards and sign-off documents of office 01 (东城管理处), daily item 01 物业管理费.

-- Component items of graded standards and their finance subjects.
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) SELECT '5101', '510121', '分等物业服务收入' WHERE NOT EXISTS (SELECT 1 FROM 财务科目 WHERE 科目代号 = '510121');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) SELECT '5101', '510122', '分等公共能耗收入' WHERE NOT EXISTS (SELECT 1 FROM 财务科目 WHERE 科目代号 = '510122');
INSERT INTO SETUPSFXM (DH, XM, 对应科目, 收费类别, 显示名称) SELECT '21', '分等物业服务费', '510121', '分等收费', '分等物业服务费' WHERE NOT EXISTS (SELECT 1 FROM SETUPSFXM WHERE DH = '21');
INSERT INTO SETUPSFXM (DH, XM, 对应科目, 收费类别, 显示名称) SELECT '22', '分等公共能耗费', '510122', '分等收费', '分等公共能耗费' WHERE NOT EXISTS (SELECT 1 FROM SETUPSFXM WHERE DH = '22');

-- Two graded standards; DF01 has two amount batches, the later one current.
INSERT INTO 分等收费标准 (管理处, 代号, 名称, 对应项目编号, 对应项目, 金额, 精度, 开始年月) VALUES ('01', 'DF01', '一等住宅', '01', '物业管理费', 1.8, '角', 202501);
INSERT INTO 分等收费标准 (管理处, 代号, 名称, 对应项目编号, 对应项目, 金额, 精度, 开始年月) VALUES ('01', 'DF02', '二等住宅', '01', '物业管理费', 1.5, '分', 202501);
INSERT INTO 分等收费标准记录 (代号, 开始年月, 金额, 精度) VALUES ('DF01', 202401, 1.5, '角');
INSERT INTO 分等收费标准记录 (代号, 开始年月, 金额, 精度) VALUES ('DF01', 202501, 1.8, '角');
INSERT INTO 分等收费标准记录 (代号, 开始年月, 金额, 精度) VALUES ('DF02', 202501, 1.5, '分');
INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, 执行年月, 取消年月) VALUES ('DF01', '21', '分等物业服务费', '分等物业服务收入', '510121', 1.2, 80, 202401, 202501);
INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, 执行年月, 取消年月) VALUES ('DF01', '22', '分等公共能耗费', '分等公共能耗收入', '510122', 0.3, 20, 202401, 202501);
INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, 执行年月, 取消年月) VALUES ('DF01', '21', '分等物业服务费', '分等物业服务收入', '510121', 1.2, 66.66666667, 202501, NULL);
INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, 执行年月, 取消年月) VALUES ('DF01', '22', '分等公共能耗费', '分等公共能耗收入', '510122', 0.6, 33.33333333, 202501, NULL);
INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, 执行年月, 取消年月) VALUES ('DF02', '21', '分等物业服务费', '分等物业服务收入', '510121', 1.5, 100, 202501, NULL);

-- The approval flow of department category K1 (东城/西城物业部): 东城 管理员, then 西城 主管.
INSERT INTO 签报流程 (流程代号, 流程名称, 签报类别, 部门类别, 设置日期, 终止日期) VALUES ('LC01', '收费标准调整审批', '收费标准调整签报', 'K1', '2024-01-01', NULL);
INSERT INTO 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序) VALUES ('LC01', 'D01', 'P02', 1);
INSERT INTO 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序) VALUES ('LC01', 'D02', 'P03', 2);

-- One sign-off in each state.
INSERT INTO 签报情况表 (流水号, 文号字, 签报标题, 签报类型, 管理处, 收费项目, 拟稿人, 拟稿日期, 部门编号, 签报事由, 调整日期, 计算方式, 精度) VALUES (1, '2025-D01-000001', '东城一期物业费调整（草稿）', '收费标准调整', '01', '01', '张明', '2025-11-03', 'K1', '按分等标准重新核定物业管理费', '2026-01-01', '建筑面积×单价', '金额：角 四舍五入');
INSERT INTO 签报情况表 (流水号, 文号字, 签报标题, 签报类型, 管理处, 收费项目, 拟稿人, 拟稿日期, 部门编号, 签报事由, 调整日期, 计算方式, 精度, 提交日期) VALUES (2, '2025-D01-000002', '东城二期物业费调整', '收费标准调整', '01', '01', '张明', '2025-11-05', 'K1', '服务内容增加，调整物业管理费', '2026-01-01', '建筑面积×单价', '金额：角 四舍五入', '2025-11-06');
INSERT INTO 签报情况表 (流水号, 文号字, 签报标题, 签报类型, 管理处, 收费项目, 拟稿人, 拟稿日期, 部门编号, 签报事由, 调整日期, 计算方式, 精度, 提交日期, 审批日期, 同意修改) VALUES (3, '2025-D01-000003', '东城三期物业费调整', '收费标准调整', '01', '01', '张明', '2025-10-08', 'K1', '按分等标准统一物业管理费', '2025-12-01', '建筑面积×单价', '金额：角 四舍五入', '2025-10-09', '2025-10-15', 1);
INSERT INTO 签报情况表 (流水号, 文号字, 签报标题, 签报类型, 管理处, 收费项目, 拟稿人, 拟稿日期, 部门编号, 签报事由, 调整日期, 计算方式, 精度, 提交日期, 审批日期, 同意修改, 数据修改日期, 处理人) VALUES (4, '2025-D01-000004', '东城首批业户物业费调整', '收费标准调整', '01', '01', '张明', '2025-03-03', 'K1', '物价部门核准新标准', '2025-04-01', '建筑面积×单价', '金额：角 四舍五入', '2025-03-04', '2025-03-10', 1, '2025-03-12', '张明');
INSERT INTO 签报情况表 (流水号, 文号字, 签报标题, 签报类型, 管理处, 收费项目, 拟稿人, 拟稿日期, 部门编号, 签报事由, 调整日期, 计算方式, 精度, 提交日期, 审批日期, 同意修改) VALUES (5, '2025-D01-000005', '东城商铺物业费上调', '收费标准调整', '01', '01', '张明', '2025-09-01', 'K1', '成本上涨', '2025-10-01', '建筑面积×单价', '金额：角 四舍五入', '2025-09-02', '2025-09-08', 0);
INSERT INTO 签报情况表 (流水号, 文号字, 签报标题, 签报类型, 管理处, 收费项目, 拟稿人, 拟稿日期, 部门编号, 签报事由, 调整日期, 计算方式, 精度, 作废日期, 处理人) VALUES (6, '2025-D01-000006', '误建的调整签报', '收费标准调整', '01', '01', '张明', '2025-08-11', 'K1', '重复起草', '2025-09-01', '输入收费标准', '金额：角 去分', '2025-08-12', '张明');

-- Household lines: two rooms of office 01 per document, priced at 1.8 per square metre.
INSERT INTO 日常收费标准调整签报明细 (签报编号, S_ID, 分等标准, 单价, 原金额, 新金额, 差额) SELECT '2025-D01-000001', S.S_ID, NULL, 1.8, COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 1.8, 1), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 1.8, 1) - COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0) FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = '01' ORDER BY S.S_ID LIMIT 2 OFFSET 0;
INSERT INTO 日常收费标准调整签报明细 (签报编号, S_ID, 分等标准, 单价, 原金额, 新金额, 差额) SELECT '2025-D01-000002', S.S_ID, NULL, 1.8, COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 1.8, 1), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 1.8, 1) - COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0) FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = '01' ORDER BY S.S_ID LIMIT 2 OFFSET 2;
INSERT INTO 日常收费标准调整签报明细 (签报编号, S_ID, 分等标准, 单价, 原金额, 新金额, 差额) SELECT '2025-D01-000003', S.S_ID, 'DF01', 1.8, COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 1.8, 1), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 1.8, 1) - COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0) FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = '01' ORDER BY S.S_ID LIMIT 2 OFFSET 4;
INSERT INTO 日常收费标准调整签报明细 (签报编号, S_ID, 分等标准, 单价, 原金额, 新金额, 差额) SELECT '2025-D01-000004', S.S_ID, NULL, 1.8, COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 1.8, 1), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 1.8, 1) - COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0) FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = '01' ORDER BY S.S_ID LIMIT 2 OFFSET 6;
INSERT INTO 日常收费标准调整签报明细 (签报编号, S_ID, 分等标准, 单价, 原金额, 新金额, 差额) SELECT '2025-D01-000005', S.S_ID, NULL, 2.2, COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 2.2, 1), ROUND(CAST(COALESCE(S.建筑面积, 0) AS NUMERIC) * 2.2, 1) - COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0) FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = '01' ORDER BY S.S_ID LIMIT 1 OFFSET 8;
INSERT INTO 日常收费标准调整签报明细 (签报编号, S_ID, 分等标准, 单价, 原金额, 新金额, 差额) SELECT '2025-D01-000006', S.S_ID, NULL, NULL, COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0), 200, 200 - COALESCE((SELECT MAX(T.TZ_JE) FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01' AND T.Histroy = 0), 0) FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = '01' ORDER BY S.S_ID LIMIT 1 OFFSET 0;

-- Approval steps: pending, agreed twice, agreed then refused.
INSERT INTO 签报流转情况表 (签报文号, 部门编号, 岗位编号, 顺序, 流程序, 附加流程) VALUES ('2025-D01-000002', 'D01', 'P02', 1, 1, 0);
INSERT INTO 签报流转情况表 (签报文号, 部门编号, 岗位编号, 审批人, 顺序, 意见, 日期, 同意, 流程序, 附加流程) VALUES ('2025-D01-000003', 'D01', 'P02', '李华', 1, '同意调整', '2025-10-10', 1, 1, 0);
INSERT INTO 签报流转情况表 (签报文号, 部门编号, 岗位编号, 审批人, 顺序, 意见, 日期, 同意, 流程序, 附加流程) VALUES ('2025-D01-000003', 'D02', 'P03', '李华', 2, '同意', '2025-10-15', 1, 2, 0);
INSERT INTO 签报流转情况表 (签报文号, 部门编号, 岗位编号, 审批人, 顺序, 意见, 日期, 同意, 流程序, 附加流程) VALUES ('2025-D01-000004', 'D01', 'P02', '李华', 1, '同意', '2025-03-05', 1, 1, 0);
INSERT INTO 签报流转情况表 (签报文号, 部门编号, 岗位编号, 审批人, 顺序, 意见, 日期, 同意, 流程序, 附加流程) VALUES ('2025-D01-000004', 'D02', 'P03', '李华', 2, '同意', '2025-03-10', 1, 2, 0);
INSERT INTO 签报流转情况表 (签报文号, 部门编号, 岗位编号, 审批人, 顺序, 意见, 日期, 同意, 流程序, 附加流程) VALUES ('2025-D01-000005', 'D01', 'P02', '李华', 1, '同意', '2025-09-03', 1, 1, 0);
INSERT INTO 签报流转情况表 (签报文号, 部门编号, 岗位编号, 审批人, 顺序, 意见, 日期, 同意, 流程序, 附加流程) VALUES ('2025-D01-000005', 'D02', 'P03', '李华', 2, '涨幅过大，请重新测算', '2025-09-08', 0, 2, 0);

-- The applied document's standards: its rooms' and their households' rows made history, new current rows written.
UPDATE WYZJ_TZ SET Histroy = 1 WHERE TZ_LX = '01' AND Histroy = 0 AND S_ID IN (SELECT S_ID FROM 日常收费标准调整签报明细 WHERE 签报编号 = '2025-D01-000004');
UPDATE WYDJ SET Histroy = 1 WHERE DH = '01' AND Histroy = 0 AND ZH_ID IN (SELECT Z.ZH_ID FROM 业主表 Z JOIN 日常收费标准调整签报明细 D ON D.S_ID = Z.S_ID WHERE D.签报编号 = '2025-D01-000004' AND Z.说明 = '新进户');
INSERT INTO WYZJ_TZ (S_ID, WENHAO, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_LX, TZ_BZJETZS, Histroy, 分等标准) SELECT D.S_ID, D.签报编号, '2025-04-01', D.新金额, D.新金额, '01', D.差额, 0, D.分等标准 FROM 日常收费标准调整签报明细 D WHERE D.签报编号 = '2025-D01-000004' ORDER BY D.ID;
INSERT INTO WYDJ (ZH_ID, WenHao, StDate, JE, BZ, DH, Histroy, 分等标准) SELECT Z.ZH_ID, D.签报编号, '2025-04-01', D.新金额, D.新金额, '01', 0, D.分等标准 FROM 日常收费标准调整签报明细 D JOIN 业主表 Z ON Z.S_ID = D.S_ID AND Z.说明 = '新进户' WHERE D.签报编号 = '2025-D01-000004' ORDER BY D.ID;
