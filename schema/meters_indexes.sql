-- Indexes and guards of the meter register and the readings.
-- A meter type is named by its name everywhere: names are unique.
CREATE UNIQUE INDEX IF NOT EXISTS ux_meter_type_name ON 表具类型列表 (表具类型);
-- Attribute codes are unique over all types.
CREATE UNIQUE INDEX IF NOT EXISTS ux_meter_attribute_code ON 表具属性设置 (编号);
CREATE INDEX IF NOT EXISTS ix_meter_attribute_type ON 表具属性设置 (表具种类);
-- Meter numbers are unique over all offices and types; an office's tree of one type;
-- the sub-meters of a master.
CREATE UNIQUE INDEX IF NOT EXISTS ux_meter_number ON 电表设置 (电表编号);
CREATE INDEX IF NOT EXISTS ix_meter_office_type ON 电表设置 (管理处, 种类, 类型);
CREATE INDEX IF NOT EXISTS ix_meter_master ON 电表设置 (对应总表) WHERE 对应总表 IS NOT NULL;
-- Household meter links: a meter has at most one open link; a household's links.
CREATE UNIQUE INDEX IF NOT EXISTS ux_meter_link_open ON 单元表具设置 (表具编号) WHERE 终止日期 IS NULL;
CREATE INDEX IF NOT EXISTS ix_meter_link_meter ON 单元表具设置 (表具编号, ZH_ID);
CREATE INDEX IF NOT EXISTS ix_meter_link_household ON 单元表具设置 (ZH_ID);
CREATE INDEX IF NOT EXISTS ix_meter_link_type ON 单元表具设置 (表具种类, 起始年月);
-- One household reading per link and month, one other reading per meter and month.
CREATE UNIQUE INDEX IF NOT EXISTS ux_reading_link_month ON 单元抄表信息 (设置ID, 年月) WHERE 设置ID IS NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS ux_reading_meter_month ON 单元抄表信息 (管理处, 表具种类, 表具编号, 年月) WHERE 设置ID IS NULL;
CREATE INDEX IF NOT EXISTS ix_reading_receivable ON 单元抄表信息 (单据ID) WHERE 单据ID IS NOT NULL;
-- One time-of-use bill per master meter and month.
CREATE UNIQUE INDEX IF NOT EXISTS ux_tou_bill_meter_month ON 分时电表信息 (总表编号, 年月);
-- One contract share per bill month and link.
CREATE UNIQUE INDEX IF NOT EXISTS ux_contract_share ON 契约电费分摊 (总表编号, 年月, 设置ID);
CREATE INDEX IF NOT EXISTS ix_contract_share_link ON 契约电费分摊 (设置ID, 年月);
-- Sharing records: the number is the key of a record; a record's details by number.
CREATE UNIQUE INDEX IF NOT EXISTS ux_lift_sharing_number ON 商铺电梯电费分摊记录 (编号);
CREATE UNIQUE INDEX IF NOT EXISTS ux_water_sharing_number ON 商铺水费分摊记录 (编号);
CREATE UNIQUE INDEX IF NOT EXISTS ux_lighting_sharing_number ON 商铺照明电费分摊记录 (编号);
CREATE UNIQUE INDEX IF NOT EXISTS ux_estate_sharing_number ON 小区能耗分摊记录 (编号);
CREATE INDEX IF NOT EXISTS ix_lift_sharing_office ON 商铺电梯电费分摊记录 (管理处, 年月);
CREATE INDEX IF NOT EXISTS ix_water_sharing_office ON 商铺水费分摊记录 (管理处, 年月);
CREATE INDEX IF NOT EXISTS ix_lighting_sharing_office ON 商铺照明电费分摊记录 (管理处, 年月);
CREATE INDEX IF NOT EXISTS ix_estate_sharing_office ON 小区能耗分摊记录 (管理处, 年月);
CREATE INDEX IF NOT EXISTS ix_lift_sharing_detail ON 商铺电梯电费分摊记录明细 (记录编号);
CREATE INDEX IF NOT EXISTS ix_water_sharing_detail ON 商铺水费分摊记录明细 (记录编号);
CREATE INDEX IF NOT EXISTS ix_lighting_sharing_detail ON 商铺照明电费分摊记录明细 (记录编号);
CREATE INDEX IF NOT EXISTS ix_estate_sharing_detail ON 小区能耗分摊记录明细 (记录编号);
-- The differences shared from a master meter.
CREATE INDEX IF NOT EXISTS ix_difference_share ON 差额分摊 (管理处, 年月, 种类, 总表编号);
-- Apartment sharing: one segment number per estate; the records as the shop records.
CREATE UNIQUE INDEX IF NOT EXISTS ux_apartment_lift_segment ON 公寓电梯分摊段号设置 (管理处, 段号);
CREATE UNIQUE INDEX IF NOT EXISTS ux_apartment_lift_sharing_number ON 公寓电梯电费分摊记录 (编号);
CREATE UNIQUE INDEX IF NOT EXISTS ux_apartment_pump_sharing_number ON 公寓水泵电费分摊记录 (编号);
CREATE UNIQUE INDEX IF NOT EXISTS ux_apartment_lighting_sharing_number ON 公寓照明电费分摊记录 (编号);
CREATE INDEX IF NOT EXISTS ix_apartment_lift_sharing_office ON 公寓电梯电费分摊记录 (管理处, 年月);
CREATE INDEX IF NOT EXISTS ix_apartment_pump_sharing_office ON 公寓水泵电费分摊记录 (管理处, 年月);
CREATE INDEX IF NOT EXISTS ix_apartment_lighting_sharing_office ON 公寓照明电费分摊记录 (管理处, 年月);
CREATE INDEX IF NOT EXISTS ix_apartment_lift_sharing_detail ON 公寓电梯电费分摊记录明细 (记录编号);
CREATE INDEX IF NOT EXISTS ix_apartment_pump_sharing_detail ON 公寓水泵电费分摊记录明细 (记录编号);
CREATE INDEX IF NOT EXISTS ix_apartment_lighting_sharing_detail ON 公寓照明电费分摊记录明细 (记录编号);
-- The energy analyses read an office's readings of a type over a range of months.
CREATE INDEX IF NOT EXISTS ix_reading_office_type_month ON 单元抄表信息 (管理处, 表具种类, 年月);
