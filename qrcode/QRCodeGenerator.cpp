/*
 * Turns the stored text and options into a grid of modules. A setter that changes a value stores
 * it and calls Update, which picks an encoder by encoding number, runs it, and keeps the filtered
 * text and a copy of the matrix. While updateCount_ is above zero Update returns at once, so
 * setters between BeginUpdate and its matching EndUpdate only store. Notifications run under the
 * same count.
 */
#include "QRCodeGenerator.h"

#include "Encoder.h"
#include "ErrorCorrectionLevel.h"
#include "QRCode.h"
#include "ScopeExit.h"

TQRCodeGenerator::TQRCodeGenerator() = default;

TQRCodeGenerator::~TQRCodeGenerator() {
    encoders_.clear();
    OnBeforeUpdate = nullptr;
    OnAfterUpdate = nullptr;
}

void TQRCodeGenerator::SetData(const std::u16string& value) {
    if (value == data_) return;
    data_ = value;
    Update();
}

void TQRCodeGenerator::SetEncoding(int32_t value) {
    if (value == encoding_) return;
    encoding_ = value;
    Update();
}

void TQRCodeGenerator::SetQuietZone(int32_t value) {
    if (value == quietZone_ || value < 0 || value > 100) return;
    quietZone_ = value;
    Update();
}

void TQRCodeGenerator::SetErrorCorrectionLevel(uint8_t value) {
    // Only the four levels exist; anything else would index past the block tables.
    if (value == errorCorrectionLevel_ || value > 3) return;
    errorCorrectionLevel_ = value;
    Update();
}

// Registration does not re-encode; the new class is used from the next Update or Demand on.
void TQRCodeGenerator::SetEncoderClass(int32_t index, TEncoderClass encoderClass) {
    if (index < 0) return;
    const auto i = static_cast<size_t>(index);
    if (i < encoders_.size()) {
        encoders_[i] = encoderClass;
    } else {
        // With an empty registry and index 3, resize makes entries 0 to 2 null and push_back puts
        // the class at 3. CreateEncoder treats a null entry like a missing one.
        encoders_.resize(i);
        encoders_.push_back(encoderClass);
    }
}

void TQRCodeGenerator::BeginUpdate() { ++updateCount_; }

void TQRCodeGenerator::EndUpdate(bool doUpdate) {
    // Brackets nest, and only the one that brings the count to 0 may encode. The count stops at 0,
    // so a surplus call cannot make it negative.
    if (updateCount_ > 0) --updateCount_;
    if (doUpdate && updateCount_ == 0) Update();
}

std::unique_ptr<TEncoder> TQRCodeGenerator::CreateEncoder() const {
    if (encoding_ >= 0 && static_cast<size_t>(encoding_) < encoders_.size()) {
        const TEncoderClass registered = encoders_[static_cast<size_t>(encoding_)];
        if (registered != nullptr) return registered();
    }
    return TEncoder::Create();
}

TSymbolDemand TQRCodeGenerator::Demand() const {
    const std::unique_ptr<TEncoder> encoder = CreateEncoder();
    return MeasureDemand(*encoder, data_, encoding_, errorCorrectionLevel_);
}

void TQRCodeGenerator::Notify(const TGeneratorNotify& notification) {
    if (!notification) return;
    // Properties written by the notification are stored without a nested encoding. The
    // bracket closes also when the notification raises.
    BeginUpdate();
    const TScopeExit bracket([this] { EndUpdate(false); });
    notification(*this);
}

void TQRCodeGenerator::Update() {
    if (updateCount_ > 0) return;
    Notify(OnBeforeUpdate);
    TErrorCorrectionLevel level;
    level.SetOrdinal(errorCorrectionLevel_);
    // Level and encoder are chosen after OnBeforeUpdate, so values set by that handler take part
    // in this encoding.
    const std::unique_ptr<TEncoder> encoder = CreateEncoder();
    TQRCode qrCode;
    // Cleared before Encode: if that throws, the text is empty, while the grid and its dimensions
    // keep their previous values.
    encodedText_.clear();
    std::u16string filtered;
    encoder->Encode(filtered, data_, encoding_, level, qrCode);
    encodedText_ = std::move(filtered);

    if (qrCode.Matrix) {
        const TByteMatrix& matrix = *qrCode.Matrix;
        const auto dimension = static_cast<size_t>(matrix.Width());
        T2DBooleanArray modules;
        modules.reserve(dimension);
        for (size_t c = 0; c < dimension; ++c) modules.emplace_back(dimension);  // all light
        for (size_t r = 0; r < dimension; ++r) {
            const uint8_t* row = matrix.Bytes[r].data();
            for (size_t c = 0; c < dimension; ++c) {
                // The matrix is stored by row and the grid by column, so the indices swap here;
                // IsDark reads it in the same order.
                if (row[c] == 1) modules[c][r] = true;
            }
        }
        modules_ = std::move(modules);
    }
    // The quiet zone counts on both sides: 21 modules with a zone of 4 give 29 rows.
    rows_ = 2 * quietZone_ + static_cast<int32_t>(modules_.size());
    columns_ = rows_;

    Notify(OnAfterUpdate);
}
