#pragma once
// What the system lets this process do that an ordinary user's process may not: the world map's web
// engine refuses to start its sandbox for the administrator and would end the whole program.

// Whether the program runs as the system's administrator (root on Linux). Windows sandboxes an
// elevated process as any other, so there it is false.
bool runsAsSystemAdministrator();
