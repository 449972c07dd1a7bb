// Raising EDatabaseError with the component's name in front.
#include "platform/db/DBError.h"

#include "platform/classes/Component.h"

namespace platform {

void DatabaseError(const std::string& message, const TComponent* component) {
    if (component != nullptr && !component->Name().empty()) throw EDatabaseError(component->Name() + ": " + message);
    throw EDatabaseError(message);
}

}  // namespace platform
