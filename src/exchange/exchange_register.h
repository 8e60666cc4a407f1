#pragma once

// Registers the exchange screens: "frm内部凭证换税控发票处理" (menu 内部凭证更换税控发票) and
// "frm票据调换处理" (menu 票据调换处理).
void RegisterExchangeScreens();
