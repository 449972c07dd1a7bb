// The data-aware picture and the quiet reading of other records that the data-aware controls
// share: the picture is read from the field when the record changes and painted from an image
// made once per record.
#include "platform/forms/DBCtrls.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/forms/DBCtrls_p.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"

namespace platform {

// ---- quiet reading ----

namespace forms_db {

namespace {

std::vector<const TDataSet*>& Reading() {
    static std::vector<const TDataSet*> reading;
    return reading;
}

}  // namespace

bool IsQuietReading(const TDataSet* dataSet) {
    const auto& reading = Reading();
    return dataSet != nullptr && std::find(reading.begin(), reading.end(), dataSet) != reading.end();
}

TQuietRead::TQuietRead(TDataSet* dataSet) : FDataSet(dataSet), FBookmark(dataSet->GetBookmark()) {
    Reading().push_back(FDataSet);
    FDataSet->DisableControls();
}

TQuietRead::~TQuietRead() {
    try {
        FDataSet->GotoBookmark(FBookmark);
    } catch (...) {
        // The record begun on is gone; the cursor stays where reading left it.
    }
    // Still registered here, so that the refresh EnableControls sends is known as an echo.
    FDataSet->EnableControls();
    auto& reading = Reading();
    if (const auto it = std::find(reading.begin(), reading.end(), FDataSet); it != reading.end()) reading.erase(it);
}

}  // namespace forms_db

// ---- TDBImage ----

PLATFORM_IMPLEMENT_PUBLISHED(TDBImage, TCustomControl, p) {
    p.Enum("Align", &TDBImage::Align, &TDBImage::SetAlign, alNone);
    p.Boolean("Center", &TDBImage::Center, &TDBImage::SetCenter, true);
    p.Integer("Color", TColorTypeInfo(), &TDBImage::Color, &TDBImage::SetColor, static_cast<std::int64_t>(clWindow));
    p.String("DataField", &TDBImage::DataField, &TDBImage::SetDataField);
    p.Class("DataSource", &TDBImage::DataSource, &TDBImage::SetDataSource);
    p.Boolean("Enabled", &TDBImage::Enabled, &TDBImage::SetEnabled, true);
    p.Boolean("ParentColor", &TDBImage::ParentColor, &TDBImage::SetParentColor, false);
    p.Boolean("Stretch", &TDBImage::Stretch, &TDBImage::SetStretch, false);
    p.Integer("TabOrder", &TDBImage::TabOrder, &TDBImage::SetTabOrder);
    p.Boolean("Visible", &TDBImage::Visible, &TDBImage::SetVisible, true);
}

namespace dbctrls_detail {

class TImageDataLink final : public TDataLink {
public:
    explicit TImageDataLink(TDBImage* image) : FImage(image) {}

protected:
    void ActiveChanged() override { FImage->LoadPicture(); }
    void RecordChanged(TField*) override {
        if (!forms_db::IsQuietReading(DataSet())) FImage->LoadPicture();
    }

private:
    TDBImage* FImage;
};

}  // namespace dbctrls_detail

namespace {

// The graphic as an image the widget library paints: bitmaps and icons through their file
// form; other graphics (metafiles) have no pixels to show here.
QImage ToQImage(const TGraphic* graphic) {
    if (graphic == nullptr || graphic->Empty()) return {};
    const char* format = nullptr;
    if (dynamic_cast<const TBitmap*>(graphic) != nullptr) format = "BMP";
    if (dynamic_cast<const TIcon*>(graphic) != nullptr) format = "ICO";
    if (format == nullptr) return {};
    TMemoryStream stream;
    graphic->SaveToStream(stream);
    QImage image;
    image.loadFromData(static_cast<const uchar*>(stream.Memory()), static_cast<int>(stream.Size()), format);
    return image;
}

}  // namespace

class TDBImagePainter final : public forms_qt::TWidget<TDBImage> {
public:
    using TWidget::TWidget;
    void SetImage(QImage image) {
        FImage = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const TDBImage* control = Owner();
        if (control == nullptr) return;
        QPainter painter(this);
        painter.fillRect(rect(), forms_qt::ToQColor(control->Color()));
        if (FImage.isNull()) return;
        if (control->Stretch()) {
            painter.drawImage(rect(), FImage);
            return;
        }
        QPoint at(0, 0);
        if (control->Center()) at = QPoint((width() - FImage.width()) / 2, (height() - FImage.height()) / 2);
        painter.drawImage(at, FImage);
    }

private:
    QImage FImage;
};

TDBImage::TDBImage(TComponent* AOwner)
    : TCustomControl(AOwner),
      FDataLink(std::make_unique<dbctrls_detail::TImageDataLink>(this)),
      FPicture(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    // A control starts with the window colour already, so setting it clears nothing: the
    // parent's colour is given up explicitly, as the stored default says.
    SetColor(clWindow);
    SetParentColor(false);
    auto* widget = new TDBImagePainter(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

TDBImage::~TDBImage() {
    FDestroying = true;
    FDataLink->SetDataSource(nullptr);
}

TDataSource* TDBImage::DataSource() const { return FDataLink->DataSource(); }

void TDBImage::SetDataSource(TDataSource* source) {
    if (source == FDataLink->DataSource()) return;
    FDataLink->SetDataSource(source);
    LoadPicture();
}

void TDBImage::SetDataField(const std::string& value) {
    if (value == FDataField) return;
    FDataField = value;
    LoadPicture();
}

TField* TDBImage::Field() const {
    const TDataSet* dataSet = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
    return dataSet != nullptr && !FDataField.empty() ? dataSet->FindField(FDataField) : nullptr;
}

void TDBImage::SetStretch(bool value) {
    if (value == FStretch) return;
    FStretch = value;
    Invalidate();
}

void TDBImage::SetCenter(bool value) {
    if (value == FCenter) return;
    FCenter = value;
    Invalidate();
}

void TDBImage::Loaded() {
    TCustomControl::Loaded();
    LoadPicture();
}

void TDBImage::LoadPicture() {
    if (FDestroying || IsLoading()) return;
    const TField* field = Field();
    try {
        FPicture->Assign(field);
    } catch (const EInvalidGraphic&) {
        // Bytes that hold no picture show as none; the record itself is still there to read.
        FPicture->Assign(nullptr);
    }
    if (auto* widget = dynamic_cast<TDBImagePainter*>(forms_qt::WidgetOf(this))) widget->SetImage(ToQImage(FPicture->Graphic()));
}

}  // namespace platform
