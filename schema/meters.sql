-- Tables of the meters area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

CREATE TABLE IF NOT EXISTS 公寓水泵电费分摊记录 (
    ID {IDENTITY},
    L_ID TEXT,
    分摊人 TEXT,
    分摊户数 INTEGER,
    分摊日期 TEXT,
    地址 TEXT,
    年月 TEXT,
    应收生成 INTEGER,
    总电量 DOUBLE PRECISION,
    总金额 NUMERIC(19,4),
    流水号 INTEGER,
    电价 NUMERIC(19,4),
    管理处 TEXT,
    精度 TEXT,
    编号 TEXT
);

CREATE TABLE IF NOT EXISTS 公寓水泵电费分摊记录明细 (
    ID {IDENTITY},
    S_ID INTEGER,
    ZH_ID INTEGER,
    ZJ_ID INTEGER,
    住户姓名 TEXT,
    分摊电量 DOUBLE PRECISION,
    分摊金额 NUMERIC(19,4),
    室 TEXT,
    电价 NUMERIC(19,4),
    科目 TEXT,
    记录编号 TEXT,
    面积 DOUBLE PRECISION,
    项目 TEXT
);

CREATE TABLE IF NOT EXISTS 公寓照明电费分摊记录 (
    ID {IDENTITY},
    L_ID TEXT,
    分摊人 TEXT,
    分摊日期 TEXT,
    分摊面积 DOUBLE PRECISION,
    地址 TEXT,
    年月 TEXT,
    应收生成 INTEGER,
    总电量 DOUBLE PRECISION,
    总金额 NUMERIC(19,4),
    流水号 INTEGER,
    电价 NUMERIC(19,4),
    管理处 TEXT,
    精度 TEXT,
    编号 TEXT
);

CREATE TABLE IF NOT EXISTS 公寓照明电费分摊记录明细 (
    ID {IDENTITY},
    S_ID INTEGER,
    ZH_ID INTEGER,
    ZJ_ID INTEGER,
    住户姓名 TEXT,
    分摊电量 DOUBLE PRECISION,
    分摊金额 NUMERIC(19,4),
    室 TEXT,
    电价 NUMERIC(19,4),
    科目 TEXT,
    记录编号 TEXT,
    面积 DOUBLE PRECISION,
    项目 TEXT
);

CREATE TABLE IF NOT EXISTS 公寓电梯分摊段号设置 (
    ID {IDENTITY},
    分摊系数 DOUBLE PRECISION,
    段号 TEXT,
    管理处 TEXT,
    说明 TEXT
);

CREATE TABLE IF NOT EXISTS 公寓电梯电费分摊记录 (
    ID {IDENTITY},
    L_ID TEXT,
    分摊人 TEXT,
    分摊日期 TEXT,
    分摊面积 DOUBLE PRECISION,
    地址 TEXT,
    年月 TEXT,
    应收生成 INTEGER,
    总电量 DOUBLE PRECISION,
    总金额 NUMERIC(19,4),
    流水号 INTEGER,
    电价 NUMERIC(19,4),
    管理处 TEXT,
    精度 TEXT,
    编号 TEXT
);

CREATE TABLE IF NOT EXISTS 公寓电梯电费分摊记录明细 (
    ID {IDENTITY},
    S_ID INTEGER,
    ZH_ID INTEGER,
    ZJ_ID INTEGER,
    住户姓名 TEXT,
    分摊电量 DOUBLE PRECISION,
    分摊系数 DOUBLE PRECISION,
    分摊金额 NUMERIC(19,4),
    室 TEXT,
    段号 TEXT,
    电价 NUMERIC(19,4),
    科目 TEXT,
    记录编号 TEXT,
    面积 DOUBLE PRECISION,
    项目 TEXT
);

CREATE TABLE IF NOT EXISTS 分时电表信息 (
    ID {IDENTITY},
    力率调整金额 NUMERIC(19,4),
    基本电费千瓦时 DOUBLE PRECISION,
    基本电费单价 NUMERIC(19,4),
    基本电费金额 NUMERIC(19,4),
    契约电费分摊系数 DOUBLE PRECISION,
    峰时电费千瓦时 DOUBLE PRECISION,
    峰时电费单价 NUMERIC(19,4),
    峰时电费金额 NUMERIC(19,4),
    平时电费千瓦时 DOUBLE PRECISION,
    平时电费单价 NUMERIC(19,4),
    平时电费金额 NUMERIC(19,4),
    年月 TEXT,
    总表编号 TEXT,
    操作员 TEXT,
    时间 TEXT,
    测算单价 NUMERIC(19,4),
    谷时电费千瓦时 DOUBLE PRECISION,
    谷时电费单价 NUMERIC(19,4),
    谷时电费金额 NUMERIC(19,4)
);

