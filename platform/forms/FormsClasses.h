// Registration of the windows layer's classes, so that form files can name them.
#pragma once

namespace platform {

// Registers the form and control classes of the windows layer (with the platform's own
// classes); calling it again changes nothing.
void RegisterFormsClasses();

}  // namespace platform
