#pragma once

// Registers "frm打印文件导出" (Modal; RunScreen with a ReceiptPrintRequest for one receipt
// or a BulkPrintRequest for a bank-withholding batch).
void RegisterReceiptPrintFileScreens();
