/*
 * Gathers the registration functions of the separate areas into one call, so that forms can be
 * opened by name. A new area needs both its header and its call here.
 */
#include "app/screens.h"
#include "accounting/register.h"
#include "collection/register.h"
#include "common/register.h"
#include "households/register.h"
#include "meters/register.h"
#include "notices/register.h"
#include "property/register.h"
#include "exchange/exchange_register.h"
#include "invoicing/invoice_dialog_register.h"
#include "invoicing/invoice_report_register.h"
#include "invoicing/invoice_goods_register.h"
#include "receipt_layouts/layout_register.h"
#include "receipts/receipt_lookup_register.h"
#include "print_file/print_file_register.h"
#include "receivables/register.h"
#include "reports/frame/register.h"
#include "services/register.h"
#include "settlement/register.h"
#include "standards/register.h"

// main calls this before the login starts. The main window disables entries whose form HasScreen
// does not know, so an area left out here shows as greyed menu entries and not as an error.
void RegisterAllScreens() {
    RegisterCommonScreens();
    RegisterPropertyScreens();
    RegisterHouseholdScreens();
    RegisterStandardsScreens();
    RegisterReceivablesScreens();
    RegisterCollectionScreens();
    RegisterSettlementScreens();
    RegisterReceiptLayoutScreens();
    RegisterInvoiceDialogScreens();
    RegisterInvoiceReportScreens();
    RegisterReceiptLookupScreens();
    RegisterInvoiceGoodsScreens();
    RegisterReceiptPrintFileScreens();
    RegisterMetersScreens();
    RegisterExchangeScreens();
    RegisterAccountingScreens();
    RegisterNoticeScreens();
    RegisterServicesScreens();
    RegisterReportScreens();
}
