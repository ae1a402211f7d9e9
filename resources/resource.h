// Ids of the plug-in's dialog templates and of their controls, shared by the templates and the dialog
// code. The buttons OK (1) and Cancel (2) keep the system's ids.
#pragma once

// Dialog templates.
#define IDD_CONFIGURATION 2001
#define IDD_CHECKIN_COMMENT 2005
#define IDD_RENAME 2012
#define IDD_LOG 2015
#define IDD_CHECKOUT_FILES 2020

// Configuration dialog (2001).
#define IDC_TRC_PATH 2002
#define IDC_PROJECT_PATH 2003
#define IDC_TEST_CONNECTION 2005
#define IDC_WORKSPACE_PATH 2009
#define IDC_CONNECTION_STATUS 2010
#define IDC_MERGETOOL_PATH 2015
#define IDC_USE_WAVEVIEWER 2016
#define IDC_BROWSE_PROJECT 2019
#define IDC_BROWSE_TRC 2020
#define IDC_BROWSE_MERGETOOL 2021

// Checkin comment dialog (2005).
#define IDC_CHECKIN_COMMENT 2011

// Rename dialog (2012).
#define IDC_NEW_NAME 2012
#define IDC_LOCATION 2013

// Log dialog (2015).
#define IDC_LOG_OUTPUT 2017

// Checkout-files dialog (2020).
#define IDC_SKIP_CHECKOUT 5
#define IDC_FILE_LIST 2023
#define IDC_FILES_LABEL 2024

// Labels that nothing refers to.
#define IDC_LABEL -1
