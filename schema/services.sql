-- Tables of the services area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

CREATE TABLE IF NOT EXISTS PG派工单 (
    ID {IDENTITY},
    ZH_ID INTEGER,
    人工费 NUMERIC(19,4),
    保修 INTEGER,
    回访人 TEXT,
    回访方式 TEXT,
    回访时间 TEXT,
    回访结果 TEXT,
    地址 TEXT,
    备注 TEXT,
    室ID INTEGER,
    工作状态 TEXT,
    意见 TEXT,
    报修人 TEXT,
    报修内容 TEXT,
    报修时间 TEXT,
    报修来源 TEXT,
    报修部位 TEXT,
    接待人 TEXT,
    撤消人 TEXT,
    撤消时间 TEXT,
    故障现象 TEXT,
    是否分摊审核 TEXT,
    是否分摊转帐 TEXT,
    是否回访 TEXT,
    是否签字 TEXT,
    是否销单 INTEGER,
    未完成原因 TEXT,
    材料消耗 TEXT,
    材料自理 TEXT,
    材料费 NUMERIC(19,4),
    派工人 TEXT,
    派工日期 TEXT,
    流水号 INTEGER,
    消单人 TEXT,
    督导状态 TEXT,
    确认人 TEXT,
    确认时间 TEXT,
    签字人 TEXT,
    管理处 TEXT,
    维修人 TEXT,
    维修单位 TEXT,
    维修完成 INTEGER,
    维修开始时间 TEXT,
    维修情况 TEXT,
    维修结束时间 TEXT,
    编号 TEXT,
    联系电话 TEXT,
    设备ID INTEGER,
    设备名称 TEXT,
    评价 TEXT,
    费用自理 TEXT,
    跟随单编号 TEXT,
    部门名称 TEXT,
    部门编号 TEXT,
    销单日期 TEXT,
    预约时间 TEXT
);

CREATE TABLE IF NOT EXISTS 投诉信息 (
    ID {IDENTITY},
    S_ID INTEGER,
    ZH_ID INTEGER,
    回访人 TEXT,
    回访时间 TEXT,
    回访记录 TEXT,
    地址 TEXT,
    处理时间 TEXT,
    处理状态 TEXT,
    处理结果 TEXT,
    投诉人 TEXT,
    投诉内容 TEXT,
    投诉方式 TEXT,
    投诉时间 TEXT,
    投诉类别 TEXT,
    投诉编号 TEXT,
    接待人 TEXT,
    撤销时间 TEXT,
    流水号 TEXT,
    管理处代号 TEXT,
    结果满意度 INTEGER,
    联系电话 TEXT,
    调查情况 TEXT,
    部门名称 TEXT,
    部门编号 TEXT
);

-- 投诉方式: filled outside the program
CREATE TABLE IF NOT EXISTS 投诉方式 (
    方式 TEXT,
    编号 TEXT
);

-- 投诉类别: filled outside the program
CREATE TABLE IF NOT EXISTS 投诉类别 (
    类别 TEXT,
    编号 TEXT
);

CREATE TABLE IF NOT EXISTS 报销附件 (
    CzyDH TEXT,
    updatedate TEXT,
    报销单明细ID INTEGER,
    金额 NUMERIC(19,4),
    附件数量 INTEGER,
    附件类型 TEXT,
    项目 TEXT
);

CREATE TABLE IF NOT EXISTS 编辑列表信息 (
    ID {IDENTITY},
    Index_Text TEXT,
    NewAdd_Text TEXT
);

-- 自定义打印格式: filled outside the program
CREATE TABLE IF NOT EXISTS 自定义打印格式 (
    ID {IDENTITY},
    LOrder TEXT,
    LSql TEXT,
    PaperHeight DOUBLE PRECISION,
    PaperWidth DOUBLE PRECISION,
    Sql TEXT,
    使用部门 TEXT,
    列表 TEXT,
    头部 TEXT,
    底部 TEXT,
    格式名称 TEXT,
    窗体名称 TEXT,
    说明 TEXT,
    预览条件 TEXT
);

CREATE TABLE IF NOT EXISTS 装修收款 (
    ID {IDENTITY},
    单价 NUMERIC(19,4),
    处理结束 INTEGER,
    备注 TEXT,
    收款人 TEXT,
    收款日期 TEXT,
    收费项目 TEXT,
    收费项目代号 TEXT,
    数量 DOUBLE PRECISION,
    票据入库单编号 TEXT,
    票据打印 INTEGER,
    票据类型 TEXT,
    票据编号 TEXT,
    科目编号 TEXT,
    装修ID INTEGER,
    退款人 TEXT,
    退款支付凭证编号 TEXT,
    退款日期 TEXT,
    退款说明 TEXT,
    退款金额 NUMERIC(19,4),
    金额 NUMERIC(19,4)
);

CREATE TABLE IF NOT EXISTS 装修登记 (
    ID {IDENTITY},
    ZH_ID INTEGER,
    业主姓名 TEXT,
    业主联系方法 TEXT,
    办理人 TEXT,
    地址 TEXT,
    备注 TEXT,
    完工日期 TEXT,
    开工日期 TEXT,
    登记日期 TEXT,
    装修单位 TEXT,
    装修负责人 TEXT,
    装修负责人联系方法 TEXT,
    认可 INTEGER,
    设计图 INTEGER,
    领取须知 INTEGER
);

CREATE TABLE IF NOT EXISTS 装修违章记录 (
    ID {IDENTITY},
    CZYDH TEXT,
    ZH_ID INTEGER,
    updatedate TEXT,
    发现日期 TEXT,
    处理人 TEXT,
    处理情况 TEXT,
    处理意见 TEXT,
    处理法律依据 TEXT,
    处理结束日期 TEXT,
    报告人 TEXT,
    提交日期 TEXT,
    法规依据 TEXT,
    现场处置 TEXT,
    登记ID INTEGER,
    违章性质 TEXT,
    违章情况 TEXT
);

CREATE TABLE IF NOT EXISTS 装修违章记录附件 (
    ID {IDENTITY},
    名称 TEXT,
    类别 TEXT,
    违章ID INTEGER,
    附件 {BLOB}
);

CREATE TABLE IF NOT EXISTS 装修附件情况 (
    ID {IDENTITY},
    内容 {BLOB},
    文件名 TEXT,
    装修ID INTEGER,
    附件名称 TEXT,
    附件类型 TEXT
);

