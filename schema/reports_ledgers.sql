-- The sign-off reduction statistics read the reductions by their day.
CREATE INDEX IF NOT EXISTS ix_report_signoff_reduction_day ON 签报减免信息 (减免日期);
