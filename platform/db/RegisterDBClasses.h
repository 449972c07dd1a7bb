// Registration of the data layer's classes with the class registry, so that form files can
// name them. A program calls it at start-up, beside RegisterPlatformClasses.
#pragma once

namespace platform {

// Registers the fields, the datasets and the data source; calling it again changes nothing.
void RegisterDBClasses();

}  // namespace platform
