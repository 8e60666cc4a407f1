-- Tables of the households area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

CREATE TABLE IF NOT EXISTS YWH (
    YWH_ID {IDENTITY},
    CZY_ID TEXT,
    GYD_DH TEXT,
    YWH_MC TEXT,
    interacted INTEGER,
    updatedate TEXT,
    ywh_bh TEXT,
    ywh_bz TEXT,
    ywh_dh TEXT,
    ywh_dz TEXT,
    ywh_khyh TEXT,
    ywh_zh TEXT,
    ywh_zr TEXT
);

CREATE TABLE IF NOT EXISTS YWH_FW (
    CZY_ID TEXT,
    L_ID INTEGER,
    YWH_ID INTEGER,
    interacted INTEGER,
    updatedate TEXT
);

CREATE TABLE IF NOT EXISTS ZHSZ (
    SZ_ID {IDENTITY},
    FWXZ_DH TEXT,
    SZ_DTJJ NUMERIC(19,4),
    SZ_FTRQ TEXT,
    SZ_GFRQ TEXT,
    SZ_JFJJ NUMERIC(19,4),
    SZ_KHRQ TEXT,
    SZ_WXJJ NUMERIC(19,4),
    SZ_YZ TEXT,
    SZ_ZH TEXT,
    S_ID INTEGER
);

CREATE TABLE IF NOT EXISTS 业主信息变更 (
    ID {IDENTITY},
    BG_xzh TEXT,
    CZY_ID TEXT,
    S_ID INTEGER,
    ZH_ID INTEGER,
    updatedate TEXT,
    变更日期 TEXT,
    备注 TEXT,
    姓名 TEXT,
    工作单位 TEXT,
    开始收费日期 TEXT,
    电话 TEXT,
    签报文号 TEXT,
    联系方式 TEXT,
    说明 TEXT,
    购房日期 TEXT,
    身份证 TEXT,
    车牌号 TEXT,
    进户日期 TEXT
);

CREATE TABLE IF NOT EXISTS 业主套内设备清单 (
    ID {IDENTITY},
    ZH_ID INTEGER,
    产权人 TEXT,
    使用人 TEXT,
    单位 TEXT,
    名称 TEXT,
    备注 TEXT,
    开始日期 TEXT,
    形式 TEXT,
    数量 DOUBLE PRECISION,
    类别 TEXT,
    终止日期 TEXT,
    维修单位 TEXT,
    维修次数 INTEGER,
    编号 TEXT,
    规格型号 TEXT,
    验收人 TEXT
);

CREATE TABLE IF NOT EXISTS 业主表 (
    ZH_ID {IDENTITY},
    CZY_DH TEXT,
    CZY_ID TEXT,
    GYD TEXT,
    OLD_ID TEXT,
    SC TEXT,
    S_ID INTEGER,
    ZH_skrq TEXT,
    ZH_yszf NUMERIC(19,4),
    interacted INTEGER,
    updatedate TEXT,
    交房日期 TEXT,
    入住平段 DOUBLE PRECISION,
    入住承租人签字 INTEGER,
    入住水表 DOUBLE PRECISION,
    入住燃气表 DOUBLE PRECISION,
    入住谷段 DOUBLE PRECISION,
    入住验收人 TEXT,
    入住验收单编号 TEXT,
    入住验收情况 TEXT,
    入住验收日期 TEXT,
    出租 INTEGER,
    出租日期 TEXT,
    变更日期 TEXT,
    固定电话 TEXT,
    备注 TEXT,
    姓名 TEXT,
    工作单位 TEXT,
    开始收费日期 TEXT,
    户籍所在地 TEXT,
    所在市 TEXT,
    所在省 TEXT,
    收楼日期 TEXT,
    电话 TEXT,
    短信 INTEGER,
    移动电话 TEXT,
    签报文号 TEXT,
    结账 INTEGER,
    联系方式 TEXT,
    装修日期 TEXT,
    装修结束日期 TEXT,
    说明 TEXT,
    账号 TEXT,
    账户名 TEXT,
    购房日期 TEXT,
    身份证 TEXT,
    车牌号 TEXT,
    迁出注记日期 TEXT,
    进户日期 TEXT,
    退户日期 TEXT,
    退租平段 DOUBLE PRECISION,
    退租承租人签字 INTEGER,
    退租水表 DOUBLE PRECISION,
    退租燃气表 DOUBLE PRECISION,
    退租谷段 DOUBLE PRECISION,
    退租验收人 TEXT,
    退租验收单编号 TEXT,
    退租验收情况 TEXT,
    退租验收日期 TEXT,
    银行 TEXT
);

CREATE TABLE IF NOT EXISTS 公租房套内配套设备表 (
    对应房型 TEXT,
    开始日期 TEXT,
    形式 TEXT,
    流水号 INTEGER,
    管理处 TEXT,
    终止日期 TEXT,
    配套名称 TEXT,
    配套编号 TEXT
);

CREATE TABLE IF NOT EXISTS 公租房套内配套设备详细表 (
    ID {IDENTITY},
    产权人 TEXT,
    单位 TEXT,
    名称 TEXT,
    备注 TEXT,
    形式 TEXT,
    数量 DOUBLE PRECISION,
    类别 TEXT,
    维修单位 TEXT,
    规格型号 TEXT,
    配套编号 TEXT
);

CREATE TABLE IF NOT EXISTS 公租房配套设备产权及维修单位设置 (
    ID {IDENTITY},
    产权 INTEGER,
    合同编号 TEXT,
    名称 TEXT,
    管理处 TEXT,
    终止 INTEGER,
    联系人 TEXT,
    联系电话 TEXT,
    账号 TEXT,
    银行 TEXT
);

CREATE TABLE IF NOT EXISTS 公租房配套设备类别及形式 (
    ID {IDENTITY},
    内容 TEXT,
    管理处 TEXT,
    类别 INTEGER,
    终止 INTEGER
);

CREATE TABLE IF NOT EXISTS 新进户验收情况表 (
    S_ID INTEGER,
    ZH_ID INTEGER,
    开发商验收人员 TEXT,
    新进户验收日期 TEXT,
    物业验收人员 TEXT,
    验收情况 TEXT
);

CREATE TABLE IF NOT EXISTS 租赁户表 (
    ZL_ID {IDENTITY},
    ZH_ID INTEGER,
    合同编号 TEXT,
    户主名称 TEXT,
    租赁ID INTEGER,
    租赁人 TEXT,
    联系电话 TEXT,
    起租日期 TEXT,
    身份证 TEXT,
    退租日期 TEXT
);

