-- Demo move-in charge lists of both offices, a third move-in charge item priced by
-- quantity, and the property post's (G02) right to the list settings.
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期)
SELECT '31', '建筑垃圾清运费', 'Debris Removal Fee', '垃圾清运', '进户收费', '510109', NULL
WHERE NOT EXISTS (SELECT 1 FROM SETUPSFXM WHERE DH = '31');

INSERT INTO 进户收费清单 (管理处, 代号, 名称) VALUES ('01', 'DC01', '东城住宅进户收费');
INSERT INTO 进户收费清单 (管理处, 代号, 名称) VALUES ('01', 'DC02', '东城商铺进户收费');
INSERT INTO 进户收费清单 (管理处, 代号, 名称) VALUES ('02', 'XC01', '西城住宅进户收费');

INSERT INTO 进户收费清单明细 (代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 按面积, 按数量, 默认数量, 票据类型)
VALUES ('DC01', '05', '公共维修基金', '专项维修资金', '2181', 40, 1, 0, NULL, '收据');
INSERT INTO 进户收费清单明细 (代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 按面积, 按数量, 默认数量, 票据类型)
VALUES ('DC01', '11', '进户清洁费', '进户清洁收入', '510109', 200, 0, 0, NULL, '发票');
INSERT INTO 进户收费清单明细 (代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 按面积, 按数量, 默认数量, 票据类型)
VALUES ('DC01', '31', '建筑垃圾清运费', '进户清洁收入', '510109', 35, 0, 1, 3, '发票');
INSERT INTO 进户收费清单明细 (代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 按面积, 按数量, 默认数量, 票据类型)
VALUES ('DC02', '05', '公共维修基金', '专项维修资金', '2181', 60, 1, 0, NULL, '收据');
INSERT INTO 进户收费清单明细 (代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 按面积, 按数量, 默认数量, 票据类型)
VALUES ('XC01', '05', '公共维修基金', '专项维修资金', '2181', 45, 1, 0, NULL, '收据');
INSERT INTO 进户收费清单明细 (代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 按面积, 按数量, 默认数量, 票据类型)
VALUES ('XC01', '11', '进户清洁费', '进户清洁收入', '510109', 180, 0, 0, NULL, '发票');

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '进户一次性收费设置', 1);
