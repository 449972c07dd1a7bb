// Form resources: the texts of the form files built into the program, found by name, and the
// reading of a component from them. The build turns each form file into a generated source
// (tabulon_form_resources in cmake/Tabulon.cmake) that registers the file's text under the class
// its root object names, so that nothing is read from the working folder at run time. A window
// class constructed in code then reads its own resource, and those of its ancestors first:
//
//     TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner) {
//         InitInheritedComponent(this, TForm::StaticClass());
//     }
//
// InitInheritedComponent goes by the instance's class, so it is called where that class is the
// one being built: in the constructor of the most derived class, or after construction.
#pragma once

#include <string>
#include <string_view>

#include "platform/classes/Component.h"
#include "platform/rtl/Exception.h"

namespace platform {

PLATFORM_DECLARE_EXCEPTION(EResNotFound, Exception);

// Registers `text` under `name` (compared without regard to case). The same text again changes
// nothing; another text under a name already taken raises EFilerError "A form resource named
// <name> already exists".
void RegisterFormResource(std::string_view name, std::string_view text);
// The text registered under `name`; null when none.
const std::string* FindFormResource(std::string_view name);

// Reads the resource `name` into `instance` (a new ownerless component of the class the text
// names when null) in one reading session, and returns the root. A missing resource raises
// EResNotFound "Resource <name> not found".
TComponent* ReadComponentRes(std::string_view name, TComponent* instance);
// Reads into `instance`, in one reading session, the resources named after its class and after
// each of its ancestors below `rootAncestor`, the farthest ancestor first; classes without a
// resource are passed over. False, with nothing read, when none of them has one.
bool InitInheritedComponent(TComponent* instance, TClass rootAncestor);

}  // namespace platform
