#include "module/browser_dialog.h"

#include "resources/resource.h"

CQuorvaneDialog::CQuorvaneDialog(const CWnd& control, const CTamsoApplication&) : CDialog(IDD_BROWSER, control) {}
