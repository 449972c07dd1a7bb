// TDBImage, the data-aware picture: it shows the picture that a graphic blob field holds in
// the dataset's current record, and follows the record as it moves (not while the dataset's
// controls are disabled). The picture is drawn at its own size from the top-left corner,
// centred with Center, or scaled to fill the control with Stretch.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/Control.h"

namespace platform {

class TDataSet;
class TDataSource;
class TField;
class TPicture;

namespace dbctrls_detail {
class TImageDataLink;
}  // namespace dbctrls_detail

class TDBImage : public TCustomControl {
    PLATFORM_CLASS(TDBImage, TCustomControl)
public:
    explicit TDBImage(TComponent* AOwner);
    ~TDBImage() override;

    TDataSource* DataSource() const;
    // Follows `source` (not owned; forgotten when it is destroyed).
    void SetDataSource(TDataSource* source);
    const std::string& DataField() const { return FDataField; }
    void SetDataField(const std::string& value);
    // The field shown: the open dataset's field named DataField; null when none.
    TField* Field() const;

    // The picture of the record last shown; empty without a field, for a null value, or for
    // bytes that hold no picture the platform reads.
    TPicture* Picture() const { return FPicture.get(); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);

protected:
    void Loaded() override;

private:
    friend class dbctrls_detail::TImageDataLink;
    friend class TDBImagePainter;

    // Reads the current record's picture.
    void LoadPicture();

    std::unique_ptr<dbctrls_detail::TImageDataLink> FDataLink;
    std::unique_ptr<TPicture> FPicture;
    std::string FDataField;
    bool FStretch = false;
    bool FCenter = true;
    bool FDestroying = false;
};

}  // namespace platform