CREATE TABLE IF NOT EXISTS 单元抄表信息 (
    ID {IDENTITY},
    ZH_ID INTEGER,
    上月抄见数 DOUBLE PRECISION,
    上月谷时抄见数 DOUBLE PRECISION,
    倍率 DOUBLE PRECISION,
    分摊 INTEGER,
    单价 NUMERIC(19,4),
    单据ID INTEGER,
    单据生成 INTEGER,
    固定补贴金额 NUMERIC(19,4),
    年月 TEXT,
    应收 NUMERIC(19,4),
    抄表人 TEXT,
    抄表日期 TEXT,
    收费项目 TEXT,
    本月抄见数 DOUBLE PRECISION,
    本月谷时抄见数 DOUBLE PRECISION,
    管理处 TEXT,
    耗量 DOUBLE PRECISION,
    表具种类 TEXT,
    表具编号 TEXT,
    设置ID INTEGER,
    谷时单价 NUMERIC(19,4),
    谷时耗量 DOUBLE PRECISION,
    附加收费项目 TEXT,
    附加费率 DOUBLE PRECISION,
    附加金额 NUMERIC(19,4),
    低读数确认人 TEXT
);

CREATE TABLE IF NOT EXISTS 商铺水费分摊记录 (
    ID {IDENTITY},
    L_ID TEXT,
    分摊人 TEXT,
    分摊日期 TEXT,
    分摊面积 DOUBLE PRECISION,
    地址 TEXT,
    年月 TEXT,
    应收生成 INTEGER,
    总电量 DOUBLE PRECISION,
    总金额 NUMERIC(19,4),
    流水号 INTEGER,
    电价 NUMERIC(19,4),
    管理处 TEXT,
    精度 TEXT,
    编号 TEXT
);

CREATE TABLE IF NOT EXISTS 商铺水费分摊记录明细 (
    ID {IDENTITY},
    S_ID INTEGER,
    ZH_ID INTEGER,
    ZJ_ID INTEGER,
    住户姓名 TEXT,
    分摊电量 DOUBLE PRECISION,
    分摊金额 NUMERIC(19,4),
    室 TEXT,
    电价 NUMERIC(19,4),
    科目 TEXT,
    记录编号 TEXT,
    面积 DOUBLE PRECISION,
    项目 TEXT
);

CREATE TABLE IF NOT EXISTS 商铺照明电费分摊记录 (
    ID {IDENTITY},
    L_ID TEXT,
    分摊人 TEXT,
    分摊日期 TEXT,
    分摊面积 DOUBLE PRECISION,
    地址 TEXT,
    年月 TEXT,
    应收生成 INTEGER,
    总电量 DOUBLE PRECISION,
    总金额 NUMERIC(19,4),
    流水号 INTEGER,
    电价 NUMERIC(19,4),
    管理处 TEXT,
    精度 TEXT,
    编号 TEXT
);

CREATE TABLE IF NOT EXISTS 商铺照明电费分摊记录明细 (
    ID {IDENTITY},
    S_ID INTEGER,
    ZH_ID INTEGER,
    ZJ_ID INTEGER,
    住户姓名 TEXT,
    分摊电量 DOUBLE PRECISION,
    分摊金额 NUMERIC(19,4),
    室 TEXT,
    电价 NUMERIC(19,4),
    科目 TEXT,
    记录编号 TEXT,
    面积 DOUBLE PRECISION,
    项目 TEXT
);

CREATE TABLE IF NOT EXISTS 商铺电梯电费分摊记录 (
    ID {IDENTITY},
    L_ID TEXT,
    分摊人 TEXT,
    分摊日期 TEXT,
    分摊面积 DOUBLE PRECISION,
    地址 TEXT,
    年月 TEXT,
    应收生成 INTEGER,
    总电量 DOUBLE PRECISION,
    总金额 NUMERIC(19,4),
    流水号 INTEGER,
    电价 NUMERIC(19,4),
    管理处 TEXT,
    精度 TEXT,
    编号 TEXT
);

