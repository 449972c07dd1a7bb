// InputQuery, the platform's input box: a caption, a prompt above one line of text, OK and
// Cancel. The dialog responder is asked first (a dkInputQuery request whose Value it may
// change before answering mrOk); without an answer the box is shown to the person at the
// screen.
#pragma once

#include <string>

namespace platform {

// Shows `ACaption` and `APrompt` with `Value` in the edit line. True when OK closes the box:
// then `Value` holds what was entered; false on Cancel, Esc or the close box, and `Value` stays
// as it was.
bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value);

}  // namespace platform
