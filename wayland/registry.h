#pragma once
// The compositor's globals: bound as they are announced; outputs and seats
// also added and removed while the run goes on.
#include <string>

#include "wayland/client.h"

void listenToRegistry(Client& client);

// Whether the compositor offers what the run's mode needs; a one-line reason
// otherwise.
bool hasNeededGlobals(const Client& client, std::string& why);

// Everything the registry bound, outputs and seats included.
void destroyGlobals(Client& client);
