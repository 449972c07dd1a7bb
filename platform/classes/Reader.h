// TReader: makes components from form text (FormParser.h) and sets their published properties
// through the property registry. One reader is one reading session into one root:
//
//     constructed --ReadText--> reading (one text per call, an ancestor's before its
//                  descendant's) --EndRead--> ended
//           \________________________ destroyed before ended: undone
//
// While reading, the root owns every component of the text (as the platform does) and each
// component is csLoading. Each `object` block makes a component of its registered class with
// the root as owner, names it, hands it the object it is nested in (SetParentComponent; the root
// for the top level) and reads its properties; an `inherited` block reads into the root's
// existing component of that name. Events are bound at once to the root's methods by name
// (MemberTable.h). References to components by name wait for EndRead, so that a reference may
// name a component declared further on; EndRead then resolves them, points the root's fields
// at their components, and calls Loaded on the root and on every component read, in the order
// they were read. A session destroyed before EndRead has finished (an error) destroys the
// components it made, the root too when it made it, and takes csLoading off those it found.
//
// Every error names its place: EFilerError (EClassNotFound for an unknown class) with "Error
// reading <root>.<component>.<property>: <reason> (line <n>)". A platform error raised by a
// setter while a property is read comes back the same way, with its message as the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormParser.h"

namespace platform {

class TCollection;

class TReader final : public TFiler {
public:
    // A session into `root`; when root is null, into a new component of the class that the
    // first text names (registered with RegisterClass), owned by `owner`.
    explicit TReader(TComponent* root = nullptr, TComponent* owner = nullptr);
    ~TReader() override;

    // Reads one form text into the session's root. The root object of the text must name the
    // root's class or an ancestor of it; its name, when it has one, becomes the root's name
    // (made unique among the root owner's components with a suffix _1, _2...). `sourceName`
    // names the text in errors found before its first object.
    void ReadText(std::string_view text, std::string_view sourceName = {});
    // Resolves the references, binds the root's fields, calls Loaded in reading order and
    // returns the root (null when no text was read); a second call only returns it. A field
    // naming no component, or one of another class, fails; so does a reference naming no
    // component of the root (nor the root).
    TComponent* EndRead();

    TComponent* Root() const { return FRoot; }

    // The value routines of a DefineProperty readData, positioned on the property's value.
    // A value of another kind raises EFilerError "Invalid property value".
    bool EndOfList() const;
    void ReadListBegin();
    // Raises EFilerError "Invalid property value" unless the list's values have all been read.
    void ReadListEnd();
    std::string ReadString();
    std::int64_t ReadInteger();
    // A float or an integer.
    double ReadFloat();
    // The identifiers True or False.
    bool ReadBoolean();
    std::string ReadIdent();

    void DefineProperty(std::string_view name, const std::function<void(TReader&)>& readData,
                        const std::function<void(TWriter&)>& writeData, bool hasData) override;
    void DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& readData,
                              const std::function<void(TStream&)>& writeData, bool hasData) override;

private:
    struct TLoadedEntry {
        TComponent* Component;
        std::string Path;
        int Line;
        bool Created;  // made by this session
    };
    struct TFixup {
        TObject* Instance;  // the object whose property it is
        TObject* Holder;    // the component or collection item whose text it is in
        const TPropInfo* Prop;
        std::string Name;
        std::string Path;
        int Line;
    };
    struct TCursor {
        std::span<const TFormValue> Values;
        std::size_t Index = 0;
    };

    void ReadRoot(const TFormObject& node);
    void ReadComponent(const TFormObject& node, TComponent* parent, const std::string& parentPath);
    void ReadProperties(TObject* holder, const std::vector<TFormProperty>& props, const std::string& path);
    void ReadProperty(TObject* holder, const TFormProperty& prop, const std::string& path);
    void ReadValue(TObject* holder, TObject* obj, const TPropInfo* prop, const TFormValue& value,
                   const std::string& path, int line);
    void ReadCollection(TCollection* collection, const TFormValue& value, const std::string& path);
    bool ReadDefined(TObject* obj, std::string_view name, const TFormValue& value);
    void BindEvent(TObject* obj, const TPropInfo* prop, const std::string& name);
    void ResolveFixups();
    void BindFields();
    TComponent* FindByName(std::string_view name) const;
    const TLoadedEntry* Entry(const TComponent* component) const;
    std::string UniqueRootName(const std::string& name) const;
    const TFormValue& NextValue(TFormValueKind kind);
    void Undo();

    TComponent* FRoot;
    TComponent* FOwner;
    bool FRootCreated = false;
    bool FEnded = false;
    std::vector<TLoadedEntry> FLoaded;  // the root first, then in reading order
    std::vector<TFixup> FFixups;
    // The property that DefineProperties is asked for, and the values being read.
    std::string_view FDefinedName;
    const TFormValue* FDefinedValue = nullptr;
    bool FDefinedFound = false;
    std::vector<TCursor> FCursors;
};

// Reads `text` into `instance` in one session and returns it; a null instance reads into a
// new ownerless component of the class that the text names.
TComponent* ReadComponentText(std::string_view text, TComponent* instance);
// Makes the root of `text` from its registered class, owned by `owner`, reads the text into it
// in one session and returns it.
TComponent* CreateComponentFromText(std::string_view text, TComponent* owner = nullptr);

}  // namespace platform