CREATE TABLE IF NOT EXISTS 商铺电梯电费分摊记录明细 (
    ID {IDENTITY},
    S_ID INTEGER,
    ZH_ID INTEGER,
    ZJ_ID INTEGER,
    住户姓名 TEXT,
    分摊电量 DOUBLE PRECISION,
    分摊金额 NUMERIC(19,4),
    室 TEXT,
    电价 NUMERIC(19,4),
    科目 TEXT,
    记录编号 TEXT,
    面积 DOUBLE PRECISION,
    项目 TEXT
);

CREATE TABLE IF NOT EXISTS 小区能耗分摊记录 (
    ID {IDENTITY},
    分摊人 TEXT,
    分摊日期 TEXT,
    分摊面积 DOUBLE PRECISION,
    单价 NUMERIC(19,4),
    年月 TEXT,
    应收生成 INTEGER,
    总耗量 DOUBLE PRECISION,
    总金额 NUMERIC(19,4),
    流水号 INTEGER,
    管理处 TEXT,
    类别 TEXT,
    精度 TEXT,
    编号 TEXT
);

CREATE TABLE IF NOT EXISTS 小区能耗分摊记录明细 (
    ID {IDENTITY},
    S_ID INTEGER,
    ZH_ID INTEGER,
    ZJ_ID INTEGER,
    住户姓名 TEXT,
    分摊量 DOUBLE PRECISION,
    分摊金额 NUMERIC(19,4),
    单价 NUMERIC(19,4),
    室 TEXT,
    性质 TEXT,
    科目 TEXT,
    记录编号 TEXT,
    面积 DOUBLE PRECISION,
    项目 TEXT
);

CREATE TABLE IF NOT EXISTS 差额分摊 (
    ID {IDENTITY},
    ZH_ID INTEGER,
    分摊数 DOUBLE PRECISION,
    单价 NUMERIC(19,4),
    单据生成 INTEGER,
    年月 TEXT,
    总表编号 TEXT,
    种类 TEXT,
    管理处 TEXT,
    耗量 DOUBLE PRECISION,
    表具编号 TEXT,
    金额 NUMERIC(19,4)
);

CREATE TABLE IF NOT EXISTS 电表设置 (
    ID {IDENTITY},
    倍率 DOUBLE PRECISION,
    停用原因 TEXT,
    停用日期 TEXT,
    分时电表 INTEGER,
    初始数 DOUBLE PRECISION,
    单价测算 INTEGER,
    启用日期 TEXT,
    器具名称 TEXT,
    固定补贴数 DOUBLE PRECISION,
    安装日期 TEXT,
    对应总表 TEXT,
    属性 TEXT,
    按耗量 INTEGER,
    状态 INTEGER,
    电表编号 TEXT,
    种类 TEXT,
    管理处 TEXT,
    类型 INTEGER,
    规格 TEXT,
    谷时初始数 DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS 表具属性设置 (
    ID {IDENTITY},
    业户表 INTEGER,
    属性 TEXT,
    流水号 INTEGER,
    编号 TEXT,
    表具种类 TEXT
);

CREATE TABLE IF NOT EXISTS 表具类型列表 (
    ID {IDENTITY},
    图片 {BLOB},
    表具类型 TEXT
);


-- The contract charge of a time-of-use master meter's bill, shared by floor area over
-- the household meter links under it that are in force in the bill's month: one row
-- per bill month and link. 分摊金额 is null for a room without a floor area.
CREATE TABLE IF NOT EXISTS 契约电费分摊 (
    ID {IDENTITY},
    总表编号 TEXT NOT NULL,
    年月 TEXT NOT NULL,
    设置ID INTEGER NOT NULL,
    ZH_ID INTEGER,
    建筑面积 DOUBLE PRECISION,
    分摊金额 NUMERIC(19,4)
);

-- The highest serial ever given to a meter attribute, so that the code of a deleted
-- attribute is never given again.
CREATE TABLE IF NOT EXISTS 表具属性流水号 (
    名称 TEXT PRIMARY KEY,
    最大流水号 INTEGER NOT NULL
);
