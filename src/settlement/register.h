#pragma once

// Registers the settlement screens: "frm日常收费结账处理" (menu 应收账款结账) and
// "frm单据结帐处理" (no menu entry; opened from the settlement screen's context menu).
void RegisterSettlementScreens();
