#pragma once

// Registers the invoicing detail report (frm开票数据统计).
void RegisterInvoiceReportScreens();
