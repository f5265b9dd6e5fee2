#pragma once
// Keys and buttons, turned into the run's events: in --saver a key or a button
// press ends the run (motion does not) and the pointer is hidden; in the window
// they go to the explorer (keys, buttons, motion and the wheel, in the
// buffer's pixels), which hands q, Escape and F12 on to the run; with
// --configure to the settings window. --background binds no seat.
#include <cstdint>

#include "wayland/client.h"

void addSeat(Client& client, uint32_t globalName, uint32_t version);
void removeSeat(Client& client, uint32_t globalName);
void destroySeats(Client& client);
