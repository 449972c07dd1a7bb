// TPersistent: an object that can copy its settings from another (Assign) and that the
// published-property registry and the form files can read and write.
#pragma once

#include "platform/classes/Object.h"

namespace platform {

class TFiler;
class TReader;
class TWriter;

class TPersistent : public TObject {
    PLATFORM_CLASS(TPersistent, TObject)
public:
    // Copies `source`'s settings. The default asks the source to assign itself to this object
    // (AssignTo); a source that cannot raises EConvertError "Cannot assign a <source> to a
    // <this>", with "nil" for a missing source.
    virtual void Assign(const TPersistent* source);

protected:
    virtual void AssignTo(TPersistent* dest) const;
    [[noreturn]] void AssignError(const TPersistent* source) const;
    // The object that owns this one, for name paths in the form files; none by default.
    virtual TPersistent* GetOwner() const { return nullptr; }
    // Declares, through filer.DefineProperty or DefineBinaryProperty, the data that a form file
    // keeps beside the published properties (a string list's lines, a picture's bytes). The
    // reader calls it to find a name that is not published, the writer after the published
    // properties. Nothing by default; an override calls the inherited one first.
    virtual void DefineProperties(TFiler& filer);

private:
    friend class TReader;
    friend class TWriter;
};

}  // namespace platform
