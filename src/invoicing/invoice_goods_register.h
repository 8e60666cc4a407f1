#pragma once

// Registers the tax goods settings screen.
void RegisterInvoiceGoodsScreens();
