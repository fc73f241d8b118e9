// A shared library that looks like a plug-in but exports no GetPropertySheet.
#include <targetpages/page_export.h>

extern "C" __attribute__((visibility("default"))) void GetPropertySheets(PROPSHEETPAGEA*) { }
