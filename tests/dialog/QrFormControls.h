/*
 * Binds one reference per control to an open QR dialog, looking each up once by ID at
 * construction, so a test can set a value or read a label directly.
 */
#pragma once
// The QR dialog's controls found by their layout IDs, as the tests drive them: the dialog
// keeps its own, and a test reaches them the way a user does, by the window's controls.

#include "QRFormResources.h"
#include "QRFormUnit.h"

// Holds references and owns nothing, so the form must outlive it; a second dialog needs its own
// instance, since references cannot be rebound.
struct TQrFormControls {
    // A const instance still lets a test change the controls, because const does not reach through
    // the reference members.
    explicit TQrFormControls(const TQrForm& form)
        : pgcQRDetails(form.BoundControl<TPageControl>(IDC_PGCQRDETAILS)),
          cmbEncoding(form.BoundControl<TComboBox>(IDC_CMBENCODING)),
          edtQuietZone(form.BoundControl<TEdit>(IDC_EDTQUIETZONE)),
          udQuietZone(form.BoundControl<TUpDown>(IDC_UDQUIETZONE)),
          cbbErrorCorrectionLevel(form.BoundControl<TComboBox>(IDC_CBBERRORCORRECTIONLEVEL)),
          cbbDrawingMode(form.BoundControl<TComboBox>(IDC_CBBDRAWINGMODE)),
          edtCornerThickness(form.BoundControl<TEdit>(IDC_EDTCORNERTHICKNESS)),
          udCornerThickness(form.BoundControl<TUpDown>(IDC_UDCORNERTHICKNESS)),
          edtScaleToSave(form.BoundControl<TEdit>(IDC_EDTSCALETOSAVE)),
          udScaleToSave(form.BoundControl<TUpDown>(IDC_UDSCALETOSAVE)),
          edtFileName(form.BoundControl<TEdit>(IDC_EDTFILENAME)),
          pbPreview(form.BoundControl<TPaintBox>(IDC_PBPREVIEW)),
          lblWarning(form.BoundControl<TLabel>(IDC_LBLWARNING)),
          lblQRMetrics(form.BoundControl<TLabel>(IDC_LBLQRMETRICS)),
          clrbxBackground(form.BoundControl<TColorBox>(IDC_CLRBXBACKGROUND)),
          clrbxForeground(form.BoundControl<TColorBox>(IDC_CLRBXFOREGROUND)),
          mmoEncodedData(form.BoundControl<TMemo>(IDC_MMOENCODEDDATA)) {}

    TPageControl& pgcQRDetails;
    // Tests follow SetItemIndex with CBN_SELCHANGE sent to the form, as a user's choice would.
    TComboBox& cmbEncoding;
    TEdit& edtQuietZone;
    TUpDown& udQuietZone;
    TComboBox& cbbErrorCorrectionLevel;
    TComboBox& cbbDrawingMode;
    TEdit& edtCornerThickness;
    TUpDown& udCornerThickness;
    TEdit& edtScaleToSave;
    TUpDown& udScaleToSave;
    TEdit& edtFileName;
    TPaintBox& pbPreview;
    TLabel& lblWarning;
    TLabel& lblQRMetrics;
    // Item 0 is "Custom...": selecting it and sending VK_RETURN leads to OnChooseColor, where a
    // test supplies the colour.
    TColorBox& clrbxBackground;
    TColorBox& clrbxForeground;
    TMemo& mmoEncodedData;
};
