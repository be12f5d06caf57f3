/*
 * Control and dialog IDs shared by the form tests' layout and code.
 */
#pragma once
#define IDD_PLAIN 200
#define IDC_BUTTON 201
