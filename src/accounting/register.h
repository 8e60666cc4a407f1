#pragma once

// The income voucher screen frm收入凭证 (menu 收入凭证获取) and its print screen
// frm收款凭证打印 (modal; request VoucherPrintRequest).
void RegisterAccountingScreens();
