/*
 * Shows the about box as a plain OK dialog owned by m_owner.
 */
#include "AboutDlg.h"

#include "NoteDlgs.h"
#include "Resources.h"

#include <platform/modules.h>

INT_PTR CAboutDlg::DoModal()
{
    return RunOkDialog(CORVANE_THIS_MODULE(), IDD_ABOUTBOX, m_owner);
}
