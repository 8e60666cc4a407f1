-- Tables of the collection area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

CREATE TABLE IF NOT EXISTS 业主银行扣缴单 (
    扣缴ID {IDENTITY},
    czydh TEXT,
    updatedate TEXT,
    发票打印日期 TEXT,
    导出人 TEXT,
    导出文件名 TEXT,
    年月范围 TEXT,
    总金额 NUMERIC(19,4),
    扣缴单编号 TEXT,
    扣缴年月 TEXT,
    扣缴成功金额 NUMERIC(19,4),
    扣缴确认日期 TEXT,
    收费项目 TEXT,
    文件导出日期 TEXT,
    流水号 INTEGER,
    生成人 TEXT,
    确认人 TEXT,
    管理处 TEXT
);

-- The mark of this database in the bank files' folder: what a cut-short export leaves beside
-- a bank file carries it in its name, and the folder's tidying settles only files of its own
-- mark (a folder may be shared with another company's database). One row, filled as the
-- table is made (collection_bank_mark.*.sql).
CREATE TABLE IF NOT EXISTS tv_bank_folder_mark (
    id INTEGER PRIMARY KEY,
    mark TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS 业主银行扣缴单清单 (
    扣缴清单ID {IDENTITY},
    ZJID TEXT,
    业主 TEXT,
    备注 TEXT,
    对应地址 TEXT,
    对应科目 TEXT,
    序 INTEGER,
    开户行名称 TEXT,
    开户行所在市 TEXT,
    开户行所在省 TEXT,
    手机 TEXT,
    扣缴单编号 TEXT,
    扣缴成功 INTEGER,
    收费项目 TEXT,
    证件类别 TEXT,
    证件编号 TEXT,
    账号 TEXT,
    账户名 TEXT,
    金额 NUMERIC(19,4),
    银行代码 TEXT,
    项目 TEXT,
    项目金额 TEXT
);

-- 收款方式列表: filled outside the program
CREATE TABLE IF NOT EXISTS 收款方式列表 (
    ID {IDENTITY},
    对应科目 TEXT,
    手续费 INTEGER,
    收款方式 TEXT,
    费率 DOUBLE PRECISION
);

-- 票据入库单: filled outside the program
CREATE TABLE IF NOT EXISTS 票据入库单 (
    入库单编号 TEXT,
    票据类型编号 TEXT,
    税控 INTEGER,
    类型 TEXT,
    终止编号 TEXT,
    起始编号 TEXT
);

-- 票据共用设置: filled outside the program
CREATE TABLE IF NOT EXISTS 票据共用设置 (
    共用部门编号 TEXT,
    领用部门编号 TEXT
);

-- 票据类型: filled outside the program
CREATE TABLE IF NOT EXISTS 票据类型 (
    ID {IDENTITY},
    份数 INTEGER,
    单价 INTEGER,
    定额 INTEGER,
    摘要 INTEGER,
    数量 INTEGER,
    无票据编号 INTEGER,
    票据类型 TEXT,
    票据类型代号 TEXT,
    税控 INTEGER,
    类别 TEXT,
    行数 INTEGER,
    面值 NUMERIC(19,4),
    项目 INTEGER
);

-- 票据领用清单: filled outside the program
CREATE TABLE IF NOT EXISTS 票据领用清单 (
    入库单编号 TEXT,
    归还日期 TEXT,
    核销日期 TEXT,
    领用记录编号 TEXT
);

-- 票据领用记录: filled outside the program
CREATE TABLE IF NOT EXISTS 票据领用记录 (
    票据领用记录编号 TEXT,
    领用部门代号 TEXT
);

-- 职能部门对应管理项目设置: filled outside the program
CREATE TABLE IF NOT EXISTS 职能部门对应管理项目设置 (
    管理处代号 TEXT,
    终止日期 TEXT,
    职能部门编号 TEXT
);

-- 车位产权: filled outside the program
CREATE TABLE IF NOT EXISTS 车位产权 (
    ID {IDENTITY},
    ZH_ID INTEGER,
    产权人 TEXT,
    结账日期 TEXT,
    联系电话 TEXT,
    费用 NUMERIC(19,4),
    车位ID INTEGER,
    车牌号 TEXT
);

-- 车位申请登记表: filled outside the program
CREATE TABLE IF NOT EXISTS 车位申请登记表 (
    登记ID {IDENTITY},
    ZH_ID INTEGER,
    停车证编号 TEXT,
    地址 TEXT,
    客户编号 TEXT,
    注销日期 TEXT,
    牌照号 TEXT,
    管理处 TEXT,
    结账日期 TEXT,
    联系电话 TEXT,
    车主姓名 TEXT,
    车位ID INTEGER,
    车位名称 TEXT,
    车位编号 TEXT,
    车库编号 TEXT
);

-- 车位说明表: filled outside the program
CREATE TABLE IF NOT EXISTS 车位说明表 (
    ID {IDENTITY},
    产权人 TEXT,
    管理处 TEXT,
    车位名称 TEXT,
    车位编号 TEXT,
    车库编号 TEXT
);

-- 车库名: filled outside the program
CREATE TABLE IF NOT EXISTS 车库名 (
    ID {IDENTITY},
    管理处 TEXT,
    车库名 TEXT,
    车库编号 TEXT
);

