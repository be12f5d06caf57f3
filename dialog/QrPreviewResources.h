#pragma once
// Resource and control IDs of the preview window's layout.
#define IDD_QRPREVIEW 400

#define IDC_QRCODEPREVIEW 401
