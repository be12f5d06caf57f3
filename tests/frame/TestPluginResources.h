#pragma once
// Resource IDs of the test plugin's dialog layout.
#define IDD_TESTFORM 100
#define IDC_KEYS 101
#define IDC_RAISE 102
#define IDC_CLOSE 103
