// The automation error a call raises, as one line (see tests/office/package/OleRaisedText.h).
#pragma once

#include "tests/office/package/OleRaisedText.h"

namespace wordtest {

using packagetest::OleRaisedText;

}  // namespace wordtest
