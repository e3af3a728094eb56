#include "app/ModemWiring.h"

#include "app/TMainModemForm.h"

void WireRooms([[maybe_unused]] TMainModemForm& Form) {
}
