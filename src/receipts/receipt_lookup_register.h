#pragma once

// Registers the receipt lookup screen frm票据查询 (modal; request ReceiptLookupRequest, which
// defaults to the cashier's "只显示已使用票据" ticked).
void RegisterReceiptLookupScreens();
