/*
 * Keeps the game's one audio service, created silent on first use; installing null brings silence
 * back.
 */
#include "sonido/snd.h"

namespace {
std::unique_ptr<Sonido>& servicio() {
    static std::unique_ptr<Sonido> s = std::make_unique<Sonido>();
    return s;
}
}  // namespace

Sonido& Snd() { return *servicio(); }

void instalar_snd(std::unique_ptr<Sonido> s) { servicio() = s ? std::move(s) : std::make_unique<Sonido>(); }
