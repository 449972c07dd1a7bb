// The class registry: classes found by name (as form files and settings name them) and
// components made from their class records. Registration is explicit: a program calls
// RegisterPlatformClasses and registers its own classes at start-up, since a registration run
// by static initialisation would vanish with an object file the linker drops.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/classes/Object.h"
#include "platform/rtl/Exception.h"

namespace platform {

class TComponent;

PLATFORM_DECLARE_EXCEPTION(EFilerError, EStreamError);
PLATFORM_DECLARE_EXCEPTION(EClassNotFound, EFilerError);

// Registers `cls` and its ancestors up to TPersistent; null is ignored and a class registered
// again changes nothing. Raises EFilerError "A class named <name> already exists" when another
// class holds the name (case aside).
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
// Registers the platform's own classes; calling it again changes nothing.
void RegisterPlatformClasses();
// The registered class of that name, without regard to case; null when none.
TClass GetClass(std::string_view name);
// As GetClass; raises EClassNotFound "Class <name> not found" when none.
TClass FindClass(std::string_view name);
// A new component of class `cls`, owned by `owner` (may be null, and then the caller owns it).
// Raises EInvalidCast "Invalid class typecast" when `cls` cannot make components (null, not
// a component class, or abstract).
TComponent* CreateComponent(TClass cls, TComponent* owner);

}  // namespace platform
