#pragma once
// Resource and control IDs of the about box's layout.
#define IDD_ABOUTBOX 500

// The text has the ID a message box gives its text.
#define IDC_ABOUTTEXT 0xFFFF
#define IDC_ABOUTLICENCES 501
