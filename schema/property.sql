-- Tables of the property area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

-- FWXZK: filled outside the program
CREATE TABLE IF NOT EXISTS FWXZK (
    FWXZ_ID {IDENTITY},
    FWXZ_DH TEXT,
    FWXZ_XZ TEXT
);

CREATE TABLE IF NOT EXISTS WYXZ_GG (
    GG_ID {IDENTITY},
    CZY_DH TEXT,
    FWXZ_DH TEXT,
    GG_GGRQ TEXT,
    GG_SM TEXT,
    GG_ZZRQ TEXT,
    GYD TEXT,
    S_ID INTEGER,
    UpdateDate TEXT,
    WENHAO TEXT
);

-- Room charge standards: the rows with Histroy 0 are current; a row inserted
-- without a value is current.
CREATE TABLE IF NOT EXISTS WYZJ_TZ (
    TZ_ID {IDENTITY},
    CZY_ID TEXT,
    GYD TEXT,
    Histroy INTEGER DEFAULT 0,
    SC TEXT,
    S_ID INTEGER,
    TZ_BZJETZS NUMERIC(19,4),
    TZ_JE NUMERIC(19,4),
    TZ_LX TEXT,
    TZ_SM TEXT,
    TZ_TZRQ TEXT,
    TZ_ssjetzs NUMERIC(19,4),
    TZ_sszj NUMERIC(19,4),
    WENHAO TEXT,
    interacted INTEGER,
    updatedate TEXT,
    分等标准 TEXT,
    类型 TEXT,
    计算方式 TEXT
);

CREATE TABLE IF NOT EXISTS ZHZL (
    ZL_ID {IDENTITY},
    ZH_ID INTEGER,
    ZL_bz TEXT,
    ZL_csd TEXT,
    ZL_csrq TEXT,
    ZL_dh TEXT,
    ZL_fwcs TEXT,
    ZL_gx TEXT,
    ZL_hy TEXT,
    ZL_jg TEXT,
    ZL_jtdh TEXT,
    ZL_mz TEXT,
    ZL_sfz TEXT,
    ZL_whcd TEXT,
    ZL_xb TEXT,
    ZL_xm TEXT,
    ZL_yddh TEXT,
    ZL_zj TEXT
);

CREATE TABLE IF NOT EXISTS 产业接管默认数据 (
    ID {IDENTITY},
    FWXZDH TEXT,
    GYD_DH TEXT,
    姓名 TEXT
);

CREATE TABLE IF NOT EXISTS 分等收费标准 (
    ID {IDENTITY},
    代号 TEXT,
    名称 TEXT,
    对应项目 TEXT,
    对应项目编号 TEXT,
    开始年月 INTEGER,
    管理处 TEXT,
    精度 TEXT,
    金额 NUMERIC(19,4)
);

CREATE TABLE IF NOT EXISTS 室表 (
    S_ID {IDENTITY},
    L_ID INTEGER,
    S_CYBH TEXT,
    S_symj DOUBLE PRECISION,
    分等收费标准 TEXT,
    合同单位 TEXT,
    字 TEXT,
    字_ENG TEXT,
    室 TEXT,
    室_ENG TEXT,
    层次 INTEGER,
    建筑面积 DOUBLE PRECISION,
    开始日期 TEXT,
    房型 TEXT,
    房屋性质 TEXT,
    段 TEXT,
    结束日期 TEXT,
    装修日期 TEXT,
    车位面积 DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS 室详细 (
    ID {IDENTITY},
    S_ID INTEGER,
    名称 TEXT,
    备注 TEXT,
    大小 TEXT
);

CREATE TABLE IF NOT EXISTS 楼宇属性 (
    楼宇属性 TEXT
);

CREATE TABLE IF NOT EXISTS 楼表 (
    L_ID {IDENTITY},
    CZY_ID TEXT,
    L_Symj DOUBLE PRECISION,
    L_车位面积 DOUBLE PRECISION,
    interacted INTEGER,
    updatedate TEXT,
    单元数 INTEGER,
    号 TEXT,
    地址1 TEXT,
    地址1_ENG TEXT,
    地址2 TEXT,
    地址2_ENG TEXT,
    地址3 TEXT,
    地址3_ENG TEXT,
    地址4 TEXT,
    地址4_ENG TEXT,
    备注 TEXT,
    字 TEXT,
    字1 TEXT,
    字1_ENG TEXT,
    字2 TEXT,
    字2_ENG TEXT,
    字3 TEXT,
    字3_ENG TEXT,
    字4 TEXT,
    字4_ENG TEXT,
    小区代号 TEXT,
    层数 INTEGER,
    建筑面积 DOUBLE PRECISION,
    开始日期 TEXT,
    弄 TEXT,
    接管日期 TEXT,
    支弄 TEXT,
    楼宇属性 TEXT,
    楼编号 TEXT,
    管理处 TEXT,
    类型 TEXT,
    终止日期 TEXT,
    结构 TEXT,
    路 TEXT,
    验收 TEXT
);

CREATE TABLE IF NOT EXISTS 设置管理处 (
    GYD_ID {IDENTITY},
    GYD_DH TEXT,
    GYD_DZ TEXT,
    GYD_FzrName TEXT,
    GYD_FzrTel TEXT,
    GYD_Name_eng TEXT,
    GYD_WXTEL TEXT,
    GYD_tel TEXT,
    Gyd_name TEXT,
    代收业务类型 TEXT,
    传真 TEXT,
    公寓楼内照明电费项目 TEXT,
    公寓水泵楼层 INTEGER,
    公寓水泵电费项目 TEXT,
    公寓电梯电费房屋性质 TEXT,
    公寓电梯电费项目 TEXT,
    办公地址 TEXT,
    办公地址_ENG TEXT,
    单位名称 TEXT,
    商用物业 INTEGER,
    商铺水费项目 TEXT,
    商铺照明电费项目 TEXT,
    商铺电梯电费项目 TEXT,
    商铺能耗房屋性质 TEXT,
    备注 TEXT,
    对应部门代号 TEXT,
    小区能耗项目 TEXT,
    开始日期 TEXT,
    开户银行 TEXT,
    总建筑面积 DOUBLE PRECISION,
    管理处基本情况 TEXT,
    终止日期 TEXT,
    绿化面积 DOUBLE PRECISION,
    编号字 INTEGER,
    联系电话1 TEXT,
    联系电话2 TEXT,
    起始编号 INTEGER,
    银联账号 TEXT,
    银行账号 TEXT
);

CREATE TABLE IF NOT EXISTS 设置管理处资料 (
    ID {IDENTITY},
    内容 {BLOB},
    文件名 TEXT,
    管理处 TEXT
);

