#pragma once
// Keys and buttons, turned into the run's events: in --saver a key or a button
// press ends the run (motion does not) and the pointer is hidden; in the window
// q and Escape end it and F12 asks for a snapshot. --background binds no seat.
#include <cstdint>

#include "wayland/client.h"

void addSeat(Client& client, uint32_t globalName, uint32_t version);
void removeSeat(Client& client, uint32_t globalName);
void destroySeats(Client& client);
