// The data layer's registered classes.
#include "platform/db/RegisterDBClasses.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/db/BlobFields.h"
#include "platform/db/BooleanField.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/NumericFields.h"
#include "platform/db/StringField.h"
#include "platform/db/Table.h"

namespace platform {

void RegisterDBClasses() {
    RegisterClasses({TField::StaticClass(), TStringField::StaticClass(), TNumericField::StaticClass(),
                     TIntegerField::StaticClass(), TSmallintField::StaticClass(), TWordField::StaticClass(),
                     TAutoIncField::StaticClass(), TLargeintField::StaticClass(), TFloatField::StaticClass(),
                     TCurrencyField::StaticClass(), TBCDField::StaticClass(), TBooleanField::StaticClass(),
                     TDateTimeField::StaticClass(), TDateField::StaticClass(), TTimeField::StaticClass(),
                     TBlobField::StaticClass(), TMemoField::StaticClass(), TGraphicField::StaticClass(),
                     TDataSet::StaticClass(), TClientDataSet::StaticClass(), TDataSource::StaticClass(),
                     TTable::StaticClass()});
}

}  // namespace platform
