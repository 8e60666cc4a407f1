#pragma once

// Registers the receipt lookup screen frm票据查询 (modal; request ReceiptLookupRequest).
void RegisterReceiptLookupScreens();
