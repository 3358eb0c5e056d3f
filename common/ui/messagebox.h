#pragma once

#include "common/platform/messages.h"

namespace Dovrak {

// Shows messages as modal message boxes with the system's title, icon and buttons.
class MessageBoxService : public MessageService
{
public:
    MessageAnswer show(const Message &message) override;
};

// Installs MessageBoxService as the message service of the process.
void installMessageBoxes();

} // namespace Dovrak
