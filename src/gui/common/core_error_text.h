#pragma once

#include "config/message_sink.h"

#include <QString>

namespace swivelton {

// What the user reads for an error of the core.
QString coreErrorText(const CoreError& error);

} // namespace swivelton
