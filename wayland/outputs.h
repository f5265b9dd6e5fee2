#pragma once
// The compositor's outputs: their names and scales, and in --saver and
// --background the surface that covers each.
#include <cstdint>

#include "wayland/client.h"

void addOutput(Client& client, uint32_t globalName, uint32_t version);
void removeOutput(Client& client, uint32_t globalName);
void destroyOutputs(Client& client);

// Gives each described output that the run covers and that has no surface yet
// its surface.
void coverOutputs(Client& client);

// With --output NAME and no output of that name: says so on stderr once, with
// the outputs there are (the run goes on, waiting for it).
void tellOfMissingOutput(Client& client);

// The record of a bound wl_output; null for one this client did not bind.
OutputRecord* outputRecordOf(Client& client, wl_output* output);
