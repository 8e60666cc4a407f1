-- Apartment electricity sharing of 东城管理处: the dwellings (house nature 01) share the
-- lift, water-pump and lighting electricity as 公共能耗费 (06). The high-rise building 1
-- (建国路88弄1号) has two lift segments: floors 1 to 9 (coefficient 1) and 10 and up (1.3);
-- the low-rise building 2 has no lift. The water pump serves the rooms from floor 2 up.
UPDATE 设置管理处 SET 公寓电梯电费房屋性质 = '01', 公寓电梯电费项目 = '06', 公寓水泵楼层 = 2, 公寓水泵电费项目 = '06',
    公寓楼内照明电费项目 = '06'
WHERE GYD_DH = '01';

INSERT INTO 公寓电梯分摊段号设置 (管理处, 段号, 分摊系数, 说明) VALUES ('01', '1', 1, '低区 1-9层');
INSERT INTO 公寓电梯分摊段号设置 (管理处, 段号, 分摊系数, 说明) VALUES ('01', '2', 1.3, '高区 10层以上');

UPDATE 室表 SET 段 = CASE WHEN 层次 >= 10 THEN '2' ELSE '1' END
WHERE 房屋性质 = '01' AND L_ID = (SELECT L_ID FROM 楼表 WHERE 楼编号 = 'D01-01');

-- The apartment sharing screens for the property posts.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '公寓电费分摊处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '公寓电梯电费分摊段号设置', 1);
